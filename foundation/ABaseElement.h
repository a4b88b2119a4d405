// ABaseElement: the interface of everything that can write its text form to
// the output stream holder.
#pragma once

#include "foundation/ABase.h"

class AStreamOutput;

class ABaseElement : public ABase {
public:
    ~ABaseElement() override = default;
    virtual void WriteTo(AStreamOutput* out) = 0;
};
