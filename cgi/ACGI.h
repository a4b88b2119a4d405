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
    int32_t ReadRequest();
    int32_t ReadRequest(std::istream* input);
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

    bool bodyTaken_ = false;  // a POST body was read from standard input
};
