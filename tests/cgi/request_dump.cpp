// cgi_request_dump: a CGI program of the engine alone that the request tests
// start as a subprocess.  It reads the request as a real CGI program does and
// writes what it found in a form a test can compare byte for byte:
//
//   get 0|1 post 0|1
//   read COUNT              (one line per ReadRequest)
//   field NAME[=VALUE]      (one line per field, in list order)
//   rest BYTES              (with --rest: what was left on standard input)
//
// Bytes outside printable ASCII, "\", and "=" in a name are written as \xHH,
// so a name with an "=" in it and a value with a line feed stay unambiguous.
//
// Options: --reads N (ReadRequest N times), --input (ReadRequest with
// std::cin as its input stream), --no-sync (std::cin detached from C stdio
// first), --rest, --max-fields N and --max-bytes N (the engine's limits),
// and --sendfile TYPE SUBTYPE PATH ("-" for an absent
// argument), which copies the file to standard output and ends.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "cgi/ACGI.h"

namespace {

std::string Shown(const char* text, bool isName = false) {
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != '\0'; ++p) {
        if (*p < 0x20 || *p > 0x7E || *p == '\\' || (isName && *p == '=')) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", *p);
            out += escape;
        } else {
            out += static_cast<char>(*p);
        }
    }
    return out;
}

const char* Argument(const char* text) { return std::strcmp(text, "-") == 0 ? nullptr : text; }

}  // namespace

int main(int argc, char** argv) {
    int reads = 1;
    bool fromInput = false;
    bool rest = false;
    ARequestLimits limits;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--reads" && i + 1 < argc) {
            reads = std::atoi(argv[++i]);
        } else if (option == "--input") {
            fromInput = true;
        } else if (option == "--no-sync") {
            std::ios::sync_with_stdio(false);
        } else if (option == "--rest") {
            rest = true;
        } else if (option == "--max-fields" && i + 1 < argc) {
            limits.maxFields = std::atoll(argv[++i]);
        } else if (option == "--max-bytes" && i + 1 < argc) {
            limits.maxFieldBytes = std::atoll(argv[++i]);
        } else if (option == "--sendfile" && i + 3 < argc) {
            ACGI engine;
            engine.SendFile(Argument(argv[i + 1]), Argument(argv[i + 2]), Argument(argv[i + 3]));
            return 0;
        } else {
            std::cerr << "cgi_request_dump: unknown option " << option << "\n";
            return 2;
        }
    }

    ACGI engine;
    engine.SetLimits(limits);
    std::string report = "get " + std::to_string(engine.IsGetRequest()) + " post " +
                         std::to_string(engine.IsPostRequest()) + "\n";
    for (int i = 0; i < reads; ++i) {
        int32_t count = engine.ReadRequest(fromInput ? &std::cin : nullptr);
        report += "read " + std::to_string(count) + "\n";
    }
    for (APairItem* field = engine.FirstPair(); field != nullptr; field = field->NextPair()) {
        report += "field " + Shown(field->name(), true);
        if (field->value() != nullptr) report += "=" + Shown(field->value());
        report += "\n";
    }
    if (rest) {
        std::cin.clear();
        std::string left((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
        report += "rest " + Shown(left.c_str()) + "\n";
    }
    engine.Write(report.c_str());
    engine.Flush();
    return 0;
}
