// kovo_form_runner: Kovo's Form1 handler run against a form file given on
// the command line, so that tests can give Zefa1 other stored states than
// the one built into Kovo.
//
//   kovo_form_runner FORMFILE
//
// Exit status as Kovo's: 0, or 1 when the form cannot be loaded or a member
// call failed.
#include <cstdio>
#include <string>

#include "sample/Form1.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kovo_form_runner FORMFILE\n");
        return 2;
    }
    bool failed = false;
    std::string error;
    CForm form;
    if (!form.LoadFile(argv[1], Form1Classes(), &Form1Load, &failed, &error)) {
        std::fprintf(stderr, "kovo_form_runner: %s\n", error.c_str());
        return 1;
    }
    return failed ? 1 : 0;
}
