// ACookie: the "Set-Cookie: " header line of a list of fields.
#include "cgi/ACookie.h"

#include <climits>

#include "foundation/AStreamOutput.h"

ACookie::ACookie(const char* text) {
    if (text != nullptr) ReadString(text);
}

void ACookie::WriteTo(AStreamOutput* out) {
    if (out == nullptr) return;
    out->Write("Set-Cookie: ");
    WriteList(out, "; ", INT32_MAX, false, false);
}
