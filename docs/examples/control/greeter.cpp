// greeter: a CGI program hosting the Zefa control through the forms run time,
// as the sample program Kovo does.  The form below holds one control, Zefa1,
// with its stored state (the colors of its web styling); the form's Load
// handler reads the field "name" and writes the page through the control's
// members, each called by name.
#include <cstdio>
#include <string>

#include <zefa/control/ZefaIds.h>
#include <zefa/platform/forms/CDispatchDriver.h>
#include <zefa/platform/forms/CForm.h>

namespace {

// The stored state, as a form file holds it.  A color is six hexadecimal
// digits in the order blue, green, red: "3300ff" is the red FF0033.
constexpr char kForm[] = R"(Begin Form Greeter
   Begin ZefaLib.Zefa Zefa1
      WebStandardTextColor = "000000"
      WebBoldTextColor = "3300ff"
      WebBackgroundColor = "ffffff"
      UseWebStyleProperties = True
   End
End
)";

// The control class the form uses, and the module file that holds it: found
// beside this program (or in ../lib/zefa/, or through the registry).
constexpr FormClassInfo kClasses[] = {{kZefaClassName, CLSID_Zefa, kZefaModuleFile}};

// Every member call ends here: the first failure is reported, and the
// program then exits non-zero.
bool Check(HRESULT hr, const char* member, bool* failed) {
    if (SUCCEEDED(hr)) return true;
    if (!*failed) std::fprintf(stderr, "greeter: %s failed: %s\n", member, FormatHResult(hr).c_str());
    *failed = true;
    return false;
}

void OnLoad(CForm& form, void* context) {
    bool* failed = static_cast<bool*>(context);
    CDispatchDriver zefa1(form.Control("Zefa1"));
    std::string name;
    Check(zefa1.Call("Init"), "Init", failed);  // reads the request
    Check(zefa1.CallForText("GetValByName", "name", &name), "GetValByName", failed);
    if (name.empty()) name = "stranger";
    // The control writes texts as they are: escape the client's.
    std::string safe;
    for (char c : name)
        safe += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);

    const char* plain[] = {"mimeHTML", "StartHTML", "StartHead"};
    for (const char* member : plain) Check(zefa1.Call(member), member, failed);
    Check(zefa1.Call("DoTitle", "greeter"), "DoTitle", failed);
    Check(zefa1.Call("EndHead"), "EndHead", failed);
    Check(zefa1.Call("StartBody"), "StartBody", failed);  // with the stored colors
    Check(zefa1.Call("DoTag", "H1", "Greetings"), "DoTag", failed);
    Check(zefa1.PutText("HTMLOut", "Hello,"), "HTMLOut", failed);
    Check(zefa1.Call("DoBold", safe.c_str()), "DoBold", failed);  // in the bold color
    Check(zefa1.Call("EndBody"), "EndBody", failed);
    Check(zefa1.Call("EndHtml"), "EndHtml", failed);
    form.Unload();
}

}  // namespace

int main() {
    bool failed = false;
    std::string error;
    CForm form;
    if (!form.Load(kForm, kClasses, &OnLoad, &failed, &error)) {
        std::fprintf(stderr, "greeter: cannot load the form: %s\n", error.c_str());
        return 1;
    }
    return failed ? 1 : 0;
}
