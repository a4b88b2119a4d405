// DispatchTable: builds the member table of a CTableDispatch in one place,
// each entry naming its identifier, name, declared types and handlers:
//
//   static constexpr MemberSpec kSpec[] = {
//       DispProperty<&CMyCtrl::GetColor, &CMyCtrl::SetColor>(1, "Color", VT_BSTR),
//       DispMethod<&CMyCtrl::SetSize>(2, "SetSize", VT_BOOL, {{"width", VT_I4}, {"height", VT_I2}}),
//       DispMethod<&CMyCtrl::AboutBox>(DISPID_ABOUTBOX, "AboutBox", VT_VOID),
//   };
//   static constexpr auto& kMembers = MemberTable<kSpec>::members;   // the MemberDesc table
//
// Handlers are member functions of a class derived from CTableDispatch with
// plain types: const char* for BSTR (null for an absent text), int16_t for
// I2, int32_t for I4, BOOL for BOOL; results BSTR (a new string the caller
// owns), int16_t, int32_t, BOOL or void.  The builders run at compile time and
// refuse a handler whose signature does not fit the declared types (BOOL and
// I4 are the same C++ type, so there the declared type decides how the value
// travels).  A property may name nullptr for a missing getter or setter.
//
// The entries are read at compile time only: MemberTable lays them out as
// the module holds them (every parameter in one array, each member reaching
// its own by a distance) with an invoker that runs the handlers.  The
// table's index, for the TypeDesc that holds it, is made at compile time as
// well, so a module binds names without walking the table and builds
// nothing when it loads:
//
//   constexpr TypeDesc kDesc{..., kMembers, {}, &MemberTable<kSpec>::index, &MemberTable<kSpec>::Invoke};
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <utility>

#include "platform/automation/CTableDispatch.h"
#include "platform/automation/TypeInfo.h"

namespace dispatch_detail {

// Reached only when a table entry does not fit its handler: the compiler
// names this function in its error.
void handler_signature_does_not_match_declared_types();
// Reached when a member's name does not fit in place (kMaxMemberName).
void member_name_is_longer_than_kMaxMemberName();

template <class T>
struct Arg;
template <>
struct Arg<const char*> {
    static constexpr bool Accepts(VARTYPE vt) { return vt == VT_BSTR; }
    static const char* From(const VARIANT& v) { return v.vt == VT_BSTR ? v.bstrVal : nullptr; }
};
template <>
struct Arg<int16_t> {
    static constexpr bool Accepts(VARTYPE vt) { return vt == VT_I2; }
    static int16_t From(const VARIANT& v) { return v.iVal; }
};
template <>
struct Arg<int32_t> {
    static constexpr bool Accepts(VARTYPE vt) { return vt == VT_I4 || vt == VT_BOOL; }
    static int32_t From(const VARIANT& v) { return v.vt == VT_BOOL ? (v.boolVal ? TRUE : FALSE) : v.lVal; }
};

template <class T>
struct Result;
template <>
struct Result<void> {
    static constexpr bool Accepts(VARTYPE vt) { return vt == VT_VOID; }
};
template <>
struct Result<BSTR> {
    static constexpr bool Accepts(VARTYPE vt) { return vt == VT_BSTR; }
    static void Store(VARIANT* r, BSTR value) {
        r->vt = VT_BSTR;
        r->bstrVal = value;
    }
};
template <>
struct Result<int16_t> {
    static constexpr bool Accepts(VARTYPE vt) { return vt == VT_I2; }
    static void Store(VARIANT* r, int16_t value) {
        r->vt = VT_I2;
        r->iVal = value;
    }
};
// Stored as I4; the dispatcher turns it into VT_BOOL when the member says BOOL.
template <>
struct Result<int32_t> {
    static constexpr bool Accepts(VARTYPE vt) { return vt == VT_I4 || vt == VT_BOOL; }
    static void Store(VARIANT* r, int32_t value) {
        r->vt = VT_I4;
        r->lVal = value;
    }
};

template <class F>
struct Handler;

template <class C, class R, class... A>
struct HandlerBase {
    using Class = C;
    static constexpr std::size_t kArity = sizeof...(A);

    static constexpr bool Fits(VARTYPE result, const ParamDesc* params, std::size_t count) {
        if (count != kArity || !Result<R>::Accepts(result)) return false;
        [[maybe_unused]] std::size_t i = 0;
        return (true && ... && Arg<A>::Accepts(params[i++].type));
    }

