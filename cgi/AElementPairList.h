// AElementPairList: the attribute list of one HTML element, written as
// NAME="value" pairs separated by single spaces.
#pragma once

#include "foundation/APairList.h"

class AElementPairList : public APairList {
public:
    ~AElementPairList() override = default;
    void WriteTo(AStreamOutput* out) override;
};
