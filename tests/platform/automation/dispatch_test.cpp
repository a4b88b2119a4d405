// The table-driven dispatch: binding, refusals before any handler runs,
// argument and result conversions, named arguments, type information.
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/automation/DispatchTable.h"

namespace {

// The constructor passes this identifier to the base class, which is how QueryInterface comes to
// answer for it; the type description carries it too.
constexpr IID IID_DSample = Guid("{5A3C1E00-0000-4000-8000-0000000000A1}");

// A dispatch object whose handlers record what they received.
class CSample : public CTableDispatch {
public:
    // The flag is optional. Only the lifetime test passes one, and it must outlive the object
    // because the destructor writes to it.
    explicit CSample(bool* destroyed = nullptr) : destroyed_(destroyed) { SetDispatchIID(IID_DSample); }
    ~CSample() override {
        if (destroyed_) *destroyed_ = true;
    }

    // Setters and methods log here in call order, so an empty list after a refused call shows that
    // no logging handler ran.
    std::vector<std::string> calls;
    std::string color = "red";
    int32_t count = 0;
    BOOL flag = FALSE;
    int16_t small = 0;
    bool textWasNull = false;
    // Neither 0, 1 nor -1, so a result passed on without conversion cannot be mistaken for
    // VARIANT_TRUE.
    BOOL sizeResult = 5;

    // Each call allocates a new string, which passes to the caller.
    BSTR GetColor() { return SysAllocString(color.c_str()); }
    void SetColor(const char* c) {
        calls.push_back("SetColor");
        // The null is recorded before the color is replaced, since "(absent)" alone could also
        // have been sent as a text.
        textWasNull = c == nullptr;
        color = c ? c : "(absent)";
    }
    int32_t GetCount() { return count; }
    void SetCount(int32_t n) {
        calls.push_back("SetCount");
        count = n;
    }
    BOOL GetFlag() { return flag; }
    void SetFlag(BOOL b) {
        calls.push_back("SetFlag");
        flag = b;
    }
    int16_t GetSmall() const { return small; }
    void SetSmall(int16_t s) {
        calls.push_back("SetSmall");
        small = s;
    }
    BOOL SetSize(int32_t width, int16_t height) {
        // Both values go into one entry, so a test can read conversion and placement together, as
        // in "SetSize 3 4".
        calls.push_back("SetSize " + std::to_string(width) + " " + std::to_string(height));
        return sizeResult;
    }
    BSTR Join(const char* first, const char* second) {
        calls.push_back("Join");
        // Null and empty stay distinguishable: a null first and an empty second text give
        // "<null>+".
        std::string s = std::string(first ? first : "<null>") + "+" + (second ? second : "<null>");
        return SysAllocString(s.c_str());
    }
    void Nothing() { calls.push_back("Nothing"); }
    void Fail() { throw std::runtime_error("handler failed"); }
    void AboutBox() { calls.push_back("AboutBox"); }

