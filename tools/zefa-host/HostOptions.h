// HostOptions: zefa-host's command line and its help text.
//
// Options end at the script.  What follows it is not ours: a web server
// that runs the script as a CGI program passes the words of a query without
// "=" as further arguments, and those must never act as options (a remote
// "--results /some/file" would pick a file to write).
#pragma once

#include <string>

struct HostOptions {
    enum class Mode { Run, Check, ListMembers, Help, Version };
    Mode mode = Mode::Run;
    const char* form = nullptr;
    const char* results = nullptr;
    bool logResults = false;       // value results to standard error also as a CGI program
    const char* script = nullptr;  // null or "-": standard input
};

// Reads argv into options; false with a one-line reason in error.
bool ParseHostOptions(int argc, char** argv, HostOptions* options, std::string* error);

// What --help prints.
extern const char kHostHelp[];
