// ACGI: reading a CGI request into fields, and copying files to the output.
#include "cgi/ACGI.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>

#include "base/IntegerText.h"

namespace {

constexpr char kNullText[] = "(null)";
constexpr std::streamsize kCopyBlock = 1536;

}  // namespace

ACGI::ACGI(std::ostream* out) : AHTML(out) {}

const char* ACGI::Env(const char* name) {
    const char* text = name != nullptr ? std::getenv(name) : nullptr;
    return text != nullptr ? text : kNullText;
}

bool ACGI::IsGetRequest() { return std::strstr(Env("REQUEST_METHOD"), "GET") != nullptr; }

bool ACGI::IsPostRequest() { return std::strstr(Env("REQUEST_METHOD"), "POST") != nullptr; }

int32_t ACGI::ReadRequest(std::istream* input) {
    int32_t added = 0;
    try {
        added = ReadAll(input);
    } catch (const std::bad_alloc&) {
        Refuse(ARefusal::kNoMemory);
    }
    if (Refusal() != ARefusal::kNone && exitOnRefusal_) {
        RefuseRequest();
        std::_Exit(kRefusedExitStatus);  // the request was not read whole: no page for it
    }
    return added;
}

void ACGI::RefuseRequest() {
    const char* reason = RefusalReason();
    if (*reason == '\0') reason = "the request was not read";
    if (!HeaderWritten()) {
        WriteErrorHeader(Refusal() == ARefusal::kNoMemory ? "500 Internal Server Error" : "413 Request Entity Too Large");
        Write(reason);
        Write("\n");
    }
    Flush();
    std::fflush(stdout);
    std::fprintf(stderr, "%s: request refused: %s\n", program_invocation_short_name, reason);
    std::fflush(stderr);
}

int32_t ACGI::ReadAll(std::istream* input) {
    int32_t added = 0;
    const char* cookie = Env("HTTP_COOKIE");
    if (std::strstr(cookie, kNullText) == nullptr) added += ReadString(cookie);
    if (input != nullptr) return added + ReadStream(input, -1);
    if (IsGetRequest()) {
        added += ReadString(Env("QUERY_STRING"));
    } else if (IsPostRequest()) {
        // The body belongs to the first POST read: a later run must not take
        // a second line of it, or bytes past its declared length.
        if (!bodyTaken_) {
            bodyTaken_ = true;
            added += ReadStream(&std::cin, base::ParseDecimal32(Env("CONTENT_LENGTH")));
        }
        added += ReadString(Env("QUERY_STRING"));
    }
    return added;
}

void ACGI::SendFile(const char* type, const char* subtype, const char* path) {
    if (path == nullptr || *path == '\0') return;
    // A type that would get no header must not send the file without one:
    // its bytes would be read as header lines.
    if (type != nullptr && subtype != nullptr && (!IsHeaderText(type) || !IsHeaderText(subtype))) return;
    // A directory opens here like a file, measures as a huge size and reads
    // nothing: it must not get a header.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return;
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file.is_open()) return;
    file.seekg(0, std::ios::end);
    std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    if (size < 0 || !file) return;  // not a file that can be measured (a pipe)
    if (type != nullptr && subtype != nullptr) WriteMimeHeader(type, subtype, size);
    Apply(BinaryMode);
    char block[kCopyBlock];
    // A read error ends the copy as the end of the file does.
    while (file) {
        file.read(block, kCopyBlock);
        std::streamsize count = file.gcount();
        if (count > 0) out->write(block, count);
    }
    file.close();
    out->flush();
}

void ACGI::WriteTo(AStreamOutput* out) { AFormList::WriteTo(out); }