    // Each row ties an identifier and a name to handlers and declared types. Rows 2 and 5 share a
    // getter, but the null setter makes 5 read-only. The order of parameters matters: their
    // positions, 0 for width and 1 for height, are the identifiers used for named arguments. The
    // gaps between the numbers serve the tests of unknown identifiers.
    static constexpr MemberSpec kSpec[] = {
        DispProperty<&CSample::GetColor, &CSample::SetColor>(1, "Color", VT_BSTR, "a color"),
        DispProperty<&CSample::GetCount, &CSample::SetCount>(2, "Count", VT_I4),
        DispProperty<&CSample::GetFlag, &CSample::SetFlag>(3, "Flag", VT_BOOL),
        DispProperty<&CSample::GetSmall, &CSample::SetSmall>(4, "Small", VT_I2),
        DispProperty<&CSample::GetCount, nullptr>(5, "ReadOnlyCount", VT_I4),
        DispMethod<&CSample::SetSize>(10, "SetSize", VT_BOOL, {{"width", VT_I4}, {"height", VT_I2}}),
        DispMethod<&CSample::Join>(11, "Join", VT_BSTR, {{"First", VT_BSTR}, {"Second", VT_BSTR}}),
        DispMethod<&CSample::Nothing>(12, "Nothing", VT_VOID),
        DispMethod<&CSample::Fail>(13, "Fail", VT_VOID),
        DispMethod<&CSample::AboutBox>(DISPID_ABOUTBOX, "AboutBox", VT_VOID),
    };
    static constexpr auto& kMembers = MemberTable<kSpec>::members;
    static const TypeDesc kDesc;
    const TypeDesc& GetDispatchDesc() const override { return kDesc; }

private:
    bool* destroyed_;
};

// The null before Invoke is the place of the optional member index, which the index test at the
// end fills in for its own descriptions. Invoke is generated from the same kSpec as the members,
// so the two cannot drift apart.
constexpr TypeDesc CSample::kDesc{TypeKind::Dispatch,
                                  "_DSample",
                                  IID_DSample,
                                  "Sample interface",
                                  TYPEFLAG_HIDDEN,
                                  CSample::kMembers,
                                  {},
                                  nullptr,
                                  &MemberTable<CSample::kSpec>::Invoke};

// Builds DISPPARAMS the way a host does: arguments given in call order are
// stored last first; named ones come first in the array.
class Args {
public:
    // The variant now belongs to Args, which clears it in its destructor, so the caller must not
    // clear it too.
    Args& Add(VARIANT v) {
        positional_.push_back(v);
        return *this;
    }
    // Value and identifier are appended together, so both lists keep the same order and length.
    Args& Named(DISPID id, VARIANT v) {
        named_.push_back(v);
        ids_.push_back(id);
        return *this;
    }
    // The array is rebuilt on each call, so one Args can serve several calls. The result points
    // into the vectors and holds until the next Add, Named or Params, or until the Args is gone.
    DISPPARAMS* Params() {
        all_.clear();
        for (const VARIANT& v : named_) all_.push_back(v);
        // Add(5) with Named(1, 6) gives the array {6, 5}, two arguments of which one is named.
        for (auto it = positional_.rbegin(); it != positional_.rend(); ++it) all_.push_back(*it);
        params_ = DISPPARAMS{all_.data(), ids_.data(), uint32_t(all_.size()), uint32_t(named_.size())};
        return &params_;
    }
    ~Args() {
        // Only the two source lists are cleared. The combined list holds plain copies of the same
        // string pointers, and clearing it as well would free them twice.
        for (VARIANT& v : positional_) VariantClear(&v);
        for (VARIANT& v : named_) VariantClear(&v);
    }

private:
    std::vector<VARIANT> positional_, named_, all_;
    std::vector<DISPID> ids_;
    DISPPARAMS params_{};
};

class Dispatch : public ::testing::Test {
protected:
    // The fixture gives up the one reference that came with new; the object deletes itself and
    // must not be deleted here.
    ~Dispatch() override { object->Release(); }

    HRESULT Call(DISPID id, uint16_t flags, Args& args, VARIANT* result = nullptr,
                 uint32_t* argError = nullptr) {
        return object->Invoke(id, flags, args.Params(), result, argError);
    }
    HRESULT Put(DISPID id, VARIANT value) {
        Args args;
        // A host marks the value of a property write with this special name, not with a parameter
        // position.
        args.Named(DISPID_PROPERTYPUT, value);
        return Call(id, DISPATCH_PROPERTYPUT, args);
    }
    VARIANT Get(DISPID id) {
        Args none;
        VARIANT result;
        // If the call fails, the caller still gets a valid, empty variant. EXPECT is used below
        // because ASSERT cannot leave a function that returns a value.
        VariantInit(&result);
        EXPECT_EQ(Call(id, DISPATCH_PROPERTYGET, none, &result), S_OK);
        return result;
    }

    CSample* object = new CSample;
};

}  // namespace

TEST_F(Dispatch, BindsNamesWithoutRegardToCase) {
    // The loop variable's address serves as an array of one name.
    for (const char* name : {"SetSize", "setsize", "SETSIZE", "sEtSiZe"}) {
        DISPID id = 0;
        EXPECT_EQ(object->GetIDsOfNames(&name, 1, &id), S_OK) << name;
        EXPECT_EQ(id, 10) << name;
    }
    const char* about = "aboutbox";
    DISPID id = 0;
    ASSERT_EQ(object->GetIDsOfNames(&about, 1, &id), S_OK);
    EXPECT_EQ(id, DISPID_ABOUTBOX);
}

