// Host strings, identifiers, result names and variant conversions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/automation/BStr.h"
#include "platform/automation/Guid.h"
#include "platform/automation/HResult.h"
#include "platform/automation/Variant.h"

// A null source gives a null string, while an empty one gives a real allocation holding just the
// terminator. Both report length 0, so only the pointer tells them apart. Freeing null is allowed.
TEST(BStr, NullIsDistinctFromEmpty) {
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    BSTR empty = SysAllocString("");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringByteLen(empty), 0u);
    EXPECT_EQ(empty[0], '\0');
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    SysFreeString(empty);
    SysFreeString(nullptr);
}

// The length is counted in bytes and kept with the string, so an embedded zero does not end it and
// 0xff passes unchanged.
TEST(BStr, KeepsEveryByteAndItsLength) {
    BSTR s = SysAllocStringByteLen("a\0b\xff", 4);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringByteLen(s), 4u);
    // Both sides are built with an explicit length; without it the comparison would stop after
    // "a".
    EXPECT_EQ(std::string(s, 4), std::string("a\0b\xff", 4));
    // The terminator sits after the counted bytes and is not part of the length.
    EXPECT_EQ(s[4], '\0');
    SysFreeString(s);

    // With no source the requested bytes are still allocated, and here they must read as zeros.
    BSTR zeros = SysAllocStringByteLen(nullptr, 3);
    ASSERT_NE(zeros, nullptr);
    EXPECT_EQ(std::string(zeros, 3), std::string(3, '\0'));
    SysFreeString(zeros);
}

// Hex digits are read in either case but written in upper case, so the mixed text comes back
// folded while the value stays equal.
TEST(Guid, TextFormRoundTrips) {
    constexpr GUID g = Guid("{0a1B2c3D-4e5F-6789-abCD-ef0123456789}");
    // These checks run at compile time, so a parsing mistake stops the build. The first three
    // groups are read as numbers; the last two fill Data4 byte by byte in text order, from 0xAB in
    // Data4[0] to 0x89 in Data4[7].
    static_assert(g.Data1 == 0x0A1B2C3Du && g.Data2 == 0x4E5F && g.Data3 == 0x6789);
    static_assert(g.Data4[0] == 0xAB && g.Data4[7] == 0x89);
    EXPECT_EQ(GuidToText(g), "{0A1B2C3D-4E5F-6789-ABCD-EF0123456789}");
    GUID parsed{};
    ASSERT_TRUE(ParseGuid(GuidToText(g), &parsed));
    EXPECT_TRUE(parsed == g);
    EXPECT_FALSE(parsed == GUID_NULL);
}

TEST(Guid, RefusesMalformedText) {
    const char* bad[] = {
        "",
        "0A1B2C3D-4E5F-6789-ABCD-EF0123456789",     // no braces
        "{0A1B2C3D-4E5F-6789-ABCD-EF012345678}",    // one digit short
        "{0A1B2C3D-4E5F-6789-ABCD-EF01234567890}",  // one too many
        "{0A1B2C3D-4E5F-6789-ABCDXEF0123456789}",   // separator
        "{0A1B2C3D-4E5F-6789-ABCD-EF012345678G}",   // not hex
    };
    for (const char* text : bad) {
        // The known start value shows a partial write: several of these texts have a good first
        // group, which would put 0x0A1B2C3D into Data1 if fields were stored before the whole text
        // was checked.
        GUID g = Guid("{11111111-1111-1111-1111-111111111111}");
        EXPECT_FALSE(ParseGuid(text, &g)) << text;
        EXPECT_EQ(g.Data1, 0x11111111u) << "left alone on failure: " << text;
    }
}

TEST(HResult, NamesTheAutomationErrors) {
    EXPECT_STREQ(HResultName(DISP_E_OVERFLOW), "DISP_E_OVERFLOW");
    EXPECT_STREQ(HResultName(DISP_E_UNKNOWNNAME), "DISP_E_UNKNOWNNAME");
    EXPECT_STREQ(HResultName(DISP_E_MEMBERNOTFOUND), "DISP_E_MEMBERNOTFOUND");
    EXPECT_STREQ(HResultName(DISP_E_BADPARAMCOUNT), "DISP_E_BADPARAMCOUNT");
    EXPECT_STREQ(HResultName(DISP_E_TYPEMISMATCH), "DISP_E_TYPEMISMATCH");
    EXPECT_STREQ(HResultName(DISP_E_PARAMNOTFOUND), "DISP_E_PARAMNOTFOUND");
    EXPECT_STREQ(HResultName(SELFREG_E_CLASS), "SELFREG_E_CLASS");
    // A code without a name gives null here, so callers must test for it; FormatHResult falls back
    // to eight hex digits instead.
    EXPECT_EQ(HResultName(static_cast<HRESULT>(0x80001234u)), nullptr);
    EXPECT_EQ(FormatHResult(static_cast<HRESULT>(0x80001234u)), "0x80001234");
    EXPECT_EQ(FormatHResult(S_OK), "S_OK");
    EXPECT_EQ(SELFREG_E_TYPELIB, static_cast<HRESULT>(0x80040200u));
    EXPECT_TRUE(FAILED(DISP_E_OVERFLOW));
    // S_FALSE is not zero but still a success: the macros look at the sign, not at equality with
    // S_OK.
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
}

