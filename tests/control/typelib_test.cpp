// The type library text control/ZefaLib.odl and the member table the module
// dispatches with describe the same library, member for member; and the
// interface has the shape hosts rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "control/ZefaIds.h"
#include "platform/automation/TypeInfo.h"
#include "tests/support/ZefaTestHost.h"

namespace {

// Reads the type library text into plain records and compares them, field by field, with the
// description that a live control hands out through GetTypeInfo. ParseOdl does the reading with
// regular expressions; the TypeLibrary fixture runs it before each of its tests and keeps the
// result beside the control's own library description. Entries are matched by position, so text
// and tables must list types and members in the same order. The Dispatch tests leave the text
// aside and drive the control itself: names to identifiers, refused calls and named arguments.
struct OdlMember {
    DISPID id;
    MemberKind kind;
    std::string name;
    VARTYPE type;
    std::vector<std::pair<VARTYPE, std::string>> params;
};

// One record serves all three keywords: members is filled only for a dispinterface and interfaces
// only for a coclass. An attribute missing from the text leaves its string empty or its flag out
// of the set.
struct OdlType {
    std::string keyword;  // library, dispinterface, coclass
    std::string name;
    std::string uuid;
    std::string help;
    std::string version;
    std::set<std::string> flags;
    std::vector<OdlMember> members;
    std::vector<std::pair<std::string, std::set<std::string>>> interfaces;  // coclass: name, attributes
};

// An unknown word fails the running test but does not stop it; VT_EMPTY is returned so that the
// rest of the text is still read.
VARTYPE VarTypeOf(const std::string& word) {
    static const std::map<std::string, VARTYPE> types = {
        {"BSTR", VT_BSTR}, {"short", VT_I2}, {"long", VT_I4}, {"boolean", VT_BOOL}, {"void", VT_VOID}};
    auto it = types.find(word);
    EXPECT_NE(it, types.end()) << "unknown type " << word;
    return it == types.end() ? VT_EMPTY : it->second;
}

std::string Trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r\n");
    auto e = s.find_last_not_of(" \t\r\n");
    // For blank input both searches give npos, so b is tested before any length is worked out. For
    // "  id " b is 2 and e is 3, which gives two characters.
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Being a set, the result ignores order and repeats: "default, source" and "source,default"
// compare alike. An empty list gives an empty set.
std::set<std::string> Words(const std::string& list) {
    std::set<std::string> words;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');) words.insert(Trim(item));
    return words;
}

// The body between the braces that follow position `from`.
std::string Body(const std::string& text, std::size_t from) {
    // Without an opening brace this is npos, the loop never starts and the result is empty, the
    // same as for a brace that is never closed.
    std::size_t open = text.find('{', from);
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == '{') ++depth;
        // Only the brace that brings the depth back to zero ends the body, so nested pairs stay
        // inside: "{a{b}c}" gives "a{b}c".
        if (text[i] == '}' && --depth == 0) return text.substr(open + 1, i - open - 1);
    }
    return std::string();
}

