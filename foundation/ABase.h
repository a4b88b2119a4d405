// ABase: the root of the class family.  Its only job is the virtual
// destructor, so that an owner can destroy any object through a base pointer.
#pragma once

class ABase {
public:
    virtual ~ABase() = default;
};