namespace {

// Converts src to vt; on success describes the result as text for comparison.
std::string Describe(const VARIANT& v) {
    // The type goes into the text along with the value, so "I2 5" and "I4 5" do not compare equal.
    switch (v.vt) {
        case VT_EMPTY: return "EMPTY";
        case VT_NULL: return "NULL";
        case VT_I2: return "I2 " + std::to_string(v.iVal);
        case VT_I4: return "I4 " + std::to_string(v.lVal);
        // A proper true is exactly VARIANT_TRUE, which is -1. A conversion that merely copied 7
        // into boolVal would read "odd" and fail the table.
        case VT_BOOL:
            return std::string("BOOL ") + (v.boolVal == VARIANT_TRUE ? "true"
                                           : v.boolVal == 0          ? "false"
                                                                     : "odd");
        // A null string and an empty one get different texts, and the stored byte length is used
        // so that embedded zeros would show.
        case VT_BSTR:
            return v.bstrVal ? "BSTR \"" + std::string(v.bstrVal, SysStringByteLen(v.bstrVal)) + "\""
                             : "BSTR null";
        default: return "?";
    }
}

// A row holds a function that makes the source and not the source itself, so each string is
// allocated when its row runs and freed in the same round.
struct Case {
    VARIANT (*make)();
    VARTYPE to;
    HRESULT hr;
    const char* expected;  // Describe() of the result on success
};

}  // namespace

