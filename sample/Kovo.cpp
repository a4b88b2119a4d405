// Kovo: the sample CGI program.  A web server runs it once per request; it
// loads Form1, whose one control Zefa1 is created with its stored state, and
// the form's Load handler (Form1.cpp) validates the field LNAME against
// "Groucho" and writes the demonstration page of the gallery styling, first
// as stored (styling on) and then switched off.
//
// Kovo takes no arguments and needs nothing beyond the CGI variables: the
// form is compiled into the program, and the control module is found through
// the registry or beside the program.
#include <cstdio>
#include <string>

#include "platform/forms/CompiledForm.h"
#include "sample/Form1.h"

// Form1.frm, compiled when Kovo was built.
extern const CompiledForm kForm1;

int main(int, char**) {
    bool failed = false;
    std::string error;
    CForm form;
    form.LeaveModulesToExit();  // one request, then the process ends
    if (!form.Load(kForm1, Form1Classes(), &Form1Load, &failed, &error)) {
        std::fprintf(stderr, "Kovo: cannot load Form1: %s\n", error.c_str());
        return 1;
    }
    // A page that could not be written (the control said why) is a failure too.
    return failed || form.OutputFailed() ? 1 : 0;
}