std::vector<OdlType> ParseOdl(const std::string& source) {
    // Comments go first, so that brackets, braces or declarations inside them cannot match the
    // patterns below.
    std::string text = std::regex_replace(source, std::regex("//[^\n]*"), "");
    std::vector<OdlType> types;
    // The brace is only looked ahead at, so it stays outside the match and Body can still find it
    // from the end of the match. Requiring it also skips the references inside a coclass, which
    // end in a semicolon. The search resumes right after each header, not after its body, so the
    // library comes out first and the types nested in it follow in text order.
    std::regex declaration(R"(\[([^\]]*)\]\s*(library|dispinterface|coclass)\s+(\w+)(?=\s*\{))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), declaration); it != std::sregex_iterator();
         ++it) {
        OdlType t;
        std::string attributes = (*it)[1];
        t.keyword = (*it)[2];
        t.name = (*it)[3];
        std::smatch m;
        if (std::regex_search(attributes, m, std::regex(R"(uuid\(([-0-9A-Fa-f]+)\))")))
            t.uuid = "{" + m[1].str() + "}";
        // The pattern itself contains a closing parenthesis followed by a quote, which would end a
        // plain raw string early; hence the delimiter "re".
        if (std::regex_search(attributes, m, std::regex(R"re(helpstring\("([^"]*)"\))re"))) t.help = m[1];
        if (std::regex_search(attributes, m, std::regex(R"(version\(([0-9.]+)\))"))) t.version = m[1];
        // The whole attribute text is searched, help string included. The word boundaries and the
        // case-sensitive match keep a word such as "Control" or "controls" there from setting the
        // "control" flag.
        for (const char* flag : {"hidden", "control", "noncreatable"})
            if (std::regex_search(attributes, std::regex(std::string("\\b") + flag + "\\b")))
                t.flags.insert(flag);
        std::size_t end = it->position(0) + it->length(0);
        if (t.keyword == "dispinterface") {
            std::string body = Body(text, end);
            // Whatever starts before this position is a property, the rest are methods. If the
            // label is absent this is npos and every member counts as a property.
            std::size_t split = body.find("methods:");
            // Group 4 is the parameter list with its parentheses and group 5 the text inside. Both
            // are needed: "()" and no parentheses at all leave group 5 empty, but only the first
            // matches group 4.
            std::regex member(R"(\[id\(([^)]+)\)\]\s*(\w+)\s+(\w+)\s*(\(([^)]*)\))?\s*;)");
            for (auto mi = std::sregex_iterator(body.begin(), body.end(), member);
                 mi != std::sregex_iterator(); ++mi) {
                OdlMember om;
                std::string id = (*mi)[1];
                // std::stoi throws on a name, so the one symbolic identifier is translated before
                // it. Another symbolic name in the text would need its own case here.
                om.id = id == "DISPID_ABOUTBOX" ? -552 : std::stoi(id);
                om.kind = static_cast<std::size_t>(mi->position(0)) < split ? MemberKind::Property
                                                                            : MemberKind::Method;
                om.type = VarTypeOf((*mi)[2]);
                om.name = (*mi)[3];
                std::string params = (*mi)[5];
                if (!Trim(params).empty()) {
                    std::stringstream in(params);
                    for (std::string item; std::getline(in, item, ',');) {
                        // The first word is the type and the second the name, so "BSTR htmlText"
                        // becomes VT_BSTR and "htmlText".
                        std::stringstream words(Trim(item));
                        std::string type, name;
                        words >> type >> name;
                        om.params.emplace_back(VarTypeOf(type), name);
                    }
                }
                // A property must be written without parentheses; even an empty pair fails here.
                EXPECT_TRUE(om.kind == MemberKind::Method || !(*mi)[4].matched) << om.name;
                t.members.push_back(om);
            }
        } else if (t.keyword == "coclass") {
            std::string body = Body(text, end);
            // The attributes in front of each reference are kept as a set, from which the coclass
            // comparison later picks "default" and "source".
            std::regex impl(R"(\[([^\]]*)\]\s*dispinterface\s+(\w+)\s*;)");
            for (auto ii = std::sregex_iterator(body.begin(), body.end(), impl); ii != std::sregex_iterator();
                 ++ii)
                t.interfaces.emplace_back((*ii)[2], Words((*ii)[1]));
        }
        types.push_back(t);
    }
    return types;
}

class TypeLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        odl = ParseOdl(ReadFile(std::string(ZEFA_SOURCE_DIR) + "/control/ZefaLib.odl"));
        // A fatal failure here skips the test body but not TearDown, which is why info starts as
        // null and is checked before its release.
        ASSERT_EQ(control.dispatch->GetTypeInfo(0, &info), S_OK);
        lib = info->GetTypeLibDesc();
        ASSERT_NE(lib, nullptr);
    }
    void TearDown() override {
        if (info != nullptr) info->Release();
    }
    ZefaControl control;
    ITypeInfo* info = nullptr;
    // Reached through info and not owned here, so it must not be used once info has been released.
    const TypeLibDesc* lib = nullptr;
    std::vector<OdlType> odl;
};

TEST_F(TypeLibrary, LibraryAndTypesAgreeWithTheText) {
    ASSERT_EQ(odl.size(), 4u);  // the library and its three types
    EXPECT_EQ(odl[0].keyword, "library");
    EXPECT_EQ(odl[0].name, lib->name);
    EXPECT_EQ(odl[0].uuid, GuidToText(lib->guid));
    EXPECT_EQ(odl[0].help, lib->help);
    // The text is compared as written: versions 1 and 0 give "1.0", so "1.00" in the text would
    // fail.
    EXPECT_EQ(odl[0].version, std::to_string(lib->majorVersion) + "." + std::to_string(lib->minorVersion));
    EXPECT_EQ(std::string(lib->name), "ZefaLib");
    EXPECT_EQ(std::string(lib->help), "Zefa OLE Control module");
    EXPECT_EQ(lib->majorVersion, 1);
    EXPECT_EQ(lib->minorVersion, 0);

    ASSERT_EQ(lib->types.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const TypeDesc& t = *lib->types[i];
        // Entry 0 is the library itself, so type i of the table stands at i + 1.
        const OdlType& o = odl[i + 1];
        EXPECT_EQ(o.name, t.name);
        EXPECT_EQ(o.keyword, t.kind == TypeKind::Dispatch ? "dispinterface" : "coclass");
        EXPECT_EQ(o.uuid, GuidToText(t.guid)) << t.name;
        // A null help pointer is compared as an empty string, which is what ParseOdl leaves for a
        // type without a helpstring.
        EXPECT_EQ(o.help, t.help ? t.help : "") << t.name;
        EXPECT_EQ(o.flags.count("hidden") == 1, (t.flags & TYPEFLAG_HIDDEN) != 0) << t.name;
        EXPECT_EQ(o.flags.count("control") == 1, (t.flags & TYPEFLAG_CONTROL) != 0) << t.name;
        if (t.kind == TypeKind::CoClass) {
            // The two sides state opposite things: the text names the exception, "noncreatable",
            // while the table carries a flag for the normal case.
            EXPECT_EQ(o.flags.count("noncreatable") == 0, (t.flags & TYPEFLAG_CREATABLE) != 0);
            ASSERT_EQ(o.interfaces.size(), t.interfaces.size());
            for (std::size_t k = 0; k < t.interfaces.size(); ++k) {
                EXPECT_EQ(o.interfaces[k].first, t.interfaces[k].type->name);
                EXPECT_EQ(o.interfaces[k].second.count("default") == 1,
                          (t.interfaces[k].flags & IMPLTYPEFLAG_DEFAULT) != 0);
                EXPECT_EQ(o.interfaces[k].second.count("source") == 1,
                          (t.interfaces[k].flags & IMPLTYPEFLAG_SOURCE) != 0);
            }
        }
    }
    // The order of the library: _DZefa, _DZefaEvents, Zefa.
    EXPECT_STREQ(lib->types[0]->name, "_DZefa");
    EXPECT_STREQ(lib->types[1]->name, "_DZefaEvents");
    EXPECT_STREQ(lib->types[2]->name, "Zefa");
    EXPECT_TRUE(lib->types[1]->members.empty());
    // Compared as a whole, so that an extra flag fails too.
    EXPECT_EQ(lib->types[2]->flags, TYPEFLAG_CREATABLE | TYPEFLAG_CONTROL);
    EXPECT_EQ(lib->types[0]->guid, IID_DZefa);
    EXPECT_EQ(lib->types[2]->guid, CLSID_Zefa);
}

TEST_F(TypeLibrary, MembersAgreeWithTheTextOneForOne) {
    const TypeDesc* dispatch = info->GetTypeDesc();
    // The same object is expected, not merely an equal one: the control dispatches with the very
    // description that the library lists first.
    ASSERT_EQ(dispatch, lib->types[0]);
    const std::vector<OdlMember>& text = odl[1].members;
    ASSERT_EQ(text.size(), dispatch->members.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const MemberDesc& m = dispatch->members[i];
        const OdlMember& o = text[i];
        SCOPED_TRACE(o.name);
        EXPECT_EQ(o.id, m.id);
        EXPECT_EQ(o.name, m.name);
        EXPECT_EQ(o.kind, m.kind);
        EXPECT_EQ(o.type, m.type);
        // Fatal on purpose, since the loop below indexes both parameter lists up to this count.
        ASSERT_EQ(static_cast<int>(o.params.size()), m.paramCount);
        for (int p = 0; p < m.paramCount; ++p) {
            EXPECT_EQ(o.params[p].first, m.Params()[p].type);
            EXPECT_EQ(o.params[p].second, m.Params()[p].name);
        }
        if (m.kind == MemberKind::Property) {
            EXPECT_TRUE(m.Has(DispRole::Get));  // every property reads and writes
            EXPECT_TRUE(m.Has(DispRole::Put));
        } else {
            EXPECT_TRUE(m.Has(DispRole::Call));
        }
    }
}

TEST_F(TypeLibrary, IdentifiersFollowTheInterfaceNumbering) {
    const TypeDesc* dispatch = info->GetTypeDesc();
    int properties = 0, methods = 0;
    std::set<DISPID> ids;
    for (const MemberDesc& m : dispatch->members) {
        ids.insert(m.id);
        if (m.kind == MemberKind::Property) {
            ++properties;
            EXPECT_TRUE(m.id >= 1 && m.id <= 41) << m.name;
        } else {
            ++methods;
            EXPECT_TRUE((m.id >= 42 && m.id <= 130) || m.id == DISPID_ABOUTBOX) << m.name;
        }
    }
    EXPECT_EQ(properties, 41);
    EXPECT_EQ(methods, 90);
    // With the ranges above this leaves no gaps: 1 to 41 holds 41 numbers, 42 to 130 holds 89, and
    // the About box adds one. That makes 131 possible identifiers, so 131 different ones use each
    // exactly once.
    EXPECT_EQ(ids.size(), 131u);
    // Automation reserves identifier 0 for a default member, and this interface has none.
    EXPECT_EQ(ids.count(0), 0u);
    EXPECT_EQ(ids.count(131), 0u);
    const MemberDesc* about = FindMemberById(*dispatch, -552);
    ASSERT_NE(about, nullptr);
    EXPECT_STREQ(about->name, "AboutBox");
    EXPECT_EQ(about->kind, MemberKind::Method);
    EXPECT_EQ(about->paramCount, 0);
    EXPECT_EQ(about->type, VT_VOID);
    // The text holds no event members either, and both agree on the one
    // parameter name that is spelled differently.
    EXPECT_TRUE(odl[2].members.empty());
    for (DISPID id : {51, 53}) {
        const MemberDesc* m = FindMemberById(*dispatch, id);
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->paramCount, 1);
        EXPECT_STREQ(m->Params()[0].name, "htnltext") << m->name;
    }
}