    template <auto Fn, std::size_t... I>
    static void Call(C* object, [[maybe_unused]] VARIANT* args, VARIANT* result, std::index_sequence<I...>) {
        if constexpr (std::is_void_v<R>) {
            (object->*Fn)(Arg<A>::From(args[I])...);
            result->vt = VT_EMPTY;
        } else {
            Result<R>::Store(result, (object->*Fn)(Arg<A>::From(args[I])...));
        }
    }
};

template <class C, class R, class... A>
struct Handler<R (C::*)(A...)> : HandlerBase<C, R, A...> {};
template <class C, class R, class... A>
struct Handler<R (C::*)(A...) const> : HandlerBase<C, R, A...> {};

template <auto Fn>
HRESULT Thunk(CTableDispatch* self, VARIANT* args, VARIANT* result) {
    using H = Handler<decltype(Fn)>;
    static_assert(std::is_base_of_v<CTableDispatch, typename H::Class>,
                  "a dispatch handler must be a member of a class derived from CTableDispatch");
    auto* object = static_cast<typename H::Class*>(self);
    H::template Call<Fn>(object, args, result, std::make_index_sequence<H::kArity>{});
    return S_OK;
}

template <auto Fn>
consteval DispThunk ThunkOf(VARTYPE result, const ParamDesc* params, std::size_t count) {
    if constexpr (std::is_null_pointer_v<decltype(Fn)>) {
        return nullptr;
    } else {
        if (!Handler<decltype(Fn)>::Fits(result, params, count))
            handler_signature_does_not_match_declared_types();
        return &Thunk<Fn>;
    }
}

}  // namespace dispatch_detail

// A readable and writable property: Get takes nothing and returns the value,
// Put takes the value and returns nothing.
template <auto Get, auto Put>
consteval MemberSpec DispProperty(DISPID id, const char* name, VARTYPE type, const char* help = nullptr) {
    MemberSpec m{};
    m.id = id;
    m.kind = MemberKind::Property;
    m.name = name;
    m.type = type;
    m.paramCount = 0;
    m.help = help;
    const ParamDesc value[1] = {{"", type}};
    m.get = dispatch_detail::ThunkOf<Get>(type, value, 0);
    m.put = dispatch_detail::ThunkOf<Put>(VT_VOID, value, 1);
    m.call = nullptr;
    // From the handlers' types: clang does not compare a thunk's address
    // with null in a constant expression.
    m.handlers = static_cast<uint8_t>((std::is_null_pointer_v<decltype(Get)> ? 0 : MemberDesc::kGet) |
                                      (std::is_null_pointer_v<decltype(Put)> ? 0 : MemberDesc::kPut));
    return m;
}

// A method: Fn takes the parameters in declaration order and returns result
// (VT_VOID: nothing).
template <auto Fn>
consteval MemberSpec DispMethod(DISPID id, const char* name, VARTYPE result,
                                std::initializer_list<ParamDesc> params = {}, const char* help = nullptr) {
    MemberSpec m{};
    m.id = id;
    m.kind = MemberKind::Method;
    m.name = name;
    m.type = result;
    if (params.size() > static_cast<std::size_t>(kMaxDispParams))
        dispatch_detail::handler_signature_does_not_match_declared_types();
    m.paramCount = static_cast<int>(params.size());
    int i = 0;
    for (const ParamDesc& p : params) m.params[i++] = p;
    m.help = help;
    m.get = nullptr;
    m.put = nullptr;
    m.call = dispatch_detail::ThunkOf<Fn>(result, m.params, params.size());
    m.handlers = std::is_null_pointer_v<decltype(Fn)> ? 0 : MemberDesc::kCall;
    return m;
}

// The index (TypeInfo.h) of a constant member table: tables at least twice
// the size of the member table, so a key seldom meets another on its way.
template <const auto& Members>
struct MemberIndexOf {
    static constexpr std::size_t kCount = std::size(Members);
    static_assert(kCount < 0xFFFF, "a member table indexes fewer than 65535 members");
    static constexpr std::size_t kSlots = [] {
        std::size_t n = 1;
        while (n < 2 * kCount) n *= 2;
        return n;
    }();