TEST(Variant, ChangeTypeFollowsTheAutomationRules) {
    // The limits are tried on both sides: "32767" fits VT_I2 and "32768" overflows. Text that is
    // no decimal number is a type mismatch, not an overflow. True becomes -1 as a number because
    // VARIANT_TRUE is -1. Failing rows carry no expected text, since the target must then keep its
    // old value.
    const Case cases[] = {
        // text to numbers: decimal, blanks around allowed
        {[] { return VariantFromText("12"); }, VT_I4, S_OK, "I4 12"},
        {[] { return VariantFromText("  -7 "); }, VT_I4, S_OK, "I4 -7"},
        {[] { return VariantFromText("+32767"); }, VT_I2, S_OK, "I2 32767"},
        {[] { return VariantFromText("-32768"); }, VT_I2, S_OK, "I2 -32768"},
        {[] { return VariantFromText("32768"); }, VT_I2, DISP_E_OVERFLOW, nullptr},
        {[] { return VariantFromText("-32769"); }, VT_I2, DISP_E_OVERFLOW, nullptr},
        {[] { return VariantFromText("2147483648"); }, VT_I4, DISP_E_OVERFLOW, nullptr},
        {[] { return VariantFromText("-2147483648"); }, VT_I4, S_OK, "I4 -2147483648"},
        {[] { return VariantFromText("99999999999999999999999"); }, VT_I4, DISP_E_OVERFLOW, nullptr},
        {[] { return VariantFromText("abc"); }, VT_I4, DISP_E_TYPEMISMATCH, nullptr},
        {[] { return VariantFromText("12x"); }, VT_I2, DISP_E_TYPEMISMATCH, nullptr},
        {[] { return VariantFromText("0x10"); }, VT_I4, DISP_E_TYPEMISMATCH, nullptr},
        {[] { return VariantFromText(""); }, VT_I4, DISP_E_TYPEMISMATCH, nullptr},
        {[] { return VariantFromText("-"); }, VT_I4, DISP_E_TYPEMISMATCH, nullptr},
        {[] { return VariantFromText(nullptr); }, VT_I4, DISP_E_TYPEMISMATCH, nullptr},
        // numbers between themselves
        {[] { return VariantFromI4(40000); }, VT_I2, DISP_E_OVERFLOW, nullptr},
        {[] { return VariantFromI4(-5); }, VT_I2, S_OK, "I2 -5"},
        {[] { return VariantFromI2(-5); }, VT_I4, S_OK, "I4 -5"},
        {[] { return VariantFromBool(true); }, VT_I4, S_OK, "I4 -1"},
        {[] { return VariantFromBool(false); }, VT_I2, S_OK, "I2 0"},
        // to BOOL
        {[] { return VariantFromText("True"); }, VT_BOOL, S_OK, "BOOL true"},
        {[] { return VariantFromText("false"); }, VT_BOOL, S_OK, "BOOL false"},
        {[] { return VariantFromText(" TRUE "); }, VT_BOOL, S_OK, "BOOL true"},
        {[] { return VariantFromText("0"); }, VT_BOOL, S_OK, "BOOL false"},
        {[] { return VariantFromText("-3"); }, VT_BOOL, S_OK, "BOOL true"},
        {[] { return VariantFromText("yes"); }, VT_BOOL, DISP_E_TYPEMISMATCH, nullptr},
        {[] { return VariantFromI4(7); }, VT_BOOL, S_OK, "BOOL true"},
        {[] { return VariantFromI2(0); }, VT_BOOL, S_OK, "BOOL false"},
        // to text
        {[] { return VariantFromI4(-2147483647 - 1); }, VT_BSTR, S_OK, "BSTR \"-2147483648\""},
        {[] { return VariantFromI2(42); }, VT_BSTR, S_OK, "BSTR \"42\""},
        {[] { return VariantFromBool(true); }, VT_BSTR, S_OK, "BSTR \"True\""},
        {[] { return VariantFromBool(false); }, VT_BSTR, S_OK, "BSTR \"False\""},
        {[] { return VariantFromText("x"); }, VT_BSTR, S_OK, "BSTR \"x\""},
        // EMPTY and NULL
        {[] {
             // EMPTY converts to the zero value of the target: 0, false or an empty text. NULL
             // behaves differently: the rows below refuse it for numbers and text and accept it
             // only for VT_NULL.
             VARIANT v;
             VariantInit(&v);
             return v;
         },
         VT_I4, S_OK, "I4 0"},
        {[] {
             VARIANT v;
             VariantInit(&v);
             return v;
         },
         VT_BOOL, S_OK, "BOOL false"},
        {[] {
             VARIANT v;
             VariantInit(&v);
             return v;
         },
         VT_BSTR, S_OK, "BSTR \"\""},
        {[] { return VariantNull(); }, VT_I4, DISP_E_TYPEMISMATCH, nullptr},
        {[] { return VariantNull(); }, VT_BSTR, DISP_E_TYPEMISMATCH, nullptr},
        {[] { return VariantNull(); }, VT_NULL, S_OK, "NULL"},
        {[] { return VariantFromI4(1); }, VT_NULL, DISP_E_TYPEMISMATCH, nullptr},
        {[] { return VariantFromI4(1); }, VT_EMPTY, S_OK, "EMPTY"},
        {[] { return VariantFromI4(1); }, VT_VOID, DISP_E_BADVARTYPE, nullptr},
    };
    for (const Case& c : cases) {
        VARIANT src = c.make();
        // The target starts with a string of its own, so success has to replace it and failure has
        // to leave it readable.
        VARIANT dst = VariantFromText("previous");
        HRESULT hr = VariantChangeType(&dst, &src, c.to);
        std::string what = Describe(src) + " to " + std::to_string(c.to);
        // Comparing the formatted codes makes a failure print names such as DISP_E_OVERFLOW
        // instead of bare numbers.
        EXPECT_EQ(FormatHResult(hr), FormatHResult(c.hr)) << what;
        // The branch follows the expected code, not the actual one, so the null text of a failing
        // row is never compared.
        if (SUCCEEDED(c.hr))
            EXPECT_EQ(Describe(dst), c.expected) << what;
        else
            EXPECT_EQ(Describe(dst), "BSTR \"previous\"") << "unchanged on failure: " << what;
        // Source and target own their strings separately, even when text is converted to text, so
        // both are cleared in each round.
        VariantClear(&dst);
        VariantClear(&src);
    }
}

TEST(Variant, ConvertsInPlaceAndCopiesDeeply) {
    VARIANT v = VariantFromText("123");
    // Source and target are the same variant, so the text must be read before it is released to
    // make room for the number.
    ASSERT_EQ(VariantChangeType(&v, &v, VT_I4), S_OK);
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, 123);

    VARIANT a = VariantFromText("text");
    VARIANT b = VariantFromI4(1);
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    ASSERT_EQ(b.vt, VT_BSTR);
    // A copy gets its own allocation; with a shared pointer, clearing a would leave b dangling and
    // the second clear would free the string twice.
    EXPECT_NE(b.bstrVal, a.bstrVal);
    EXPECT_STREQ(b.bstrVal, "text");
    VariantClear(&a);
    EXPECT_STREQ(b.bstrVal, "text");
    VariantClear(&b);
    // Clearing also resets the type, so the variant can be filled or cleared again.
    EXPECT_EQ(b.vt, VT_EMPTY);

    // A null text is still of type VT_BSTR, and a copy must keep the null pointer instead of
    // turning it into an empty string.
    VARIANT nullText = VariantFromText(nullptr);
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &nullText), S_OK);
    EXPECT_EQ(copy.vt, VT_BSTR);
    EXPECT_EQ(copy.bstrVal, nullptr);
}
