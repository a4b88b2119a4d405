// AFormItem: one decoded form field (name and optional value) of a query
// string, a POST body or a cookie text.
#pragma once

#include "foundation/APairItem.h"

class AFormItem : public APairItem {
public:
    // An empty field, or one holding copies of source's name and value.
    AFormItem() = default;
    explicit AFormItem(const APairItem* source);
    // Nothing beyond APairItem's: form lists end their items without it
    // (APairList::DiscardNodes).
    ~AFormItem() override = default;

    // Decodes one token ("+" is a space, "%XX" a byte, "~" for a bad escape;
    // the first literal "=" splits name from value) into this field.  True
    // when a name was stored; a null token gives false.
    bool Parse(const char* token);
};