TEST(Dispatch, BindsTheExactNamesAndRefusesNonMembers) {
    ZefaControl control;
    const char* names[] = {"WebStylegallerySaveAs", "EndHtml", "StartHTML", "AboutBox", "DoDef"};
    const DISPID expected[] = {38, 76, 104, -552, 51};
    for (int i = 0; i < 5; ++i) {
        DISPID id = 0;
        EXPECT_EQ(control.dispatch->GetIDsOfNames(&names[i], 1, &id), S_OK) << names[i];
        EXPECT_EQ(id, expected[i]) << names[i];
    }
    // The parameter of DoDef is spelled "htnltext".
    const char* withParam[] = {"DoDef", "htnltext"};
    DISPID ids[2] = {};
    EXPECT_EQ(control.dispatch->GetIDsOfNames(withParam, 2, ids), S_OK);
    // The first name is looked up as a member and the following ones as its parameters, which are
    // numbered from 0.
    EXPECT_EQ(ids[1], 0);

    VARIANT result;
    VariantInit(&result);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // These are the numbers just outside the positive range 1 to 130. Both call kinds are allowed,
    // so the refusal cannot come from asking in the wrong way.
    for (DISPID missing : {0, 131}) {
        EXPECT_EQ(control.dispatch->Invoke(missing, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &none, &result,
                                           nullptr),
                  DISP_E_MEMBERNOTFOUND)
            << missing;
    }
    // The About box answers to its standard identifier and ends at once without a user.
    EXPECT_EQ(control.dispatch->Invoke(-552, DISPATCH_METHOD, &none, &result, nullptr), S_OK);
    EXPECT_EQ(result.vt, VT_EMPTY);
}

