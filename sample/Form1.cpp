// Form1's Load handler: the validation page written through Zefa1, every
// member reached by name through the control's dispatch interface.
#include "sample/Form1.h"

#include <cstdio>
#include <string>

#include "control/ZefaIds.h"
#include "platform/forms/CDispatchDriver.h"

namespace {

// The control class Kovo was built against.
constexpr FormClassInfo kClasses[] = {{kZefaClassName, CLSID_Zefa, kZefaModuleFile}};

// The members the handler calls, each bound to its identifier once, on its
// first call: a name is looked up by the control once per run, not per call.
enum Member {
    kInit,
    kGetValByName,
    kMimeHTML,
    kStartHTML,
    kStartHead,
    kDoTitle,
    kEndHead,
    kStartBody,
    kStartCentered,
    kDoTag,
    kEndCentered,
    kHTMLOut,
    kDoBold,
    kDoItalic,
    kHRule,
    kDoUnderlined,
    kDoBI,
    kDoBU,
    kDoIU,
    kDoBIU,
    kDoBreak,
    kUseWebStyleProperties,
    kEndBody,
    kEndHtml,
    kMemberCount
};
constexpr const char* kMemberNames[kMemberCount] = {
    "Init",          "GetValByName",
    "mimeHTML",      "StartHTML",
    "StartHead",     "DoTitle",
    "EndHead",       "StartBody",
    "StartCentered", "DoTag",
    "EndCentered",   "HTMLOut",
    "DoBold",        "DoItalic",
    "HRule",         "DoUnderlined",
    "DoBI",          "DoBU",
    "DoIU",          "DoBIU",
    "DoBreak",       "UseWebStyleProperties",
    "EndBody",       "EndHtml",
};

// Zefa1 as the handler sees it: each call by name, and nothing more after
// the first one that fails, so the program ends where the failure came.
class Zefa1 {
public:
    explicit Zefa1(IDispatch* dispatch) : driver_(dispatch) {}

    void Call(Member m) {
        if (Bind(m)) Checked(m, driver_.Call(ids_[m]));
    }
    void Call(Member m, const char* text) {
        if (Bind(m)) Checked(m, driver_.Call(ids_[m], text, nullptr, 1));
    }
    void Call(Member m, const char* a, const char* b) {
        if (Bind(m)) Checked(m, driver_.Call(ids_[m], a, b, 2));
    }
    std::string CallForText(Member m, const char* text) {
        std::string result;
        if (Bind(m)) Checked(m, driver_.CallForText(ids_[m], text, &result));
        return result;
    }
    void Put(Member m, const char* text) {
        if (Bind(m)) Checked(m, driver_.PutText(ids_[m], text));
    }
    void Put(Member m, bool value) {
        if (Bind(m)) Checked(m, driver_.PutBool(ids_[m], value));
    }

    bool Failed() const { return failed_; }

private:
    bool Bind(Member m) {
        if (failed_) return false;
        if (bound_[m]) return true;
        bound_[m] = Checked(m, driver_.Lookup(kMemberNames[m], &ids_[m]));
        return bound_[m];
    }
    bool Checked(Member m, HRESULT hr) {
        if (SUCCEEDED(hr)) return true;
        failed_ = true;
        std::fprintf(stderr, "Kovo: Zefa1.%s failed: %s\n", kMemberNames[m], FormatHResult(hr).c_str());
        return false;
    }

    CDispatchDriver driver_;
    DISPID ids_[kMemberCount] = {};
    bool bound_[kMemberCount] = {};
    bool failed_ = false;
};

// The eight lines shown once with the styling and once without, each
// closed by a line break.
struct DemonstrationLine {
    bool isHtmlOut;  // HTMLOut set to the text, else the member called with it
    Member member;
    const char* text;
};
constexpr DemonstrationLine kDemonstration[] = {
    {true, kHTMLOut, "This is standard text"},
    {false, kDoItalic, "this is italic"},
    {false, kDoBold, "Bold Text"},
    {false, kDoUnderlined, "Underlined text"},
    {false, kDoBI, "BI"},
    {false, kDoBU, "BU"},
    {false, kDoIU, "IU"},
    {false, kDoBIU, "BIU"},
};

void DemonstrationBlock(Zefa1& z) {
    for (const DemonstrationLine& line : kDemonstration) {
        if (line.isHtmlOut)
            z.Put(line.member, line.text);
        else
            z.Call(line.member, line.text);
        z.Call(kDoBreak);
    }
}

}  // namespace

void Form1Load(CForm& form, void* context) {
    bool* failed = static_cast<bool*>(context);
    Zefa1 z(form.Control("Zefa1"));
    z.Call(kInit);
    z.Call(kInit);
    // Compared byte for byte, case-sensitive, no trimming.
    const bool validated = z.CallForText(kGetValByName, "LNAME") == "Groucho";
    z.Call(kMimeHTML);
    z.Call(kStartHTML);
    z.Call(kStartHead);
    z.Call(kDoTitle, "This is a test title");
    z.Call(kEndHead);
    z.Call(kStartBody);
    z.Call(kStartCentered);
    z.Call(kDoTag, "h2", "Validation Results:");
    z.Call(kEndCentered);
    z.Put(kHTMLOut, "Your name has ");
    if (!validated) z.Call(kDoBold, "not ");
    z.Put(kHTMLOut, "been validated ");
    z.Call(kDoItalic, "successfully.");
    z.Call(kHRule);
    z.Call(kHRule);
    z.Call(kStartCentered);
    z.Call(kDoTag, "H2", "And now for a demo of the Daz Adave Rudivuz!");
    z.Call(kEndCentered);
    z.Call(kHRule);
    z.Call(kDoTag, "H4", "Gallery ON!");
    DemonstrationBlock(z);
    z.Call(kHRule);
    z.Call(kDoTag, "H4", "Gallery OFF.");
    z.Put(kUseWebStyleProperties, false);
    DemonstrationBlock(z);
    z.Call(kHRule);
    z.Call(kEndBody);
    z.Call(kEndHtml);
    *failed = z.Failed();
    form.Unload();
}

std::span<const FormClassInfo> Form1Classes() { return kClasses; }
