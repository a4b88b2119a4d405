// CZefaCtrl's request and output members: Init (the request and the output
// file), the CGI-variable properties, the field walk, the HTML header,
// HTMLOut, the file copies and the OutputFile property.
#include "control/CZefaCtrl.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "control/LockedOutputFile.h"

// --- reading the request and steering the output ------------------------------

// A request past the engine's limits, or one there is no memory for, ends
// the program here: Init has no result a host would look at, and a host that
// went on would answer half a request as if it were whole.  The refusal (an
// error status while no header has gone out, the reason on standard error)
// leaves with everything written before it, then the process exits.
void CZefaCtrl::Init() {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    engine.ReadRequest();
    if (engine.Refusal() != ARefusal::kNone) {
        engine.RefuseRequest();
        response.Deliver();
        std::fflush(nullptr);
        std::_Exit(ACGI::kRefusedExitStatus);
    }
    if (outputFileName.IsEmpty()) return;
    // An open file stays as it is, also when the name has changed since: a new
    // name takes effect once OutputFile was cleared.
    if (outputFile != nullptr && outputFile->is_open()) return;
    if (outputFile == nullptr) outputFile = new LockedOutputFile;
    if (int error = outputFile->open(outputFileName.GetString()); error != 0) {
        delete outputFile;
        outputFile = nullptr;
        std::fprintf(stderr,
                     "Zefa: cannot open the output file %s: %s; the output stays on standard output\n",
                     outputFileName.GetString(),
                     error == EWOULDBLOCK ? "another process holds it" : std::strerror(error));
        return;
    }
    response.SetTarget(outputFile);
}

HRESULT CZefaCtrl::OutputResult() {
    const int error = response.Error();
    if (error == 0) return S_OK;
    if (!outputFailureSaid) {
        outputFailureSaid = true;
        if (response.ErrorInFile())
            std::fprintf(stderr, "Zefa: cannot write the output file %s: %s\n", outputFileName.GetString(),
                         std::strerror(error));
        else
            std::fprintf(stderr, "Zefa: cannot write standard output: %s\n", std::strerror(error));
    }
    return error == ENOSPC || error == EFBIG || error == EDQUOT ? STG_E_MEDIUMFULL : STG_E_WRITEFAULT;
}

HRESULT CZefaCtrl::HoldOutput(bool hold) {
    response.Hold(hold);
    if (!hold) response.Deliver();
    return OutputResult();
}

HRESULT CZefaCtrl::DeliverOutput() {
    response.Deliver();
    return OutputResult();
}

HRESULT CZefaCtrl::QueryInterface(REFIID iid, void** object) {
    if (object != nullptr && iid == IID_IGatheredOutput) {
        *object = static_cast<IGatheredOutput*>(this);
        AddRef();
        return S_OK;
    }
    return COleControl::QueryInterface(iid, object);
}

void CZefaCtrl::InitEncryption() {}

void CZefaCtrl::CloseOutputFile() {
    if (outputFile == nullptr) return;
    if (response.Target() == outputFile) response.SetTarget(nullptr);
    outputFile->close();
    delete outputFile;
    outputFile = nullptr;
}

BSTR CZefaCtrl::GetOutputFile() { return SysAllocString(outputFileName.GetString()); }

void CZefaCtrl::SetOutputFile(const char* name) {
    if (name == nullptr) {
        if (!outputFileName.IsEmpty()) {
            outputFileName.Empty();
            CloseOutputFile();
        }
    } else {
        outputFileName = name;
    }
    SetModifiedFlag(TRUE);
}

// --- writing -----------------------------------------------------------------

void CZefaCtrl::mimeHTML() { engine.WriteHtmlHeader(); }

BSTR CZefaCtrl::GetHTMLOut() { return SysAllocString(""); }

void CZefaCtrl::SetHTMLOut(const char* text) {
    engine.Write(text);
    engine.EndLine();
    SetModifiedFlag(TRUE);
}

void CZefaCtrl::FileOut(const char* FileName) { engine.SendFile(nullptr, nullptr, FileName); }

void CZefaCtrl::FileOutAs(const char* FileName, const char* MimeType, const char* MimeSubType) {
    engine.SendFile(MimeType, MimeSubType, FileName);
}

// --- form fields -------------------------------------------------------------

namespace {
BSTR ValueOrEmpty(const char* value) { return SysAllocString(value != nullptr ? value : ""); }
}  // namespace

BSTR CZefaCtrl::GetValByName(const char* VName) {
    return ValueOrEmpty(engine.FirstValue(VName, fieldCursor));
}

BSTR CZefaCtrl::GetNextValByName(const char* Name) {
    return ValueOrEmpty(engine.NextValue(Name, fieldCursor));
}

BOOL CZefaCtrl::NextValExists(const char* VName) {
    return engine.NextExists(VName, fieldCursor) ? TRUE : FALSE;
}

// --- the CGI variables, read at the moment of the call ---------------------------

BSTR CZefaCtrl::GetEnvironmentText(const char* variable) { return SysAllocString(ACGI::Env(variable)); }

void CZefaCtrl::SetNotSupported(const char*) {}

BSTR CZefaCtrl::GetAuthType() { return GetEnvironmentText("AUTH_TYPE"); }
BSTR CZefaCtrl::GetContentLength() { return GetEnvironmentText("CONTENT_LENGTH"); }
BSTR CZefaCtrl::GetContentType() { return GetEnvironmentText("CONTENT_TYPE"); }
BSTR CZefaCtrl::GetGatewayInterface() { return GetEnvironmentText("GATEWAY_INTERFACE"); }
BSTR CZefaCtrl::GetHTTPAccept() { return GetEnvironmentText("HTTP_ACCEPT"); }
BSTR CZefaCtrl::GetHTTPUserAgent() { return GetEnvironmentText("HTTP_USER_AGENT"); }
BSTR CZefaCtrl::GetPathInfo() { return GetEnvironmentText("PATH_INFO"); }
BSTR CZefaCtrl::GetPathTranslated() { return GetEnvironmentText("PATH_TRANSLATED"); }
BSTR CZefaCtrl::GetQueryString() { return GetEnvironmentText("QUERY_STRING"); }
BSTR CZefaCtrl::GetRemoteAddr() { return GetEnvironmentText("REMOTE_ADDR"); }
BSTR CZefaCtrl::GetRemoteHost() { return GetEnvironmentText("REMOTE_HOST"); }
BSTR CZefaCtrl::GetRemoteIdent() { return GetEnvironmentText("REMOTE_IDENT"); }
BSTR CZefaCtrl::GetRequestMethod() { return GetEnvironmentText("REQUEST_METHOD"); }
BSTR CZefaCtrl::GetRemoteUser() { return GetEnvironmentText("REMOTE_USER"); }
BSTR CZefaCtrl::GetScriptName() { return GetEnvironmentText("SCRIPT_NAME"); }
BSTR CZefaCtrl::GetServerName() { return GetEnvironmentText("SERVER_NAME"); }
BSTR CZefaCtrl::GetServerPort() { return GetEnvironmentText("SERVER_PORT"); }
BSTR CZefaCtrl::GetServerProtocol() { return GetEnvironmentText("SERVER_PROTOCOL"); }
BSTR CZefaCtrl::GetServerSoftware() { return GetEnvironmentText("SERVER_SOFTWARE"); }
