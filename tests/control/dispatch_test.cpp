// The dispatch interface of the control as hosts use it, by name: binding
// without regard to case (parameter names too), the conversions of every
// argument type, and the refusals that come before any handler runs, seen
// in what the control writes, stores and marks.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/automation/TypeInfo.h"
#include "tests/support/ZefaTestHost.h"

namespace {

// The returned reference stays valid after the ITypeInfo is released, because the description it
// refers to is not owned by that object. Callers can therefore hold it for a whole test without
// keeping an interface pointer.
const TypeDesc& Interface(ZefaControl& control) {
    ITypeInfo* info = nullptr;
    EXPECT_EQ(control.dispatch->GetTypeInfo(0, &info), S_OK);
    const TypeDesc& type = *info->GetTypeDesc();  // constant data of the module
    info->Release();
    return type;
}

// Gives the name in all upper or all lower case, so "DoBold" becomes "DOBOLD" or "dobold". The
// casts to unsigned char are needed because std::toupper and std::tolower are undefined for
// negative char values.
std::string Cased(const char* name, bool upper) {
    std::string s = name;
    for (char& c : s)
        c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                    : std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Looks up each member together with its parameter names in one GetIDsOfNames call, twice: once
// with the member in lower case and its parameters in upper case, then the other way round. Mixing
// the cases shows that the member and its parameters are matched independently of each other's
// spelling.
TEST(DispatchBinding, EveryMemberAndParameterBindsInAnyCase) {
    ZefaControl control;
    const TypeDesc& type = Interface(control);
    // Pins the size of the table, and stops the test if it differs, so that the loop below cannot
    // pass by walking an empty or shortened list. Adding or removing a member means changing this
    // number.
    ASSERT_EQ(type.members.size(), 131u);
    for (const MemberDesc& m : type.members) {
        for (bool upper : {false, true}) {
            std::vector<std::string> spelled{Cased(m.name, upper)};
            for (int p = 0; p < m.paramCount; ++p) spelled.push_back(Cased(m.Params()[p].name, !upper));
            // Filled only once spelled is complete: the pointers lead into its strings, and a
            // later push_back could move those strings and leave the pointers dangling.
            std::vector<const char*> names;
            for (const std::string& s : spelled) names.push_back(s.c_str());
            // The filler 12345 makes an entry that the call left unwritten show up as a wrong id.
            std::vector<DISPID> ids(names.size(), 12345);
            EXPECT_EQ(control.dispatch->GetIDsOfNames(names.data(), static_cast<uint32_t>(names.size()),
                                                      ids.data()),
                      S_OK)
                << spelled[0];
            EXPECT_EQ(ids[0], m.id) << spelled[0];
            // Parameter ids are zero-based positions in the declaration, and entry 0 of the result
            // belongs to the member. The first parameter is thus found at ids[1] with the value 0.
            for (int p = 0; p < m.paramCount; ++p)
                EXPECT_EQ(ids[p + 1], p) << spelled[0] << " " << spelled[p + 1];
        }
    }
    // A name that is almost a member's, and a parameter of another member.
    const char* near[] = {"WebStyleGallerySaveAsX", "StartHTM", "htmlText", "DoBold "};
    // Tries one letter too many, one too few, a parameter's name in the member's place and a
    // trailing space. The id starts at 0, so finding DISPID_UNKNOWN afterwards proves that the
    // failed lookup wrote it.
    for (const char* name : near) {
        DISPID id = 0;
        EXPECT_EQ(control.dispatch->GetIDsOfNames(&name, 1, &id), DISP_E_UNKNOWNNAME) << name;
        EXPECT_EQ(id, DISPID_UNKNOWN) << name;
    }
    const char* wrongParam[] = {"DoDef", "htmlText"};
    DISPID ids[2] = {};
    // One unknown name fails the whole call, yet the names that were found keep their ids: the
    // member still resolves to 51 and only the parameter's entry is DISPID_UNKNOWN.
    EXPECT_EQ(control.dispatch->GetIDsOfNames(wrongParam, 2, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 51);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);
}

TEST(DispatchBinding, EveryPropertyReadGivesItsDeclaredType) {
    ZefaControl control;
    for (const MemberDesc& m : Interface(control).members) {
        if (m.kind != MemberKind::Property) continue;
        VARIANT v;
        VariantInit(&v);
        EXPECT_EQ(control.GetResult(m.name, &v), S_OK) << m.name;
        EXPECT_EQ(v.vt, m.type) << m.name;
        if (v.vt == VT_BOOL) {
            // VARIANT_TRUE is -1, so a handler that passed on a plain C++ true, which is 1, would
            // be caught here.
            EXPECT_TRUE(v.boolVal == VARIANT_TRUE || v.boolVal == VARIANT_FALSE) << m.name;
        }
        // Frees the string that a text property handed out; for the other types it merely resets
        // the variant.
        VariantClear(&v);
    }
    // The three gallery commands read false.
    for (const char* name : {"WebStyleGalleryFileSave", "WebStyleGalleryFileLoad", "WebStylegallerySaveAs"})
        EXPECT_FALSE(control.GetBool(name)) << name;
}

// One call by name and what it leads to.
struct CallCase {
    const char* member;
    bool put;                   // a property put (else a call or a read)
    std::vector<VARIANT> args;  // call order
    HRESULT hr;
    const char* written;  // what reaches standard output
};

// Each row is one call with its result code and exact output. I2 ends at 32767, so 32768 overflows
// whether it comes as a number or a text, while text that is no whole number, such as "1.5", is a
// type mismatch. An empty output beside an error shows that the member did not run; DoTag with a
// Null text is different, being accepted and still writing nothing.
TEST(DispatchConversion, ArgumentsConvertToTheirDeclaredTypesOrAreRefused) {
    // Not const, because the loop moves each row's arguments into the call; a row can be used only
    // once.
    CallCase cases[] = {
        // I2 parameters: within 16 bits from any numeric or text form.
        {"StartParagraph", false, {I2(2)}, S_OK, "<P  ALIGN = CENTER >"},
        {"StartParagraph", false, {I4(-32768)}, S_OK, "<P  ALIGN = LEFT >"},
        {"StartParagraph", false, {I4(0)}, S_OK, "<P  ALIGN = RIGHT >"},
        {"StartParagraph", false, {Text(" 2 ")}, S_OK, "<P  ALIGN = CENTER >"},
        {"StartParagraph", false, {Text("-0")}, S_OK, "<P  ALIGN = RIGHT >"},
        {"StartParagraph", false, {Bool(true)}, S_OK, "<P  ALIGN = LEFT >"},  // true is -1
        {"StartParagraph", false, {I4(32768)}, DISP_E_OVERFLOW, ""},
        {"StartParagraph", false, {I4(-32769)}, DISP_E_OVERFLOW, ""},
        {"StartParagraph", false, {Text("40000")}, DISP_E_OVERFLOW, ""},
        {"StartParagraph", false, {Text("99999999999999999999999")}, DISP_E_OVERFLOW, ""},
        {"StartParagraph", false, {Text("two")}, DISP_E_TYPEMISMATCH, ""},
        {"StartParagraph", false, {Text("2x")}, DISP_E_TYPEMISMATCH, ""},
        {"StartParagraph", false, {Text("")}, DISP_E_TYPEMISMATCH, ""},
        {"StartParagraph", false, {Text("1.5")}, DISP_E_TYPEMISMATCH, ""},
        {"StartParagraph", false, {Null()}, DISP_E_TYPEMISMATCH, ""},
        {"DoParagraph", false, {I4(70000), Text("x")}, DISP_E_OVERFLOW, ""},
        // BSTR parameters: numbers and booleans become their text; Null an absent text.
        {"HTMLOut", true, {I4(-42)}, S_OK, "-42\n"},
        {"HTMLOut", true, {I2(7)}, S_OK, "7\n"},
        {"HTMLOut", true, {Bool(true)}, S_OK, "True\n"},
        {"HTMLOut", true, {Null()}, S_OK, "(null)\n"},
        {"DoBold", false, {I4(5)}, S_OK, "<B>5</B>"},
        {"DoTag", false, {Text("b"), Null()}, S_OK, ""},
        // Wrong numbers of arguments, and calls of the wrong kind.
        {"DoBold", false, {}, DISP_E_BADPARAMCOUNT, ""},
        {"DoBold", false, {Text("a"), Text("b")}, DISP_E_BADPARAMCOUNT, ""},
        {"HRule", false, {Text("a")}, DISP_E_BADPARAMCOUNT, ""},
        {"FileOutAs", false, {Text("a"), Text("b")}, DISP_E_BADPARAMCOUNT, ""},
        {"HTMLOut", false, {Text("a")}, DISP_E_BADPARAMCOUNT, ""},    // a read takes nothing
        {"StartHTML", true, {Text("a")}, DISP_E_MEMBERNOTFOUND, ""},  // a method cannot be put
    };
    ZefaControl control;
    for (CallCase& c : cases) {
        SCOPED_TRACE(std::string(c.member) + (c.put ? " put" : " call") + " #" + std::to_string(&c - cases));
        StdoutCapture out;
        // A put takes its value with at(0), so a put row written without an argument throws
        // instead of reading past the end.
        HRESULT hr = c.put ? control.Put(c.member, c.args.at(0)) : control.Call(c.member, std::move(c.args));
        EXPECT_EQ(hr, c.hr);
        EXPECT_EQ(out.Take(), c.written);
    }
}

// The rows build on each other: a refused put must leave what the last accepted one stored.
// Bool(true) stores -1, for example, and the three refusals after it, starting with 2147483648
// (one above the 32-bit maximum), all still read -1. Reordering rows changes the expected
// readings.
TEST(DispatchConversion, PropertyPutsConvertOrLeaveTheValueAndTheMarkAlone) {
    struct PutCase {
        const char* property;
        VARIANT value;
        HRESULT hr;
        const char* reads;  // the value read afterwards, as text
    } cases[] = {
        {"WebBodyLeftMargin", Text("12"), S_OK, "12"},
        {"WebBodyLeftMargin", Text("-2147483648"), S_OK, "-2147483648"},
        {"WebBodyLeftMargin", I2(-3), S_OK, "-3"},
        {"WebBodyLeftMargin", Bool(true), S_OK, "-1"},
        {"WebBodyLeftMargin", Text("2147483648"), DISP_E_OVERFLOW, "-1"},
        {"WebBodyLeftMargin", Text("wide"), DISP_E_TYPEMISMATCH, "-1"},
        {"WebBodyLeftMargin", Null(), DISP_E_TYPEMISMATCH, "-1"},
        {"UseWebStyleProperties", Text("True"), S_OK, "True"},
        {"UseWebStyleProperties", Text("0"), S_OK, "False"},
        {"UseWebStyleProperties", I4(2), S_OK, "True"},
        {"UseWebStyleProperties", Text("yes"), DISP_E_TYPEMISMATCH, "True"},
        {"WebBoldTextColor", I4(255), S_OK, "255"},
        {"WebBoldTextColor", Bool(false), S_OK, "False"},
    };
    // Shared by all rows, since the refused ones are checked against the value stored before them.
    ZefaControl control;
    for (PutCase& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " #" + std::to_string(&c - cases));
        // Empties the mark before the put, so that the second TakeModified reports on this row
        // alone.
        control.TakeModified();
        EXPECT_EQ(control.Put(c.property, c.value), c.hr);
        // A refused put reaches no handler: nothing is marked.
        EXPECT_EQ(control.TakeModified(), c.hr == S_OK);
        VARIANT v, text;
        // Both variants must be initialised before use: VariantChangeType clears its destination
        // first, and would otherwise try to free whatever the uninitialised memory seemed to hold.
        VariantInit(&v);
        VariantInit(&text);
        ASSERT_EQ(control.GetResult(c.property, &v), S_OK);
        // Turning every reading into text lets one column serve numbers, booleans and strings; a
        // VARIANT_TRUE is compared as "True".
        ASSERT_EQ(VariantChangeType(&text, &v, VT_BSTR), S_OK);
        EXPECT_STREQ(text.bstrVal, c.reads);
        VariantClear(&v);
        VariantClear(&text);
    }
}

// Calls Invoke directly, to hand over argument blocks that are malformed in one respect each: two
// values, a value under the wrong name, and no value at all.
TEST(DispatchConversion, PutsTakeOneValueNamedAsThePutValue) {
    ZefaControl control;
    control.TakeModified();
    const char* name = "WebBodyLeftMargin";
    DISPID id = 0;
    ASSERT_EQ(control.dispatch->GetIDsOfNames(&name, 1, &id), S_OK);
    VARIANT args[2] = {I4(5), I4(6)};
    DISPID putId = DISPID_PROPERTYPUT, otherId = 0;
    // The fields are the values, the ids of the named ones, the number of values and the number of
    // named ones. Here two values come with a single name.
    DISPPARAMS two{args, &putId, 2, 1};
    EXPECT_EQ(control.dispatch->Invoke(id, DISPATCH_PROPERTYPUT, &two, nullptr, nullptr),
              DISP_E_BADPARAMCOUNT);
    // Passes the right number of values, but under id 0, an ordinary parameter position, instead
    // of DISPID_PROPERTYPUT.
    DISPPARAMS misnamed{args, &otherId, 1, 1};
    EXPECT_EQ(control.dispatch->Invoke(id, DISPATCH_PROPERTYPUT, &misnamed, nullptr, nullptr),
              DISP_E_PARAMNOTFOUND);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(control.dispatch->Invoke(id, DISPATCH_PROPERTYPUT, &none, nullptr, nullptr),
              DISP_E_BADPARAMCOUNT);
    // The property has not been set in this test, so -1 is its initial value; a 5 or 6 would mean
    // that a refused put had got through.
    EXPECT_EQ(control.GetInt("WebBodyLeftMargin"), -1);
    EXPECT_FALSE(control.TakeModified());
}

// Positional arguments fill the parameters from the front and named ones go where their names
// point. With "" and "htmlText", "b" becomes the tag and "x" the text, giving <b>x</b>. Naming a
// parameter that is already filled is reported as not found, whereas leaving one unfilled is a
// wrong count. DoDef binds "htnltext" and refuses "htmlText", so the declared spelling is what
// counts.
TEST(DispatchNamedArguments, NamedArgumentsFindTheirParametersInAnyOrderAndCase) {
    struct NamedCase {
        const char* member;
        std::vector<std::string> names;  // per argument, call order; "" positional
        std::vector<VARIANT> args;
        HRESULT hr;
        const char* written;
    } cases[] = {
        {"DoTag", {"htmlText", "ATag"}, {Text("t"), Text("i")}, S_OK, "<i>t</i>"},
        {"DoTag", {"HTMLTEXT", "atag"}, {Text("t"), Text("em")}, S_OK, "<em>t</em>"},
        {"DoTag", {"", "htmlText"}, {Text("b"), Text("x")}, S_OK, "<b>x</b>"},
        {"DoParagraph", {"htmlText", "Align"}, {Text("Hi"), I2(0)}, S_OK, "<P  ALIGN = RIGHT >Hi\n</P>"},
        {"DoDef", {"htnltext"}, {Text("d")}, S_OK, "<DFN>d</DFN>"},
        {"DoFixedFont", {"HtnlText"}, {Text("f")}, S_OK, "<TT>f</TT>"},
        {"DoDef", {"htmlText"}, {Text("d")}, DISP_E_PARAMNOTFOUND, ""},
        {"DoTag", {"ATag", "ATag"}, {Text("a"), Text("b")}, DISP_E_PARAMNOTFOUND, ""},
        {"DoTag", {"", "ATag"}, {Text("a"), Text("b")}, DISP_E_PARAMNOTFOUND, ""},  // ATag is taken already
        {"DoTag", {"ATag"}, {Text("a")}, DISP_E_BADPARAMCOUNT, ""},
        {"DoParagraph", {"Align", "htmlText"}, {Text("left"), Text("x")}, DISP_E_TYPEMISMATCH, ""},
    };
    ZefaControl control;
    for (NamedCase& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " #" + std::to_string(&c - cases));
        StdoutCapture out;
        EXPECT_EQ(control.CallNamed(c.member, c.names, std::move(c.args)), c.hr);
        EXPECT_EQ(out.Take(), c.written);
    }
}