    template <class Hash>
    static consteval std::array<uint16_t, kSlots> Slots(Hash hash) {
        std::array<uint16_t, kSlots> slots{};
        for (std::size_t m = 0; m < kCount; ++m) {
            std::size_t i = hash(Members[m]) & (kSlots - 1);
            while (slots[i] != 0) i = (i + 1) & (kSlots - 1);
            slots[i] = static_cast<uint16_t>(m + 1);
        }
        return slots;
    }

    static constexpr std::array<uint16_t, kSlots> byName =
        Slots([](const MemberDesc& m) { return HashName(m.name); });
    static constexpr std::array<uint16_t, kSlots> byId =
        Slots([](const MemberDesc& m) { return HashId(m.id); });
    static constexpr MemberIndex index{byName, byId};
};

// The member table of a module, made at compile time from the entries as
// written: the members, then every parameter in one array after them, in
// one object, so that a member reaches its parameters by a distance and the
// table holds no address (TypeInfo.h's MemberDesc); and the table's invoker,
// which runs a member's handler by its position.  (Members of eight words
// with pointers spread Zefa's table over three relocated pages, 152-byte
// members over five; bench/README.md, cost per request.)
template <const auto& Specs>
struct MemberTable {
    static constexpr std::size_t kCount = std::size(Specs);
    static constexpr std::size_t kParams = [] {
        std::size_t n = 0;
        for (const MemberSpec& m : Specs) n += static_cast<std::size_t>(m.paramCount);
        return n;
    }();

    struct Layout {
        std::array<MemberDesc, kCount> members;
        std::array<ParamDesc, kParams> params;
    };

    static constexpr Layout layout = [] {
        Layout all{};
        std::size_t n = 0;
        for (std::size_t k = 0; k < kCount; ++k) {
            const MemberSpec& m = Specs[k];
            MemberDesc& d = all.members[k];
            d.id = m.id;
            d.kind = m.kind;
            d.handlers = m.handlers;
            d.type = m.type;
            d.paramCount = m.paramCount;
            d.paramsFrom = m.paramCount == 0
                               ? 0
                               : static_cast<int>(offsetof(Layout, params) + n * sizeof(ParamDesc) -
                                                  k * sizeof(MemberDesc));
            d.help = m.help;
            std::size_t length = 0;
            while (m.name[length] != '\0') ++length;
            if (length > static_cast<std::size_t>(kMaxMemberName))
                dispatch_detail::member_name_is_longer_than_kMaxMemberName();
            for (std::size_t i = 0; i < length; ++i) d.name[i] = m.name[i];
            for (int i = 0; i < m.paramCount; ++i) all.params[n++] = m.params[i];
        }
        return all;
    }();
    static_assert(offsetof(Layout, members) == 0, "a member's parameters are found from the table's start");

    static constexpr const std::array<MemberDesc, kCount>& members = layout.members;
    static constexpr const std::array<ParamDesc, kParams>& params = layout.params;
    static constexpr const MemberIndex& index = MemberIndexOf<members>::index;

    // The DispInvoker of the table (TypeDesc::invoke).  The handlers are
    // called by their compile-time addresses, which the code holds as
    // relative calls, so no table of addresses needs relocating.
    static HRESULT Invoke(std::size_t position, DispRole role, CTableDispatch* self, VARIANT* args,
                          VARIANT* result) {
        return InvokeAt(position, role, self, args, result, std::make_index_sequence<kCount>{});
    }

private:
    template <std::size_t I>
    static HRESULT RunOne(DispRole role, CTableDispatch* self, VARIANT* args, VARIANT* result) {
        constexpr uint8_t kHandlers = Specs[I].handlers;
        switch (role) {
            case DispRole::Get:
                if constexpr ((kHandlers & MemberDesc::kGet) != 0) return Specs[I].get(self, args, result);
                break;
            case DispRole::Put:
                if constexpr ((kHandlers & MemberDesc::kPut) != 0) return Specs[I].put(self, args, result);
                break;
            case DispRole::Call:
                if constexpr ((kHandlers & MemberDesc::kCall) != 0) return Specs[I].call(self, args, result);
                break;
        }
        return DISP_E_MEMBERNOTFOUND;
    }
    template <std::size_t... I>
    static HRESULT InvokeAt(std::size_t position, DispRole role, CTableDispatch* self, VARIANT* args,
                            VARIANT* result, std::index_sequence<I...>) {
        HRESULT hr = DISP_E_MEMBERNOTFOUND;
        (void)((position == I && ((hr = RunOne<I>(role, self, args, result)), true)) || ...);
        return hr;
    }
};
