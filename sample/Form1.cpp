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

// Zefa1 as the handler sees it: each call by name, and nothing more after
// the first one that fails, so the program ends where the failure came.
class Zefa1 {
public:
    explicit Zefa1(IDispatch* dispatch) : driver_(dispatch) {}

    void Call(const char* member) { Check(member, failed_ ? S_OK : driver_.Call(member)); }
    void Call(const char* member, const char* text) { Check(member, failed_ ? S_OK : driver_.Call(member, text)); }
    void Call(const char* member, const char* a, const char* b)
    {
        Check(member, failed_ ? S_OK : driver_.Call(member, a, b));
    }
    std::string CallForText(const char* member, const char* text)
    {
        std::string result;
        if (!failed_) Check(member, driver_.CallForText(member, text, &result));
        return result;
    }
    void Put(const char* member, const char* text) { Check(member, failed_ ? S_OK : driver_.PutText(member, text)); }
    void Put(const char* member, bool value) { Check(member, failed_ ? S_OK : driver_.PutBool(member, value)); }

    bool Failed() const { return failed_; }

private:
    void Check(const char* member, HRESULT hr)
    {
        if (failed_ || SUCCEEDED(hr)) return;
        failed_ = true;
        std::fprintf(stderr, "Kovo: Zefa1.%s failed: %s\n", member, FormatHResult(hr).c_str());
    }

    CDispatchDriver driver_;
    bool failed_ = false;
};

// The eight lines shown once with the styling and once without, each
// closed by a line break.
struct DemonstrationLine {
    bool isHtmlOut;  // HTMLOut set to the text, else the member called with it
    const char* member;
    const char* text;
};
constexpr DemonstrationLine kDemonstration[] = {
    {true, "HTMLOut", "This is standard text"},
    {false, "DoItalic", "this is italic"},
    {false, "DoBold", "Bold Text"},
    {false, "DoUnderlined", "Underlined text"},
    {false, "DoBI", "BI"},
    {false, "DoBU", "BU"},
    {false, "DoIU", "IU"},
    {false, "DoBIU", "BIU"},
};

void DemonstrationBlock(Zefa1& z)
{
    for (const DemonstrationLine& line : kDemonstration) {
        if (line.isHtmlOut)
            z.Put(line.member, line.text);
        else
            z.Call(line.member, line.text);
        z.Call("DoBreak");
    }
}

}  // namespace

void Form1Load(CForm& form, void* context)
{
    bool* failed = static_cast<bool*>(context);
    Zefa1 z(form.Control("Zefa1"));
    z.Call("Init");
    z.Call("Init");
    // Compared byte for byte, case-sensitive, no trimming.
    const bool validated = z.CallForText("GetValByName", "LNAME") == "Groucho";
    z.Call("mimeHTML");
    z.Call("StartHTML");
    z.Call("StartHead");
    z.Call("DoTitle", "This is a test title");
    z.Call("EndHead");
    z.Call("StartBody");
    z.Call("StartCentered");
    z.Call("DoTag", "h2", "Validation Results:");
    z.Call("EndCentered");
    z.Put("HTMLOut", "Your name has ");
    if (!validated) z.Call("DoBold", "not ");
    z.Put("HTMLOut", "been validated ");
    z.Call("DoItalic", "successfully.");
    z.Call("HRule");
    z.Call("HRule");
    z.Call("StartCentered");
    z.Call("DoTag", "H2", "And now for a demo of the Daz Adave Rudivuz!");
    z.Call("EndCentered");
    z.Call("HRule");
    z.Call("DoTag", "H4", "Gallery ON!");
    DemonstrationBlock(z);
    z.Call("HRule");
    z.Call("DoTag", "H4", "Gallery OFF.");
    z.Put("UseWebStyleProperties", false);
    DemonstrationBlock(z);
    z.Call("HRule");
    z.Call("EndBody");
    z.Call("EndHtml");
    *failed = z.Failed();
    form.Unload();
}

std::span<const FormClassInfo> Form1Classes() { return kClasses; }
