// The engine's side of the whole-process measurement: a CGI program that
// reads its request with ACGI and looks up one field by name, as a host
// program would, then writes that field's value as a tiny page.  Built a
// second time as scale_request, with the request limits lifted, for bodies
// past them (scale.py).

#include <cstdint>

#include "cgi/ACGI.h"

int main(int argc, char** argv) {
    const char* wanted = argc > 1 ? argv[1] : "f1";
    ACGI engine;
#if defined(ZEFA_UNLIMITED)
    ARequestLimits unlimited;
    unlimited.maxFields = INT64_MAX;
    unlimited.maxFieldBytes = INT64_MAX;
    engine.SetLimits(unlimited);
#endif
    engine.ReadRequest();
    const char* value = engine.FindValue(wanted);
    engine.WriteHtmlHeader();
    engine.DoTag("P", nullptr, value != nullptr ? value : "");
    engine.EndLine();
    return 0;
}
