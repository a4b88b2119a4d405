// ADataItem: the link of a singly linked list.  Anything that an AList holds
// has ADataItem among its bases; the list destroys it through this base.
#pragma once

#include "foundation/ABase.h"

class ADataItem : public ABase {
public:
    ~ADataItem() override = default;
    ADataItem* next = nullptr;
};
