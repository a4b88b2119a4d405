// The dispatch fuzzer: arbitrary bytes become one call through IDispatch
// (member, kind of call, arguments of any variant type with any bytes, named
// arguments with any identifiers) on an object whose handlers record what
// reached them.  A call the dispatcher accepts must hand each handler the
// argument as given when it has the declared type (a null host string stays
// the absent text), else converted exactly as VariantChangeType converts it
// (Null reaching a text as the absent text); a call whose arguments do not
// convert reaches no handler.  Variants are converted to
// every type and back on the way.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/automation/DispatchTable.h"
#include "platform/automation/Variant.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "dispatch_fuzz: %s\n", what);
    std::abort();
}

constexpr IID IID_DTarget = Guid("{5A3C1E00-0000-4000-8000-0000000000F1}");

// What one handler call received, as texts.
struct Received {
    bool called = false;
    std::optional<std::string> text;
    int32_t number = 0;
    int16_t small = 0;
    BOOL flag = FALSE;
};

class CTarget : public CTableDispatch {
public:
    CTarget() { SetDispatchIID(IID_DTarget); }
    Received got;

    BSTR GetText() { return SysAllocString("kept"); }
    void SetText(const char* t) {
        got.called = true;
        if (t != nullptr) got.text = t;
    }
    int32_t GetNumber() { return -7; }
    void SetNumber(int32_t n) {
        got.called = true;
        got.number = n;
    }
    BOOL GetFlag() { return TRUE; }
    void SetFlag(BOOL b) {
        got.called = true;
        got.flag = b;
    }
    BSTR Mix(const char* t, int32_t n, int16_t s, BOOL b) {
        got = Received{true, t != nullptr ? std::optional<std::string>(t) : std::nullopt, n, s, b};
        return SysAllocString(t);
    }
    int16_t Twice(int16_t s) {
        got.called = true;
        got.small = s;
        return static_cast<int16_t>(s * 2);
    }

    static constexpr MemberSpec kSpec[] = {
        DispProperty<&CTarget::GetText, &CTarget::SetText>(1, "Text", VT_BSTR),
        DispProperty<&CTarget::GetNumber, &CTarget::SetNumber>(2, "Number", VT_I4),
        DispProperty<&CTarget::GetFlag, &CTarget::SetFlag>(3, "Flag", VT_BOOL),
        DispMethod<&CTarget::Mix>(4, "Mix", VT_BSTR,
                                  {{"t", VT_BSTR}, {"n", VT_I4}, {"s", VT_I2}, {"b", VT_BOOL}}),
        DispMethod<&CTarget::Twice>(5, "Twice", VT_I2, {{"s", VT_I2}}),
    };
    static constexpr auto& kMembers = MemberTable<kSpec>::members;
    static const TypeDesc kDesc;
    const TypeDesc& GetDispatchDesc() const override { return kDesc; }
};

constexpr TypeDesc CTarget::kDesc{TypeKind::Dispatch,
                                  "_DTarget",
                                  IID_DTarget,
                                  nullptr,
                                  0,
                                  CTarget::kMembers,
                                  {},
                                  nullptr,
                                  &MemberTable<CTarget::kSpec>::Invoke};