TEST_F(Dispatch, BindsParameterNamesForNamedArguments) {
    // The first name is the member and the rest are its parameters. They may come in any order,
    // and each gets its position in the declaration: HEIGHT gives 1 and Width gives 0.
    const char* names[] = {"setsize", "HEIGHT", "Width"};
    DISPID ids[3] = {};
    ASSERT_EQ(object->GetIDsOfNames(names, 3, ids), S_OK);
    EXPECT_EQ(ids[0], 10);
    EXPECT_EQ(ids[1], 1);
    EXPECT_EQ(ids[2], 0);

    const char* wrong[] = {"SetSize", "width", "depth"};
    // One unknown parameter fails the call, yet the names that were found keep their identifiers
    // and only the unknown one is marked.
    ASSERT_EQ(object->GetIDsOfNames(wrong, 3, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 10);
    EXPECT_EQ(ids[1], 0);
    EXPECT_EQ(ids[2], DISPID_UNKNOWN);
}

TEST_F(Dispatch, RefusesUnknownNamesAndIdentifiers) {
    const char* names[] = {"SetSizes", "width"};
    // The start value 7 shows that both entries are overwritten. With the member unknown, "width"
    // has no parameter list to be found in, so it is unknown as well.
    DISPID ids[2] = {7, 7};
    EXPECT_EQ(object->GetIDsOfNames(names, 2, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], DISPID_UNKNOWN);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);

    // These fall before, between and after the table's identifiers; -553 lies right beside
    // DISPID_ABOUTBOX.
    for (DISPID id : {0, 6, 14, -1, -553}) {
        Args none;
        VARIANT result = VariantFromI4(99);
        EXPECT_EQ(Call(id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, none, &result), DISP_E_MEMBERNOTFOUND)
            << id;
        // The old 99 must be gone: the result is emptied even when the call is refused.
        EXPECT_EQ(result.vt, VT_EMPTY);
    }
    EXPECT_TRUE(object->calls.empty());
}

TEST_F(Dispatch, RefusesWrongArgumentCountsBeforeTheHandler) {
    Args one;
    // SetSize takes exactly two arguments, so one is too few and three are too many; neither is
    // filled up or cut off.
    one.Add(VariantFromI4(1));
    EXPECT_EQ(Call(10, DISPATCH_METHOD, one), DISP_E_BADPARAMCOUNT);
    Args three;
    three.Add(VariantFromI4(1)).Add(VariantFromI4(2)).Add(VariantFromI4(3));
    EXPECT_EQ(Call(10, DISPATCH_METHOD, three), DISP_E_BADPARAMCOUNT);
    Args extra;
    extra.Add(VariantFromI4(1));
    EXPECT_EQ(Call(12, DISPATCH_METHOD, extra), DISP_E_BADPARAMCOUNT);
    // A read of a plain property takes no argument, and a write takes exactly one.
    Args getWithArgument;
    getWithArgument.Add(VariantFromI4(1));
    EXPECT_EQ(Call(2, DISPATCH_PROPERTYGET, getWithArgument), DISP_E_BADPARAMCOUNT);
    Args putTwo;
    putTwo.Add(VariantFromI4(1)).Add(VariantFromI4(2));
    EXPECT_EQ(Call(2, DISPATCH_PROPERTYPUT, putTwo), DISP_E_BADPARAMCOUNT);
    EXPECT_TRUE(object->calls.empty());
}

TEST_F(Dispatch, RefusesOutOfRangeAndNonNumericArgumentsBeforeTheHandler) {
    struct Refusal {
        // A function makes each value, since the Args it is added to takes ownership and clears
        // it.
        VARIANT (*height)();
        HRESULT hr;
    };
    const Refusal refusals[] = {
        {[] { return VariantFromI4(32768); }, DISP_E_OVERFLOW},
        {[] { return VariantFromI4(-40000); }, DISP_E_OVERFLOW},
        {[] { return VariantFromText("40000"); }, DISP_E_OVERFLOW},
        {[] { return VariantFromText("tall"); }, DISP_E_TYPEMISMATCH},
        {[] { return VariantNull(); }, DISP_E_TYPEMISMATCH},
    };
    for (const Refusal& r : refusals) {
        Args args;
        args.Add(VariantFromI4(1)).Add(r.height());
        // The start value 99 is no valid position here, so an index that was not written would
        // show.
        uint32_t argError = 99;
        EXPECT_EQ(Call(10, DISPATCH_METHOD, args, nullptr, &argError), r.hr);
        EXPECT_EQ(argError, 0u) << "the height is the last argument, first in the array";
    }
    Args badWidth;
    badWidth.Add(VariantFromText("wide")).Add(VariantFromI2(1));
    uint32_t argError = 99;
    EXPECT_EQ(Call(10, DISPATCH_METHOD, badWidth, nullptr, &argError), DISP_E_TYPEMISMATCH);
    // The index counts in the reversed array: width is the first argument in the call but sits at
    // 1, behind the height.
    EXPECT_EQ(argError, 1u);

    EXPECT_EQ(Put(4, VariantFromI4(70000)), DISP_E_OVERFLOW);
    EXPECT_EQ(Put(2, VariantFromText("many")), DISP_E_TYPEMISMATCH);
    EXPECT_TRUE(object->calls.empty());
}

