// ACookie: the "Set-Cookie: " header line of a list of fields.
#include "cgi/ACookie.h"

#include <climits>

#include "cgi/AHTML.h"
#include "foundation/AStreamOutput.h"

ACookie::ACookie(const char* text) {
    if (text != nullptr) ReadString(text);
}

void ACookie::WriteTo(AStreamOutput* out) {
    if (out == nullptr) return;
    out->Write("Set-Cookie: ");
    for (APairItem* item = FirstPair(); item != nullptr;) {
        if (item->name() != nullptr) {
            AHTML::WriteHeaderText(out, item->name());
            // A null value leaves out the "=" too, so an attribute such as Secure stays bare; an
            // empty value still writes "name=".
            if (item->value() != nullptr) {
                out->Write("=");
                AHTML::WriteHeaderText(out, item->value());
            }
        }
        APairItem* next = item->NextPair();
        // Written only when another item follows: a=1 then Path=/ gives "a=1; Path=/" with nothing
        // trailing.
        if (next != nullptr) out->Write("; ");
        item = next;
    }
}
