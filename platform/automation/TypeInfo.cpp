// Lookups over type information, and the object that hands it to hosts.
#include "platform/automation/TypeInfo.h"

#include <algorithm>
#include <new>

bool NamesEqual(const char* a, const char* b)
{
    if (!a || !b) return a == b;
    for (;; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
        if (x == '\0') return true;
    }
}

namespace {

bool Indexed(const TypeDesc& type)
{
    return type.index && type.index->byName.size() == type.members.size() &&
           type.index->byId.size() == type.members.size();
}

}  // namespace

const MemberDesc* FindMemberById(const TypeDesc& type, DISPID id)
{
    if (!Indexed(type)) {
        for (const MemberDesc& m : type.members)
            if (m.id == id) return &m;
        return nullptr;
    }
    std::span<const uint16_t> order = type.index->byId;
    auto at = std::lower_bound(order.begin(), order.end(), id,
                               [&](uint16_t position, DISPID wanted) { return type.members[position].id < wanted; });
    if (at == order.end() || type.members[*at].id != id) return nullptr;
    return &type.members[*at];
}

const MemberDesc* FindMemberByName(const TypeDesc& type, const char* name)
{
    if (!name) return nullptr;
    if (!Indexed(type)) {
        for (const MemberDesc& m : type.members)
            if (NamesEqual(m.name, name)) return &m;
        return nullptr;
    }
    // The first of equal names in the index is the first in the table, as
    // the walk would find it.
    std::span<const uint16_t> order = type.index->byName;
    auto at = std::lower_bound(order.begin(), order.end(), name, [&](uint16_t position, const char* wanted) {
        return CompareNames(type.members[position].name, wanted) < 0;
    });
    if (at == order.end() || CompareNames(type.members[*at].name, name) != 0) return nullptr;
    return &type.members[*at];
}

int FindParamByName(const MemberDesc& member, const char* name)
{
    if (!name) return -1;
    for (int i = 0; i < member.paramCount; ++i)
        if (NamesEqual(member.params[i].name, name)) return i;
    return -1;
}

const TypeDesc* FindTypeByName(const TypeLibDesc& lib, const char* name)
{
    for (const TypeDesc* t : lib.types)
        if (t && NamesEqual(t->name, name)) return t;
    return nullptr;
}

namespace {

class CTypeInfo final : public ITypeInfo {
public:
    CTypeInfo(const TypeDesc* type, const TypeLibDesc* lib) : type_(type), lib_(lib) {}
    virtual ~CTypeInfo() = default;

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_ITypeInfo) {
            *object = static_cast<ITypeInfo*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return ++refs_; }
    uint32_t Release() override
    {
        uint32_t left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    const TypeDesc* GetTypeDesc() override { return type_; }
    const TypeLibDesc* GetTypeLibDesc() override { return lib_; }

private:
    const TypeDesc* type_;
    const TypeLibDesc* lib_;
    uint32_t refs_ = 1;
};

}  // namespace

ITypeInfo* CreateTypeInfo(const TypeDesc* type, const TypeLibDesc* lib)
{
    return new (std::nothrow) CTypeInfo(type, lib);
}
