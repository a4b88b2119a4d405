// TypeInfo: type information as plain constant data: a library, its type
// descriptions (dispatch interfaces and coclasses) and their members.
//
// The same data drives the dispatch of a control (a member carries the thunks
// of its handlers, see DispatchTable.h) and the text of its type library, so
// the two cannot disagree.  Everything here is constant-initialised: a module
// builds nothing when it loads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/AsciiCase.h"

#include "platform/automation/AutomationTypes.h"
#include "platform/automation/Guid.h"
#include "platform/automation/HResult.h"
#include "platform/automation/IUnknown.h"
#include "platform/automation/Variant.h"

class CTableDispatch;

// Calls one handler on self with arguments already converted to the member's
// declared types (in declaration order) and stores the handler's result.
using DispThunk = HRESULT (*)(CTableDispatch* self, VARIANT* args, VARIANT* result);

// The handlers a member may have.
enum class DispRole : uint8_t { Get, Put, Call };

// Runs the handler in `role` of the member at `position` of a type's member
// table on self (DispatchTable.h's MemberTable makes one per table);
// DISP_E_MEMBERNOTFOUND when the member has no such handler.
using DispInvoker = HRESULT (*)(std::size_t position, DispRole role, CTableDispatch* self, VARIANT* args,
                                VARIANT* result);

inline constexpr int kMaxDispParams = 6;
// The longest member and parameter names a table holds (in place, so that
// the table needs no relocation: see MemberDesc).
inline constexpr int kMaxMemberName = 31;
inline constexpr int kMaxParamName = 15;

struct ParamDesc {
    char name[kMaxParamName + 1];
    VARTYPE type;
};

enum class MemberKind : uint8_t { Property, Method };

// A member as a module holds it (DispatchTable.h's MemberTable makes the
// table).  It holds no address the loader would have to relocate: the name
// in place, the parameters as a distance to them in the same table, the
// handlers as flags (the table's DispInvoker runs them).  A module's table
// then lies in read-only pages instead of pages the loader writes
// (bench/README.md, cost per request: each relocated page a GET of Kovo
// writes cost some 6 us).
struct MemberDesc {
    static constexpr uint8_t kGet = 1;   // a property read
    static constexpr uint8_t kPut = 2;   // a property write
    static constexpr uint8_t kCall = 4;  // a method

    DISPID id;
    MemberKind kind;
    uint8_t handlers;  // kGet, kPut, kCall
    VARTYPE type;      // a property's type, or a method's result (VT_VOID: none)
    int paramCount;    // methods only
    int paramsFrom;    // bytes from this member to its first parameter
    const char* help;  // help string, or null (a string is relocated: Zefa's members have none)
    char name[kMaxMemberName + 1];

    // The paramCount parameters (null: none).  A member is read where its
    // table holds it: a copy elsewhere would not reach them.
    const ParamDesc* Params() const {
        return paramCount == 0
                   ? nullptr
                   : reinterpret_cast<const ParamDesc*>(reinterpret_cast<const char*>(this) + paramsFrom);
    }
    bool Has(DispRole role) const { return (handlers & (1u << static_cast<unsigned>(role))) != 0; }
};

// A member as the table spells it, its parameters in place; read at
// compile time by MemberTable (DispatchTable.h), which makes the
// MemberDesc table.
struct MemberSpec {
    DISPID id;
    MemberKind kind;
    const char* name;
    VARTYPE type;
    int paramCount;
    ParamDesc params[kMaxDispParams];
    const char* help;
    DispThunk get;
    DispThunk put;
    DispThunk call;
    uint8_t handlers;  // MemberDesc::kGet, kPut, kCall: which of the three are set
};

// Type flags.
inline constexpr uint32_t TYPEFLAG_HIDDEN = 0x1;     // object browsers do not list it
inline constexpr uint32_t TYPEFLAG_CREATABLE = 0x2;  // a coclass hosts may create
inline constexpr uint32_t TYPEFLAG_CONTROL = 0x4;    // a coclass that is a control
// Flags of an interface a coclass implements.
inline constexpr uint32_t IMPLTYPEFLAG_DEFAULT = 0x1;
inline constexpr uint32_t IMPLTYPEFLAG_SOURCE = 0x2;

enum class TypeKind : uint8_t { Dispatch, CoClass };

struct TypeDesc;

// Open-addressing tables over a member table, so that binding by name and
// by identifier need not walk it (DispatchTable.h makes one at compile
// time).  Each slot holds a member's position + 1, or 0 when empty; a key
// starts at its hash masked to the table's size (a power of two) and moves
// on one slot at a time.  Members were entered in table order, so the first
// match on the way is the first in the table, as a walk would find it.
struct MemberIndex {
    std::span<const uint16_t> byName;  // hashed with HashName
    std::span<const uint16_t> byId;    // hashed with HashId
};

struct ImplTypeDesc {
    const TypeDesc* type;
    uint32_t flags;
};

struct TypeDesc {
    TypeKind kind;
    const char* name;
    GUID guid;
    const char* help;
    uint32_t flags;
    std::span<const MemberDesc> members;       // dispatch interfaces
    std::span<const ImplTypeDesc> interfaces;  // coclasses
    const MemberIndex* index = nullptr;        // of members, or null: lookups walk the table
    DispInvoker invoke = nullptr;              // runs members' handlers, or null: none run
};

struct TypeLibDesc {
    const char* name;
    GUID guid;
    uint16_t majorVersion;
    uint16_t minorVersion;
    const char* help;
    std::span<const TypeDesc* const> types;
};

// FNV-1a over the name with A-Z read as a-z: names that NamesEqual holds
// for hash alike.
constexpr uint32_t HashName(const char* name) {
    uint32_t h = 2166136261u;
    for (; *name; ++name) {
        unsigned char c = static_cast<unsigned char>(base::FoldAscii(*name));
        h = (h ^ c) * 16777619u;
    }
    return h;
}

constexpr uint32_t HashId(DISPID id) { return (static_cast<uint32_t>(id) * 2654435761u) >> 7; }

// Lookups over the data, names without regard to case; through the type's
// index when it has one.
const MemberDesc* FindMemberById(const TypeDesc& type, DISPID id);
const MemberDesc* FindMemberByName(const TypeDesc& type, const char* name);
// A parameter's position, or -1.
int FindParamByName(const MemberDesc& member, const char* name);
const TypeDesc* FindTypeByName(const TypeLibDesc& lib, const char* name);

// ASCII comparison without regard to case, as automation binding does it;
// null equals only null.
bool NamesEqual(const char* a, const char* b);

inline constexpr IID IID_ITypeInfo = Guid("{7A3C1E00-5B2D-4F61-9E0A-3D1B7C000004}");

// The description of one type as an object a host can hold and release.
struct ITypeInfo : IUnknown {
    virtual const TypeDesc* GetTypeDesc() = 0;
    // The library the type belongs to, or null when the object named none.
    virtual const TypeLibDesc* GetTypeLibDesc() = 0;

protected:
    ~ITypeInfo() = default;
};

// A new type-information object (one reference) over constant data.
ITypeInfo* CreateTypeInfo(const TypeDesc* type, const TypeLibDesc* lib);