TEST_F(Dispatch, ConvertsArgumentsToTheDeclaredTypes) {
    Args args;
    // Blanks around the number are accepted, and -32768 is the lowest value the height's VT_I2 can
    // hold.
    args.Add(VariantFromText(" 640 ")).Add(VariantFromText("-32768"));
    VARIANT result;
    ASSERT_EQ(Call(10, DISPATCH_METHOD, args, &result), S_OK);
    ASSERT_EQ(object->calls.size(), 1u);
    EXPECT_EQ(object->calls[0], "SetSize 640 -32768");

    ASSERT_EQ(Put(2, VariantFromText("12")), S_OK);
    EXPECT_EQ(object->count, 12);
    // Conversion also goes from number to text: the property is declared as text, so 255 arrives
    // as "255".
    ASSERT_EQ(Put(1, VariantFromI4(255)), S_OK);
    EXPECT_EQ(object->color, "255");
    ASSERT_EQ(Put(3, VariantFromText("True")), S_OK);
    EXPECT_NE(object->flag, FALSE);
    ASSERT_EQ(Put(3, VariantFromI4(0)), S_OK);
    EXPECT_EQ(object->flag, FALSE);
}

// A NULL variant and a null string both arrive as a null pointer, while an empty text arrives as
// an empty one. VariantChangeType refuses NULL as text, so the dispatch has to handle that case
// itself.
TEST_F(Dispatch, NullStringsReachHandlersAsAbsentTexts) {
    ASSERT_EQ(Put(1, VariantNull()), S_OK);
    EXPECT_TRUE(object->textWasNull);
    ASSERT_EQ(Put(1, VariantFromText(nullptr)), S_OK);
    EXPECT_TRUE(object->textWasNull);
    ASSERT_EQ(Put(1, VariantFromText("")), S_OK);
    EXPECT_FALSE(object->textWasNull);
    EXPECT_EQ(object->color, "");

    Args args;
    args.Add(VariantNull()).Add(VariantFromText(""));
    VARIANT result;
    ASSERT_EQ(Call(11, DISPATCH_METHOD, args, &result), S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_STREQ(result.bstrVal, "<null>+");
    VariantClear(&result);
}

TEST_F(Dispatch, ConvertsResultsToTheDeclaredTypes) {
    VARIANT result;
    Args args;
    args.Add(VariantFromI4(1)).Add(VariantFromI2(2));
    // A handler may return any nonzero BOOL for true, but the host must see exactly VARIANT_TRUE,
    // so 5 has to become -1.
    object->sizeResult = 5;
    ASSERT_EQ(Call(10, DISPATCH_METHOD, args, &result), S_OK);
    EXPECT_EQ(result.vt, VT_BOOL);
    EXPECT_EQ(result.boolVal, VARIANT_TRUE);
    object->sizeResult = 0;
    ASSERT_EQ(Call(10, DISPATCH_METHOD, args, &result), S_OK);
    EXPECT_EQ(result.vt, VT_BOOL);
    EXPECT_EQ(result.boolVal, VARIANT_FALSE);

    // The same holds for property reads: 2 must come out as VARIANT_TRUE.
    object->flag = 2;
    VARIANT flag = Get(3);
    EXPECT_EQ(flag.vt, VT_BOOL);
    EXPECT_EQ(flag.boolVal, VARIANT_TRUE);

    object->count = -5;
    VARIANT count = Get(2);
    EXPECT_EQ(count.vt, VT_I4);
    EXPECT_EQ(count.lVal, -5);

    object->small = -3;
    VARIANT small = Get(4);
    EXPECT_EQ(small.vt, VT_I2);
    EXPECT_EQ(small.iVal, -3);

    // A text result is a new string the caller owns.
    VARIANT a = Get(1), b = Get(1);
    ASSERT_EQ(a.vt, VT_BSTR);
    EXPECT_STREQ(a.bstrVal, "red");
    // Two reads give two allocations, so each has to be cleared on its own.
    EXPECT_NE(a.bstrVal, b.bstrVal);
    VariantClear(&a);
    VariantClear(&b);

    Args none;
    // A method without a result must still overwrite the old number, or the host would take it for
    // the answer.
    result = VariantFromI4(1);
    ASSERT_EQ(Call(12, DISPATCH_METHOD, none, &result), S_OK);
    EXPECT_EQ(result.vt, VT_EMPTY);
    // The result may be dropped: nothing leaks.
    ASSERT_EQ(Call(1, DISPATCH_PROPERTYGET, none, nullptr), S_OK);
}

TEST_F(Dispatch, PlacesNamedArgumentsByParameterPosition) {
    {
        Args args;  // SetSize(width := 3, height := 4), given height first
        // The array holds 4 and then 3 under the names 1 and 0. Each value goes to the position
        // its name gives, whatever the order, so the handler gets 3 and 4.
        args.Named(1, VariantFromI2(4)).Named(0, VariantFromI4(3));
        ASSERT_EQ(Call(10, DISPATCH_METHOD, args), S_OK);
    }
    {
        Args args;  // SetSize 5, height := 6
        // The array is {6, 5}. The named 6 goes to position 1 and the positional 5 fills position
        // 0.
        args.Add(VariantFromI4(5)).Named(1, VariantFromI2(6));
        ASSERT_EQ(Call(10, DISPATCH_METHOD, args), S_OK);
    }
    ASSERT_EQ(object->calls.size(), 2u);
    EXPECT_EQ(object->calls[0], "SetSize 3 4");
    EXPECT_EQ(object->calls[1], "SetSize 5 6");
    object->calls.clear();

    uint32_t argError = 99;
    {
        Args args;  // no parameter 2
        // SetSize has parameters 0 and 1, so 2 is one past the end. The error index is 0 because
        // named arguments come first in the array.
        args.Add(VariantFromI4(5)).Named(2, VariantFromI2(6));
        EXPECT_EQ(Call(10, DISPATCH_METHOD, args, nullptr, &argError), DISP_E_PARAMNOTFOUND);
        EXPECT_EQ(argError, 0u);
    }
    {
        Args args;  // width both by position and by name
        // Two arguments match the count of two parameters, so this refusal comes from width being
        // filled twice.
        args.Add(VariantFromI4(5)).Named(0, VariantFromI2(6));
        EXPECT_EQ(Call(10, DISPATCH_METHOD, args), DISP_E_PARAMNOTFOUND);
    }
    {
        Args args;  // the same name twice
        // The count is right here too, but height would be filled twice and width not at all.
        args.Named(1, VariantFromI2(6)).Named(1, VariantFromI2(7));
        EXPECT_EQ(Call(10, DISPATCH_METHOD, args), DISP_E_PARAMNOTFOUND);
    }
    {
        Args args;  // a put whose value is not named DISPID_PROPERTYPUT
        // The count of one is right for a write, but the name 0 is not the one a written value
        // must carry.
        args.Named(0, VariantFromI4(1));
        EXPECT_EQ(Call(2, DISPATCH_PROPERTYPUT, args), DISP_E_PARAMNOTFOUND);
    }
    // The list was cleared after the two good calls, so it now stands for the refused ones alone.
    EXPECT_TRUE(object->calls.empty());
}

TEST_F(Dispatch, MatchesTheKindOfCall) {
    Args none;
    VARIANT result;
    // A host that cannot tell a method from a property read passes both flags.
    ASSERT_EQ(Call(2, DISPATCH_METHOD | DISPATCH_PROPERTYGET, none, &result), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    ASSERT_EQ(Call(12, DISPATCH_METHOD | DISPATCH_PROPERTYGET, none, &result), S_OK);
    ASSERT_EQ(Call(DISPID_ABOUTBOX, DISPATCH_METHOD, none, &result), S_OK);
    // The read of Count is missing from the list because its getter logs nothing.
    EXPECT_EQ(object->calls, (std::vector<std::string>{"Nothing", "AboutBox"}));

    EXPECT_EQ(Put(12, VariantFromI4(1)), DISP_E_MEMBERNOTFOUND);  // a method is not written
    EXPECT_EQ(Put(5, VariantFromI4(1)), DISP_E_MEMBERNOTFOUND);   // a read-only property
    // Without any flag no kind of call matches, although the property exists.
    EXPECT_EQ(Call(2, 0, none, &result), DISP_E_MEMBERNOTFOUND);

    // A positional put is accepted too.
    Args value;
    value.Add(VariantFromI4(9));
    ASSERT_EQ(Call(2, DISPATCH_PROPERTYPUT, value), S_OK);
    EXPECT_EQ(object->count, 9);
}

// The exception must not cross the Invoke boundary, where a host expects a result code, so it is
// turned into E_FAIL.
TEST_F(Dispatch, AHandlerThatThrowsIsReportedNotPropagated) {
    Args none;
    EXPECT_EQ(Call(13, DISPATCH_METHOD, none), E_FAIL);
}

TEST_F(Dispatch, DescribesItselfThroughTypeInformation) {
    uint32_t count = 0;
    ASSERT_EQ(object->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    ITypeInfo* info = nullptr;
    // There is a single description, so 0 is the only valid index.
    EXPECT_EQ(object->GetTypeInfo(1, &info), E_INVALIDARG);
    ASSERT_EQ(object->GetTypeInfo(0, &info), S_OK);
    ASSERT_NE(info, nullptr);
    const TypeDesc* desc = info->GetTypeDesc();
    ASSERT_NE(desc, nullptr);
    EXPECT_STREQ(desc->name, "_DSample");
    EXPECT_EQ(desc->flags, TYPEFLAG_HIDDEN);
    // One entry for each row of kSpec; a row added there changes this number.
    ASSERT_EQ(desc->members.size(), 10u);
    const MemberDesc* join = FindMemberByName(*desc, "JOIN");
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->kind, MemberKind::Method);
    EXPECT_EQ(join->type, VT_BSTR);
    ASSERT_EQ(join->paramCount, 2);
    EXPECT_STREQ(join->Params()[1].name, "Second");
    // The parameter lookup ignores case like the member lookup and returns the position, not the
    // descriptor.
    EXPECT_EQ(FindParamByName(*join, "second"), 1);
    EXPECT_STREQ(VarTypeName(join->Params()[0].type), "BSTR");
    EXPECT_STREQ(FindMemberById(*desc, 1)->help, "a color");
    // The object was not built from a type library, so there is none to report.
    EXPECT_EQ(info->GetTypeLibDesc(), nullptr);
    // The count reaches 0, so the caller held the only reference to the information object.
    EXPECT_EQ(info->Release(), 0u);
}

TEST(DispatchObject, AnswersItsInterfacesAndDiesWithItsLastReference) {
    bool destroyed = false;
    auto* object = new CSample(&destroyed);
    void* p = nullptr;
    ASSERT_EQ(object->QueryInterface(IID_IDispatch, &p), S_OK);
    EXPECT_EQ(p, static_cast<IDispatch*>(object));
    ASSERT_EQ(object->QueryInterface(IID_DSample, &p), S_OK);
    ASSERT_EQ(object->QueryInterface(IID_IUnknown, &p), S_OK);
    // A refused query must set the pointer to null and add no reference.
    EXPECT_EQ(object->QueryInterface(Guid("{5A3C1E00-0000-4000-8000-0000000000FF}"), &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
    // One reference from new and three from the successful queries make four, so the releases
    // count 3, 2, 1, 0.
    EXPECT_EQ(object->Release(), 3u);
    EXPECT_EQ(object->Release(), 2u);
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_TRUE(destroyed);
}

// Names that sort differently with and without case folding ('[' to '`' lie
// between 'Z' and 'a'), names equal but for case and a repeated identifier
// (the walk finds the first of each), identifiers out of order.
constexpr MemberSpec kTrickySpec[] = {
    DispProperty<nullptr, nullptr>(7, "Zeta", VT_I4),
    DispProperty<nullptr, nullptr>(DISPID_ABOUTBOX, "alpha", VT_I4),
    DispProperty<nullptr, nullptr>(3, "ALPHA2", VT_I4),
    DispProperty<nullptr, nullptr>(100, "a_b", VT_I4),
    DispProperty<nullptr, nullptr>(-1, "A[", VT_I4),
    DispProperty<nullptr, nullptr>(0, "Ab", VT_I4),
    DispProperty<nullptr, nullptr>(3, "az", VT_I4),
    DispProperty<nullptr, nullptr>(8, "Beta", VT_I4),
    DispProperty<nullptr, nullptr>(9, "beta", VT_I4),
    DispProperty<nullptr, nullptr>(2, "A`", VT_I4),
};
// The rows have no handlers because this table is only searched, never invoked.
constexpr auto& kTricky = MemberTable<kTrickySpec>::members;

// The index is a faster route to the same answer, so it is compared with the plain walk over the
// table, for names and identifiers that exist and for ones that nearly do.
TEST(MemberIndex, FindsWhatTheWalkFinds) {
    struct Table {
        std::span<const MemberDesc> members;
        const MemberIndex* index;
    } tables[] = {
        {CSample::kMembers, &MemberIndexOf<CSample::kMembers>::index},
        {kTricky, &MemberIndexOf<kTricky>::index},
    };
    for (const Table& t : tables) {
        // Without an index the lookup walks the members in order, which makes this description the
        // reference; the next differs from it only in having one.
        const TypeDesc walked{TypeKind::Dispatch, "_D", IID_DSample, nullptr, 0, t.members, {}};
        const TypeDesc indexed{TypeKind::Dispatch, "_D", IID_DSample, nullptr, 0, t.members, {}, t.index};
        // These lie at the edges of the letter ranges, where folding case changes the sort order,
        // and "\x80" is negative where char is signed.
        std::vector<std::string> names = {"", "a", "A", "z", "_", "[", "`", "{", "~", "\x80", "Unknown"};
        for (const MemberDesc& m : t.members) {
            std::string n = m.name, upper = n, lower = n, swapped = n;
            for (std::size_t i = 0; i < n.size(); ++i) {
                // The cast is needed because toupper is undefined for negative values other than
                // EOF.
                upper[i] = char(std::toupper(static_cast<unsigned char>(n[i])));
                lower[i] = char(std::tolower(static_cast<unsigned char>(n[i])));
                // Even positions are lower case and odd ones upper, so "Zeta" becomes "zEtA".
                swapped[i] = i % 2 ? upper[i] : lower[i];
            }
            // Each name is also tried with one more character, which must not match the shorter
            // entry.
            names.insert(names.end(), {n, upper, lower, swapped, n + "x", n + "_", n + "\x7f"});
            // Proper prefixes, such as "Z", "Ze" and "Zet", test that a partial match is not taken
            // for a hit.
            for (std::size_t k = 1; k < n.size(); ++k) names.push_back(n.substr(0, k));
        }
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            // The pointers are compared, so for repeated names both lookups must find the very
            // same row, or both none.
            EXPECT_EQ(FindMemberByName(indexed, name.c_str()), FindMemberByName(walked, name.c_str()));
        }
        EXPECT_EQ(FindMemberByName(indexed, nullptr), nullptr);
        // The list takes in both ends of the integer range, the neighbours of -552 and 100, and
        // the gaps of both tables.
        for (DISPID id : {INT32_MIN, -553, -552, -551, -2, -1, 0,  1,  2,   3,   4,
                          5,         6,    8,    9,    10, 13, 14, 99, 100, 101, INT32_MAX}) {
            SCOPED_TRACE(id);
            EXPECT_EQ(FindMemberById(indexed, id), FindMemberById(walked, id));
        }
    }
    // The repeats, spelled out: the first in the table wins.
    const TypeDesc tricky{
        TypeKind::Dispatch, "_D", IID_DSample, nullptr, 0, kTricky, {}, &MemberIndexOf<kTricky>::index};
    // "Beta" at 7 and "beta" at 8 are equal without case, so the earlier row is found. In the same
    // way identifier 3 gives row 2 and not row 6.
    EXPECT_EQ(FindMemberByName(tricky, "BETA"), &kTricky[7]);
    EXPECT_EQ(FindMemberById(tricky, 3), &kTricky[2]);
    EXPECT_EQ(FindMemberByName(tricky, "a_B"), &kTricky[3]);
}
