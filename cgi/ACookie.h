// ACookie: a list of fields that writes itself as the "Set-Cookie: " line of
// a response header: the first pair is the cookie, the others its attributes.
#pragma once

#include "cgi/AFormList.h"

class ACookie : public AFormList {
public:
    // Without text the list starts empty; with one it is read as a query
    // string would be.
    explicit ACookie(const char* text = nullptr);
    ~ACookie() override = default;

    // "Set-Cookie: " and the pairs separated by "; ", names and values as
    // they are, but for control bytes (a line end among them), which are
    // written as %XX so that no text can add a header line.  No line end.
    void WriteTo(AStreamOutput* out) override;
};
