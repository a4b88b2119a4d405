// Lookups over type information, and the object that hands it to hosts.
#include "platform/automation/TypeInfo.h"

#include <cstring>
#include <new>

#include "base/AsciiCase.h"

// Two nulls compare equal and a null differs from a name, so the loop below never reads through
// null.
bool NamesEqual(const char* a, const char* b) {
    if (!a || !b) return a == b;
    // Hosts mostly spell a name as it was declared: the exact compare settles
    // those at library speed.
    if (std::strcmp(a, b) == 0) return true;
    // A shorter name ends the loop by itself: "Get" against "GetX" stops where the terminator
    // meets the folded x, so neither string is read past its end.
    for (;; ++a, ++b) {
        char x = base::FoldAscii(*a), y = base::FoldAscii(*b);
        if (x != y) return false;
        if (x == '\0') return true;
    }
}

namespace {

// Probe masks with the size minus one, which reaches every slot only when the size is a power of
// two: 8 & 7 is 0 and passes, 6 & 5 is 4 and fails. A table refused here sends the lookup to the
// plain walk.
bool Usable(std::span<const uint16_t> slots) {
    return !slots.empty() && (slots.size() & (slots.size() - 1)) == 0;
}

// The first member on the key's way through the slots that matches, or null.
template <class Matches>
const MemberDesc* Probe(const TypeDesc& type, std::span<const uint16_t> slots, uint32_t hash,
                        Matches matches) {
    const std::size_t mask = slots.size() - 1;
    // Counting the slots seen limits the search to one lap, so a full table without a match still
    // ends. The mask wraps the position: with 8 slots, 7 is followed by 0.
    for (std::size_t i = hash & mask, seen = 0; seen < slots.size(); i = (i + 1) & mask, ++seen) {
        uint16_t slot = slots[i];
        // An empty slot ends the search, since the key would have been entered there. A position
        // beyond the member table counts as a miss instead of being read.
        if (slot == 0 || slot > type.members.size()) return nullptr;
        const MemberDesc& m = type.members[slot - 1];
        if (matches(m)) return &m;
    }
    return nullptr;
}

}  // namespace

const MemberDesc* FindMemberById(const TypeDesc& type, DISPID id) {
    if (type.index && Usable(type.index->byId))
        return Probe(type, type.index->byId, HashId(id), [id](const MemberDesc& m) { return m.id == id; });
    for (const MemberDesc& m : type.members)
        if (m.id == id) return &m;
    return nullptr;
}

const MemberDesc* FindMemberByName(const TypeDesc& type, const char* name) {
    // HashName reads through the pointer, so null must be turned away before the index is tried.
    if (!name) return nullptr;
    if (type.index && Usable(type.index->byName))
        return Probe(type, type.index->byName, HashName(name),
                     [name](const MemberDesc& m) { return NamesEqual(m.name, name); });
    for (const MemberDesc& m : type.members)
        if (NamesEqual(m.name, name)) return &m;
    return nullptr;
}

int FindParamByName(const MemberDesc& member, const char* name) {
    if (!name) return -1;
    for (int i = 0; i < member.paramCount; ++i)
        if (NamesEqual(member.Params()[i].name, name)) return i;
    return -1;
}

const TypeDesc* FindTypeByName(const TypeLibDesc& lib, const char* name) {
    for (const TypeDesc* t : lib.types)
        if (t && NamesEqual(t->name, name)) return t;
    return nullptr;
}

namespace {

// Holds both descriptions by pointer and frees neither, so they must outlive the object.
class CTypeInfo final : public ITypeInfo {
public:
    CTypeInfo(const TypeDesc* type, const TypeLibDesc* lib) : type_(type), lib_(lib) {}
    virtual ~CTypeInfo() = default;

    HRESULT QueryInterface(REFIID iid, void** object) override {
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
    uint32_t Release() override {
        // The count is kept in a local because refs_ is gone once the object deletes itself.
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

// Gives null when memory runs out instead of throwing, so callers must test the result.
ITypeInfo* CreateTypeInfo(const TypeDesc* type, const TypeLibDesc* lib) {
    return new (std::nothrow) CTypeInfo(type, lib);
}