TEST(DispatchResults, TextResultsAreNewStringsAndBooleansAreTrueOrFalse) {
    ZefaControl control;
    VARIANT first, second;
    VariantInit(&first);
    VariantInit(&second);
    ASSERT_EQ(control.GetResult("WebStandardLinkColor", &first), S_OK);
    ASSERT_EQ(control.GetResult("WebStandardLinkColor", &second), S_OK);
    ASSERT_EQ(first.vt, VT_BSTR);
    // Compares the pointers, not the characters, which the EXPECT_STREQ lines cover.
    EXPECT_NE(first.bstrVal, second.bstrVal);  // each read hands out its own string
    EXPECT_STREQ(first.bstrVal, "0xcc0000");
    // Cleared before the second string is read, so that a buffer shared between the two results
    // would show.
    VariantClear(&first);
    EXPECT_STREQ(second.bstrVal, "0xcc0000");
    VariantClear(&second);

    // Any non-zero number counts as true, and the read must give VARIANT_TRUE rather than the 7
    // that was put.
    control.Set("UseWebStyleProperties", I4(7));
    VARIANT flag;
    VariantInit(&flag);
    ASSERT_EQ(control.GetResult("UseWebStyleProperties", &flag), S_OK);
    EXPECT_EQ(flag.vt, VT_BOOL);
    EXPECT_EQ(flag.boolVal, VARIANT_TRUE);
    // Starts before EndOL, which both writes its tag and returns a boolean; the two are checked
    // from the same call.
    StdoutCapture out;
    VARIANT ol;
    VariantInit(&ol);
    ASSERT_EQ(control.Call("EndOL", {}, &ol), S_OK);
    EXPECT_EQ(ol.vt, VT_BOOL);
    EXPECT_EQ(ol.boolVal, VARIANT_TRUE);
    EXPECT_EQ(out.Take(), "</OL>");
}

}  // namespace
