// ACGI: the engine object of a CGI program.  It reads the request (cookie
// text, query string, POST body) into its field list and writes the response
// through its HTML writer; both bases are virtual so that classes derived
// from it share one output stream and one field list.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "cgi/ACookie.h"
#include "cgi/AFormList.h"
#include "cgi/AHTML.h"

class ACGI : public virtual AHTML, public virtual AFormList {
public:
    // Output to stream, or to standard output when none is given.  (A class
    // derived from ACGI constructs the virtual base AHTML itself: pass the
    // stream to AHTML(stream) in its own initializer list.)
    ACGI() = default;
    explicit ACGI(AOutputStream out) : AHTML(out) {}
    ~ACGI() override = default;

    // Reads HTTP_COOKIE, then (with input) one line of input, or the
    // QUERY_STRING of a GET, or the body on standard input and then the
    // QUERY_STRING of a POST.  The body is read by the first POST run only.
    // The number of fields appended.  Without an argument, standard input is
    // read through C stdio; with a null input, through std::cin.
    //
    // A request past the field list's limits (SetLimits), or one the machine
    // has no memory for, is refused as a whole: with ExitOnRefusal (the
    // default) the program answers it with RefuseRequest and ends with
    // kRefusedExitStatus; without, ReadRequest returns and Refusal() says
    // why, and the caller must not answer the request as if it were whole.
    int32_t ReadRequest();
    int32_t ReadRequest(std::istream* input);
    bool ExitOnRefusal() const { return exitOnRefusal_; }
    void SetExitOnRefusal(bool exit) { exitOnRefusal_ = exit; }
    // The answer to a refused request: "413 Request Entity Too Large" (a
    // limit) or "500 Internal Server Error" (no memory) as a plain-text page
    // when no header has gone out yet, and the program's name and the
    // reason as one line on standard error.  The output is flushed.
    void RefuseRequest();
    static constexpr int kRefusedExitStatus = 2;
    // REQUEST_METHOD contains "GET" / "POST" (case-sensitive).
    bool IsGetRequest();
    bool IsPostRequest();
    // Copies the regular file at path to the output unchanged, after a MIME
    // header with its length when type and subtype are both given: exactly
    // the length measured at the start, whatever the file does meanwhile.
    // Nothing at all when the file cannot be opened or is not a regular file.
    void SendFile(const char* type, const char* subtype, const char* path);

    // The fields as a query string (as AFormList writes them).
    void WriteTo(AStreamOutput* out) override;

    // The text of an environment variable, or "(null)" when it is not set.
    static const char* Env(const char* name);

    ACookie cookies;  // empty; written by WriteHtmlHeader when a caller asks

private:
    int32_t ReadFromEnvironment(int32_t (*readBody)(AFormList& list, int32_t length));
    int32_t ReadFields(int32_t (*readBody)(AFormList& list, int32_t length));
    // After a read: a refused request is answered and, with ExitOnRefusal,
    // ends the program.
    int32_t EndRead(int32_t added);

    bool bodyTaken_ = false;  // a POST body was read from standard input
    bool exitOnRefusal_ = true;
};