TEST(Dispatch, RefusesBadCallsBeforeAnyHandlerRuns) {
    ZefaControl control;
    EXPECT_EQ(control.Call("NoSuchMember"), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(control.Call("DoBold", {}), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(control.Call("SetCanvasSize", {I4(1)}), DISP_E_BADPARAMCOUNT);
    // A height beyond 16 bits cannot be passed; a width beyond them can.
    EXPECT_TRUE(control.CallBool("InitXBM"));
    // 40000 would fit an unsigned 16-bit number but exceeds 32767, the limit of VT_I2, so this
    // also shows that the height is signed.
    EXPECT_EQ(control.Call("SetCanvasSize", {I4(8), I4(40000)}), DISP_E_OVERFLOW);
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(control.Call("SetCanvasSize", {I4(70000), I4(2)}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_BOOL);
    // "x" cannot be converted to the number wanted here, which is reported as a wrong type and not
    // as an overflow.
    EXPECT_EQ(control.Call("StartParagraph", {Text("x")}), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(control.CallNamed("DoTag", {"", "NoSuchParam"}, {Text("b"), Text("x")}), DISP_E_PARAMNOTFOUND);
    // Names bind without regard to case, as automation hosts expect.
    EXPECT_EQ(control.Call("initxbm"), S_OK);
}

TEST(Dispatch, NamedArgumentsReachTheirParameters) {
    ZefaControl control;
    StdoutCapture out;
    EXPECT_EQ(control.CallNamed("DoTag", {"ATag", "htmlText"}, {Text("h2"), Text("Hi")}), S_OK);
    // The empty name leaves the first argument to its position: 2 arrives as the alignment and is
    // written as CENTER, while the text goes by name.
    EXPECT_EQ(control.CallNamed("DoParagraph", {"", "htmlText"}, {I2(2), Text("Yo")}), S_OK);
    // One capture collects both calls in the order they were made. The text is compared exactly,
    // down to the two spaces after P and the line feed before the closing tag.
    EXPECT_EQ(out.Take(), "<h2>Hi</h2><P  ALIGN = CENTER >Yo\n</P>");
}

}  // namespace
