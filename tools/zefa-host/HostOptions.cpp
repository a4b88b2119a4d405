// HostOptions: the option parser and the help text of zefa-host.
#include "tools/zefa-host/HostOptions.h"

#include <cstring>
#include <string_view>

// Reads the command line once from left to right and stops at the script word. An option is split
// at its first "=" into name and value; TakeValue fetches the file name for the options that need
// one, and SetMode keeps the two special modes apart. The resulting strings point into argv, so
// argv must outlive the options.
const char kHostHelp[] =
    "usage: zefa-host [--form FILE] [--results FILE] [--log-results] [SCRIPT [WORD...]]\n"
    "       zefa-host --check [SCRIPT]\n"
    "       zefa-host --list-members\n"
    "\n"
    "Creates one ZefaLib.Zefa control from the module Zefa.so and runs a script of\n"
    "member calls against it, one line at a time.  SCRIPT is a file; without one,\n"
    "or with -, the script is read from standard input.  Standard output carries\n"
    "only what the control writes, so a script can be a CGI program (#! line).\n"
    "Results and diagnostics go to standard error, each line starting SCRIPT:LINE:.\n"
    "\n"
    "Options (they end at SCRIPT: words after it are never options):\n"
    "  --form FILE      load the control from the first ZefaLib.Zefa in form file FILE\n"
    "                   (otherwise every property takes its default)\n"
    "  --results FILE   write the results stream to FILE, bare lines for programs\n"
    "  --log-results    write value results to standard error also when run as a\n"
    "                   CGI program (GATEWAY_INTERFACE set); they hold request data\n"
    "  --check          parse the script and bind every member name, run nothing\n"
    "  --list-members   print the control's dispatch interface\n"
    "  --help           print this help;  --version  print the version\n"
    "A #! line passes one argument: write --results=FILE there.\n"
    "\n"
    "Exit status: 0 every line ran (or checked); 1 a line was refused or did not\n"
    "parse; 2 zefa-host could not start (usage, module, script or form file).\n"
    "More: zefa-host(1), docs/zefa-host.md.\n";

namespace {

// "--name=value" or "--name" followed by the value as the next argument.
bool TakeValue(std::string_view name, const char* inlineValue, int argc, char** argv, int* i,
               const char** out, std::string* error) {
    // A value after "=" wins; otherwise the next argument is taken, whatever it looks like. Moving
    // the caller's index keeps the loop from reading it again: for "--form a.frm" at 1 and 2, i
    // becomes 2 and the loop goes on at 3.
    if (inlineValue != nullptr)
        *out = inlineValue;
    else if (*i + 1 < argc)
        *out = argv[++*i];
    else {
        *error = std::string(name) + " needs a file name";
        return false;
    }
    // Catches both "--results=" and an empty next argument.
    if (**out == '\0') {
        *error = std::string(name) + " needs a file name";
        return false;
    }
    return true;
}

bool SetMode(HostOptions* options, HostOptions::Mode mode, std::string* error) {
    // Repeating a mode is fine: "--check --check" passes, while "--check --list-members" fails and
    // leaves the mode at Check.
    if (options->mode != HostOptions::Mode::Run && options->mode != mode) {
        *error = "--check and --list-members exclude each other";
        return false;
    }
    options->mode = mode;
    return true;
}

}  // namespace

// After a failure options may be partly filled in, since earlier arguments have already been
// stored.
bool ParseHostOptions(int argc, char** argv, HostOptions* options, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] != '-' || std::strcmp(arg, "-") == 0) {
            options->script = arg;
            break;
        }
        if (std::strcmp(arg, "--") == 0) {
            // The word after "--" is the script even if it starts with a dash. With no such word
            // script stays null, which means standard input.
            if (i + 1 < argc) options->script = argv[i + 1];
            break;
        }
        // Only the first "=" splits, so "--results=a=b" gives the name "--results" and the value
        // "a=b".
        const char* equals = std::strchr(arg, '=');
        std::string_view name =
            equals != nullptr ? std::string_view(arg, equals - arg) : std::string_view(arg);
        const char* value = equals != nullptr ? equals + 1 : nullptr;
        bool takesValue = name == "--form" || name == "--results";
        if (value != nullptr && !takesValue) {
            *error = std::string(name) + " takes no value";
            return false;
        }
        // Help and version bypass SetMode and end the parse with success, so they override an
        // earlier --check and leave later arguments unread.
        if (name == "--help" || name == "-h") {
            options->mode = HostOptions::Mode::Help;
            return true;
        }
        if (name == "--version") {
            options->mode = HostOptions::Mode::Version;
            return true;
        }
        bool ok = true;
        if (name == "--form")
            ok = TakeValue(name, value, argc, argv, &i, &options->form, error);
        else if (name == "--results")
            ok = TakeValue(name, value, argc, argv, &i, &options->results, error);
        else if (name == "--log-results")
            options->logResults = true;
        else if (name == "--check")
            ok = SetMode(options, HostOptions::Mode::Check, error);
        else if (name == "--list-members")
            ok = SetMode(options, HostOptions::Mode::ListMembers, error);
        else {
            *error = "unknown option '" + std::string(arg) + "'";
            return false;
        }
        // TakeValue or SetMode has already put the reason in error.
        if (!ok) return false;
    }
    return true;
}