// Bytes taken one field at a time; zeros past the end.
class Bytes {
public:
    Bytes(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    int32_t Word() {
        uint32_t w = 0;
        for (int i = 0; i < 4; ++i) w = (w << 8) | Byte();
        return static_cast<int32_t>(w);
    }
    std::string Text() {
        std::size_t length = Byte() % 24;
        std::string text;
        while (length-- > 0 && at_ < size_) text += static_cast<char>(data_[at_++]);
        return text;
    }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

VARIANT MakeVariant(Bytes& in) {
    VARIANT v;
    VariantInit(&v);
    switch (in.Byte() % 8) {
        case 0: break;  // VT_EMPTY
        case 1: v = VariantNull(); break;
        case 2: v = VariantFromI2(static_cast<int16_t>(in.Word())); break;
        case 3: v = VariantFromI4(in.Word()); break;
        case 4: v = VariantFromBool((in.Byte() & 1) != 0); break;
        case 5: {
            std::string text = in.Text();
            v = VariantFromTextLen(text.data(), static_cast<uint32_t>(text.size()));
            break;
        }
        case 6: v = VariantFromText(nullptr); break;  // a null host string
        case 7: {
            // Texts that are numbers or booleans, which convert.
            static const char* const kTexts[] = {" 12 ",        "-32768", "32768", "2147483647",
                                                 "-2147483649", "true",   "FALSE", "",
                                                 "1e3",         "0x10",   "+5"};
            v = VariantFromText(kTexts[in.Byte() % (sizeof kTexts / sizeof kTexts[0])]);
            break;
        }
    }
    return v;
}

bool SameValue(const VARIANT& a, const VARIANT& b) {
    if (a.vt != b.vt) return false;
    switch (a.vt) {
        case VT_I2: return a.iVal == b.iVal;
        case VT_I4: return a.lVal == b.lVal;
        case VT_BOOL: return (a.boolVal != 0) == (b.boolVal != 0);
        case VT_BSTR:
            if ((a.bstrVal == nullptr) != (b.bstrVal == nullptr)) return false;
            return a.bstrVal == nullptr || std::strcmp(a.bstrVal, b.bstrVal) == 0;
        default: return true;
    }
}

// Every conversion of v; a number or boolean made text converts back.
void ConvertEveryWay(const VARIANT& v) {
    for (VARTYPE vt : {VT_EMPTY, VT_NULL, VT_I2, VT_I4, VT_BSTR, VT_BOOL, VARTYPE(99)}) {
        VARIANT out;
        VariantInit(&out);
        HRESULT hr = VariantChangeType(&out, &v, vt);
        if (SUCCEEDED(hr) && out.vt != vt) Fail("a conversion gave another type");
        if (SUCCEEDED(hr) && vt == VT_BSTR && (v.vt == VT_I2 || v.vt == VT_I4 || v.vt == VT_BOOL)) {
            VARIANT back;
            VariantInit(&back);
            if (FAILED(VariantChangeType(&back, &out, v.vt)) || !SameValue(back, v))
                Fail("a value made text does not read back");
            VariantClear(&back);
        }
        VariantClear(&out);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Bytes in(data, size);
    static const DISPID kIds[] = {1, 2, 3, 4, 5, 0, -552, 99};
    static const uint16_t kFlags[] = {DISPATCH_METHOD,
                                      DISPATCH_PROPERTYGET,
                                      DISPATCH_PROPERTYPUT,
                                      DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                                      0,
                                      0x8};
    const DISPID id = kIds[in.Byte() % 8];
    const uint16_t flags = kFlags[in.Byte() % 6];
    const uint32_t count = in.Byte() % 6;
    const uint32_t named = count == 0 ? 0 : in.Byte() % (count + 1);
    std::vector<VARIANT> args;
    std::vector<DISPID> ids;
    for (uint32_t i = 0; i < count; ++i) args.push_back(MakeVariant(in));
    static const DISPID kNamedIds[] = {DISPID_PROPERTYPUT, 0, 1, 2, 3, 4, -1};
    for (uint32_t i = 0; i < named; ++i) ids.push_back(kNamedIds[in.Byte() % 7]);
    for (const VARIANT& v : args) ConvertEveryWay(v);

    auto* target = new CTarget;
    DISPPARAMS params{args.data(), ids.data(), count, named};
    VARIANT result;
    VariantInit(&result);
    uint32_t argError = 0;
    HRESULT hr = target->Invoke(id, flags, &params, &result, &argError);
    if (FAILED(hr) && target->got.called) Fail("a refused call reached its handler");

    // Mix called with its four arguments in order: each reached the handler
    // as VariantChangeType makes it, or the call was refused.
    if (id == 4 && (flags & DISPATCH_METHOD) != 0 && count == 4 && named == 0) {
        static const VARTYPE kTypes[] = {VT_BSTR, VT_I4, VT_I2, VT_BOOL};
        VARIANT converted[4];
        bool convertible = true;
        for (int i = 0; i < 4; ++i) {
            VariantInit(&converted[i]);
            const VARIANT& given = args[3 - i];
            if (given.vt == kTypes[i]) {  // as given: a null host string stays absent
                VariantCopy(&converted[i], &given);
            } else if (kTypes[i] == VT_BSTR && given.vt == VT_NULL) {  // Null is the absent text
                converted[i].vt = VT_BSTR;
                converted[i].bstrVal = nullptr;
            } else if (FAILED(VariantChangeType(&converted[i], &given, kTypes[i]))) {
                convertible = false;
            }
        }
        if (convertible != SUCCEEDED(hr)) Fail("the call and VariantChangeType disagree on the arguments");
        if (convertible) {
            const Received& got = target->got;
            const char* text = converted[0].bstrVal;
            if ((text == nullptr) != !got.text.has_value() || (text != nullptr && *got.text != text))
                Fail("the text differs");
            if (got.number != converted[1].lVal || got.small != converted[2].iVal ||
                (got.flag != FALSE) != (converted[3].boolVal != 0)) {
                Fail("a number or boolean differs");
            }
            if (result.vt != VT_BSTR) Fail("the text result is no text");
        }
        for (VARIANT& v : converted) VariantClear(&v);
    }
    VariantClear(&result);
    target->Release();
    for (VARIANT& v : args) VariantClear(&v);
    return 0;
}
