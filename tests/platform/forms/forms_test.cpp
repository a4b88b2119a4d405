// The forms run time with the real control module: the controls of a form
// file created from their class, their stored state handed over through the
// property exchange, the Load event, their release on unload, where the
// module is found, and every way a form fails to load.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "control/ZefaIds.h"
#include "platform/automation/Variant.h"
#include "platform/forms/CDispatchDriver.h"
#include "platform/forms/CForm.h"
#include "platform/framework/IPersistStoredState.h"
#include "platform/registry/CRegistry.h"

namespace fs = std::filesystem;

namespace {

// Expected module paths are built by appending to this text and compared as strings, so CForm must
// report a directory as it was given to it.
const std::string kBin = ZEFA_BIN_DIR;
// Ties the class name written in a form file to the identifier asked of the module and to the
// module's file name. The failure cases below change one of the three at a time.
const FormClassInfo kZefa[] = {{kZefaClassName, CLSID_Zefa, "Zefa.so"}};

// The module beside the test programs, and no registry.
FormOptions Beside() {
    // Tests take these options and override one field. Where a field is set from a std::string,
    // that string stays in scope until the last Load that uses the options.
    FormOptions options;
    options.programDirectory = ZEFA_BIN_DIR;
    // A path that does not exist keeps the module lookup independent of any registry the test
    // machine may have.
    options.registryPath = "/nonexistent/zefa/registry";
    return options;
}

// The second class name is in lower case, so loading this text also shows that class names match
// without regard to case. Each control stores a property the other leaves out, which lets a test
// tell their states apart.
const char kTwoControls[] =
    "Begin Form Orders\n"
    "   Caption = \"Order form\"\n"
    "   Begin ZefaLib.Zefa Zefa1\n"
    "      WebBoldTextColor = \"ff0000\"\n"
    "   End\n"
    "   Begin zefalib.zefa Zefa2\n"
    "      WebBodyLeftMargin = 5\n"
    "   End\n"
    "End\n";

// Passed to RecordLoad through the untyped context pointer. The first three fields are a snapshot
// taken inside the Load event, while unload is an input: the test sets it to make the handler
// unload the form.
struct LoadLog {
    int calls = 0;
    bool loaded = false;
    size_t controls = 0;
    bool unload = false;
};

void RecordLoad(CForm& form, void* context) {
    auto* log = static_cast<LoadLog*>(context);
    ++log->calls;
    // The snapshot has to come before the optional Unload, which clears both the loaded state and
    // the controls.
    log->loaded = form.IsLoaded();
    log->controls = form.ControlCount();
    if (log->unload) form.Unload();
}

std::string TempDir() {
    // mkdtemp writes the final name over the X's, so the template must be a writable array and not
    // a string literal. The caller removes the directory.
    char tmpl[] = "/tmp/zefa-forms-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    // mkdtemp creates the directory with mode 0700. This lets other users read and enter it, while
    // writing stays with the owner.
    chmod(dir.c_str(), 0755);
    return dir;
}

// Reads a property by name through Automation, as a script would. Anything but a non-null string
// comes back as "?", so a wrong type shows up in the caller's comparison.
std::string GetText(IDispatch* control, const char* property) {
    CDispatchDriver driver(control);
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(driver.Get(property, &v), S_OK) << property;
    // The length comes from the BSTR's own prefix, so embedded null bytes survive. The text must
    // be copied here because VariantClear frees the BSTR.
    std::string text =
        v.vt == VT_BSTR && v.bstrVal ? std::string(v.bstrVal, SysStringByteLen(v.bstrVal)) : "?";
    VariantClear(&v);
    return text;
}

// Every value the control's exchange saves, as "Name=value" lines.
std::string SavedState(IDispatch* control) {
    IPersistStoredState* persist = nullptr;
    // A successful query adds a reference, which is given back as soon as Save has filled the
    // state. The state is then read without the interface.
    EXPECT_EQ(control->QueryInterface(IID_IPersistStoredState, reinterpret_cast<void**>(&persist)), S_OK);
    if (!persist) return "";
    StoredState state;
    EXPECT_EQ(persist->Save(state), S_OK);
    persist->Release();
    std::string out;
    StoredValue v;
    // At returns false once the index is past the last value, which ends the loop without a count.
    for (uint32_t i = 0; state.At(i, &v); ++i) {
        out += std::string(v.name) + "=";
        switch (v.kind) {
            // Quotes inside the text are not doubled here, unlike in a form file, so a value reads
            // exactly as the control holds it.
            case StoredKind::Text: out += "\"" + std::string(v.text, v.textLength) + "\""; break;
            case StoredKind::Integer: out += std::to_string(v.integer); break;
            case StoredKind::Boolean: out += v.boolean ? "True" : "False"; break;
        }
        out += "\n";
    }
    return out;
}

// The control's own values of a saved state: the framework's own (version,
// extent) come first and are left out.
std::string StyleValues(const std::string& saved) {
    // Without the marker the whole text is returned, so a failed comparison shows what was really
    // saved.
    size_t at = saved.find("OutputFile=");
    return at == std::string::npos ? saved : saved.substr(at);
}

}  // namespace

TEST(Forms, CreatesEveryControlFromItsClassAndRaisesLoadOnce) {
    LoadLog log;
    CForm form;
    std::string error;
    // The handler runs inside Load, so the log can be checked as soon as Load returns. The event
    // belongs to the form: two controls still give one call.
    ASSERT_TRUE(form.Load(kTwoControls, kZefa, &RecordLoad, &log, &error, Beside())) << error;
    EXPECT_EQ(log.calls, 1);
    EXPECT_TRUE(log.loaded);
    // Both controls must exist before the handler runs, since a handler may reach for any of them.
    EXPECT_EQ(log.controls, 2u);

    EXPECT_EQ(form.Name(), "Orders");
    EXPECT_EQ(form.Caption(), "Order form");
    ASSERT_EQ(form.ControlCount(), 2u);
    EXPECT_EQ(form.ControlName(0), "Zefa1");
    EXPECT_EQ(form.ControlName(1), "Zefa2");
    // Lookup by name ignores case and gives the same pointer as lookup by index.
    EXPECT_EQ(form.Control("ZEFA2"), form.ControlAt(1));
    EXPECT_NE(form.ControlAt(0), form.ControlAt(1));
    // An unknown name gives null, and so does the index just past the end: with two controls the
    // valid indexes are 0 and 1.
    EXPECT_EQ(form.Control("Zefa3"), nullptr);
    EXPECT_EQ(form.ControlAt(2), nullptr);
    // One module serves both controls.
    EXPECT_EQ(form.ControlModulePath(0), kBin + "/Zefa.so");
    EXPECT_EQ(form.ControlModulePath(1), form.ControlModulePath(0));
    // Each control is its own object with its own stored state.
    EXPECT_EQ(GetText(form.Control("Zefa1"), "WebBoldTextColor"), "ff0000");
    // Zefa2 stores no WebBoldTextColor and so gets the default. If the two controls shared their
    // state, this would read "ff0000".
    EXPECT_EQ(GetText(form.Control("Zefa2"), "WebBoldTextColor"), "0x000000");
}

TEST(Forms, StoredValuesReachTheControlAndMissingOnesTakeTheirDefaults) {
    // Within a quoted value a doubled quote stands for one, so the footer is read as foot
    // "1".html. The unknown name at the end must neither fail the load nor turn up in what the
    // control saves.
    const char text[] =
        "Begin Form Form1\n"
        "   Begin ZefaLib.Zefa Zefa1\n"
        "      WebItalicTextColor = \"0x00ff00\"\n"
        "      WebPageFooter = \"foot \"\"1\"\".html\"\n"
        "      WebBodyRightMargin = 12\n"
        // Not a number: refused, so the default stays.
        "      WebBodyLeftMargin = \"wide\"\n"
        "      UseWebStyleProperties = True\n"
        "      SomethingUnknown = 7\n"
        "   End\n"
        "End\n";
    CForm form;
    std::string error;
    ASSERT_TRUE(form.Load(text, kZefa, nullptr, nullptr, &error, Beside())) << error;
    // Comparing the whole text checks the order of the exchange as well as its values.
    // WebBodyRightMargin gives the stored 12, while WebBodyLeftMargin gives -1 because "wide" does
    // not convert. One refused value does not make Load fail.
    EXPECT_EQ(StyleValues(SavedState(form.Control("Zefa1"))),
              "OutputFile=\"\"\n"
              "WebStandardTextColor=\"0x000000\"\n"
              "WebBoldTextColor=\"0x000000\"\n"
              "WebItalicTextColor=\"0x00ff00\"\n"
              "WebUnderlinedTextColor=\"0x000000\"\n"
              "WebStandardLinkColor=\"0xcc0000\"\n"
              "WebActiveLinkColor=\"0xcc0000\"\n"
              "WebVisitedLinkColor=\"0xcc0000\"\n"
              "WebBackgroundColor=\"0xffffff\"\n"
              "WebBackgroundImage=\"\"\n"
              "WebBackgroundSound=\"\"\n"
              "WebPageHeader=\"\"\n"
              "WebPageFooter=\"foot \"1\".html\"\n"
              "WebBackgroundSoundLoop=-1\n"
              "WebBodyLeftMargin=-1\n"
              "WebBodyRightMargin=12\n"
              "UseWebStyleProperties=True\n");
}

TEST(Forms, UnloadReleasesEveryControlAndTheFormCanBeLoadedAgain) {
    CForm form;
    std::string error;
    ASSERT_TRUE(form.Load(kTwoControls, kZefa, nullptr, nullptr, &error, Beside())) << error;
    // With a reference of our own, the control outlives the form; the form
    // held exactly one, so ours is then the last.
    std::vector<IDispatch*> kept = {form.ControlAt(0), form.ControlAt(1)};
    // The references must be taken before Unload, which would otherwise destroy the controls and
    // leave these pointers dangling.
    for (IDispatch* d : kept) d->AddRef();
    form.Unload();
    EXPECT_FALSE(form.IsLoaded());
    EXPECT_EQ(form.ControlCount(), 0u);
    EXPECT_EQ(form.Control("Zefa1"), nullptr);
    // Release runs code that lives in the module, so the module has to stay mapped while a kept
    // control exists, even though the form is already unloaded.
    for (IDispatch* d : kept) EXPECT_EQ(d->Release(), 0u);

    // Loading again replaces whatever was loaded, and so does a destructor's
    // unload at the end of the scope.
    ASSERT_TRUE(form.Load(kTwoControls, kZefa, nullptr, nullptr, &error, Beside())) << error;
    IDispatch* first = form.ControlAt(0);
    first->AddRef();
    // There is no Unload in between: Load itself must let go of the earlier controls. The
    // reference kept in first proves it, because its Release below returns 0.
    ASSERT_TRUE(form.Load("Begin Form Other\n   Begin ZefaLib.Zefa Only\n   End\nEnd\n", kZefa, nullptr,
                          nullptr, &error, Beside()))
        << error;
    EXPECT_EQ(first->Release(), 0u);
    EXPECT_EQ(form.Name(), "Other");
    ASSERT_EQ(form.ControlCount(), 1u);
    EXPECT_EQ(form.ControlName(0), "Only");
    {
        CForm scoped;
        ASSERT_TRUE(scoped.Load(kTwoControls, kZefa, nullptr, nullptr, &error, Beside())) << error;
        first = scoped.ControlAt(0);
        // Taken inside the scope, so that the control is still alive when the form's destructor
        // has run.
        first->AddRef();
    }
    EXPECT_EQ(first->Release(), 0u);
}

// The handler empties the form while Load is still on the stack, so Load must not touch the
// controls after raising the event. It still reports success, because loading had finished by
// then.
TEST(Forms, TheLoadHandlerMayUnloadTheForm) {
    LoadLog log;
    log.unload = true;
    CForm form;
    std::string error;
    ASSERT_TRUE(form.Load(kTwoControls, kZefa, &RecordLoad, &log, &error, Beside())) << error;
    EXPECT_EQ(log.calls, 1);
    EXPECT_FALSE(form.IsLoaded());
    EXPECT_EQ(form.ControlCount(), 0u);
}

TEST(Forms, ATrustedRegistryComesBeforeTheProgramsFolder) {
    const std::string dir = TempDir();
    const std::string registered = dir + "/mod/Zefa.so";
    fs::create_directories(dir + "/mod");
    // The module now exists in two places, so the path a form reports shows which place was
    // preferred.
    fs::copy_file(kBin + "/Zefa.so", registered);
    const std::string registry = dir + "/registry";
    CRegistry reg;
    // COM keeps the path of an in-process module under this key, as the key's unnamed value, hence
    // the null name.
    reg.SetText("CLSID\\" + GuidToText(CLSID_Zefa) + "\\InprocServer32", nullptr, registered.c_str());
    ASSERT_TRUE(reg.Save(registry.c_str()));

    FormOptions options = Beside();
    options.registryPath = registry.c_str();
    // Each call builds a new form and destroys it before returning, so every lookup starts afresh
    // with the registry file as it then stands. An empty result means no control was created.
    auto moduleOf = [&]() {
        CForm form;
        std::string error;
        EXPECT_TRUE(form.Load(kTwoControls, kZefa, nullptr, nullptr, &error, options)) << error;
        return form.ControlCount() ? form.ControlModulePath(0) : std::string();
    };
    EXPECT_EQ(moduleOf(), registered);
    // Writable by others: what it names could be anybody's code.
    chmod(registry.c_str(), 0664);
    // Passing over the registry is not an error: moduleOf also expects Load to succeed, now with
    // the copy in the program's directory.
    EXPECT_EQ(moduleOf(), kBin + "/Zefa.so");
    // The mode is put back so that the next case fails on the relative path alone and not on the
    // permissions.
    chmod(registry.c_str(), 0644);
    // A relative module path is not followed either.
    reg.SetText("CLSID\\" + GuidToText(CLSID_Zefa) + "\\InprocServer32", nullptr, "mod/Zefa.so");
    ASSERT_TRUE(reg.Save(registry.c_str()));
    EXPECT_EQ(moduleOf(), kBin + "/Zefa.so");
    fs::remove_all(dir);
}

// The module is checked once, right before it is loaded: a candidate cut
// short beside the program is still passed by for the installed tree's, and
// the form's controls share the one module loaded.
TEST(Forms, ABrokenModuleBesideTheProgramIsPassedByForTheInstalledOne) {
    const std::string dir = TempDir();
    // The installed tree is looked for relative to the program's directory, as ../lib/zefa, so bin
    // and lib have to be siblings.
    fs::create_directories(dir + "/bin");
    fs::create_directories(dir + "/lib/zefa");
    fs::copy_file(kBin + "/Zefa.so", dir + "/lib/zefa/Zefa.so");
    {
        std::ifstream whole(kBin + "/Zefa.so", std::ios::binary);
        // The first 4096 bytes keep the file's header intact, so a check of the leading bytes
        // alone would accept this candidate.
        std::string head(4096, '\0');
        whole.read(head.data(), static_cast<std::streamsize>(head.size()));
        // The temporary stream closes at the end of the statement, so the short file is completely
        // written before the form looks at it.
        std::ofstream(dir + "/bin/Zefa.so", std::ios::binary) << head;
    }
    const std::string bin = dir + "/bin";
    FormOptions options = Beside();
    options.programDirectory = bin.c_str();
    CForm form;
    std::string error;
    ASSERT_TRUE(form.Load(kTwoControls, kZefa, nullptr, nullptr, &error, options)) << error;
    ASSERT_EQ(form.ControlCount(), 2u);
    // The path is compared as text, with its ".." left in: the form reports it as it was put
    // together, not normalised.
    EXPECT_EQ(form.ControlModulePath(0), bin + "/../lib/zefa/Zefa.so");
    EXPECT_EQ(form.ControlModulePath(1), form.ControlModulePath(0));
    form.Unload();
    fs::remove_all(dir);
}

// A copy of the module of its own, so that no other test holds it loaded.
TEST(Forms, UnloadUnloadsTheModuleUnlessItIsLeftToTheExit) {
    const std::string dir = TempDir();
    const std::string module = dir + "/Zefa.so";
    fs::copy_file(kBin + "/Zefa.so", module);
    FormOptions options = Beside();
    options.programDirectory = dir.c_str();
    auto loaded = [&] {
        // RTLD_NOLOAD gives a handle only if the module is already loaded and never loads it. A
        // handle obtained this way still counts as a reference, so it is closed at once; otherwise
        // the probe would itself keep the module loaded.
        void* handle = dlopen(module.c_str(), RTLD_LAZY | RTLD_NOLOAD);
        if (handle != nullptr) dlclose(handle);
        return handle != nullptr;
    };
    std::string error;
    // The order matters. A module left to the exit stays loaded for the rest of the process, so
    // running true first would make the false round find it still there.
    for (bool leave : {false, true}) {
        CForm form;
        if (leave) form.LeaveModulesToExit();
        ASSERT_TRUE(form.Load(kTwoControls, kZefa, nullptr, nullptr, &error, options)) << error;
        // Makes sure the private copy was used, since the probe asks about that path alone.
        ASSERT_EQ(form.ControlModulePath(0), module);
        form.Unload();
        EXPECT_EQ(form.ControlCount(), 0u);
        EXPECT_EQ(loaded(), leave) << (leave ? "left to the exit" : "unloaded");
    }
    fs::remove_all(dir);
}

TEST(Forms, AFormThatCannotBeLoadedLeavesNothingLoaded) {
    const std::string dir = TempDir();
    const std::string empty = dir + "/empty", notLoadable = dir + "/text";
    fs::create_directories(empty);
    fs::create_directories(notLoadable);
    // The name is right, so the candidate is found and the failure comes from loading its
    // contents.
    std::ofstream(notLoadable + "/Zefa.so") << "not a shared library\n";

    // A class identifier the module has no factory for.
    constexpr CLSID kNoSuchClass = Guid("{0C0FFEE0-0000-4000-8000-00000000000A}");
    const FormClassInfo wrongId[] = {{kZefaClassName, kNoSuchClass, "Zefa.so"}};
    // The identifier is a real one, so the module can create the object. What is wrong is the
    // name: its library half here, its coclass half in the next table. Both must be caught by
    // comparing the created object with the name asked for.
    const FormClassInfo otherLibrary[] = {{"OtherLib.Zefa", CLSID_Zefa, "Zefa.so"}};
    const FormClassInfo otherCoclass[] = {{"ZefaLib.Other", CLSID_Zefa, "Zefa.so"}};
    // The library named here loads, so the failure comes from looking up the entry points and not
    // from opening the file.
    const FormClassInfo noEntryPoints[] = {{kZefaClassName, CLSID_Zefa, ZEFA_NOT_A_CONTROL_MODULE}};
    const char ok[] = "Begin Form F\n   Begin ZefaLib.Zefa Z\n   End\nEnd\n";
    // The message is a fragment that must occur somewhere in the error. The "not loadable" row
    // therefore pins little more than the control's name, while "unknown class" pins both the
    // control and its class.
    struct Case {
        const char* label;
        const char* text;
        std::span<const FormClassInfo> classes;
        std::string directory;
        const char* message;
    } cases[] = {
        {"no form", "' nothing but a comment\n", kZefa, kBin, "holds no form"},
        {"malformed", "Begin Form F\n   Begin ZefaLib.Zefa Z\n", kZefa, kBin, "form file"},
        {"unknown class", "Begin Form F\n   Begin Other.Thing T\n   End\nEnd\n", kZefa, kBin,
         "T: unknown control class Other.Thing"},
        {"no module", ok, kZefa, empty, "Z: no module for ZefaLib.Zefa"},
        {"not loadable", ok, kZefa, notLoadable, "Z: "},
        {"no entry points", ok, noEntryPoints, kBin, "no control module"},
        {"class the module lacks", ok, wrongId, kBin, "has no class ZefaLib.Zefa"},
        {"object of another library", "Begin Form F\n   Begin OtherLib.Zefa Z\n   End\nEnd\n", otherLibrary,
         kBin, "describes another class"},
        {"object of another coclass", "Begin Form F\n   Begin ZefaLib.Other Z\n   End\nEnd\n", otherCoclass,
         kBin, "describes another class"},
    };
    // Form, log and error are new for each case, so nothing can carry over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FormOptions options = Beside();
        options.programDirectory = c.directory.c_str();
        LoadLog log;
        std::string error;
        CForm form;
        EXPECT_FALSE(form.Load(c.text, c.classes, &RecordLoad, &log, &error, options));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // The handler is passed in every case but must not run: the Load event belongs to a form
        // that loaded completely.
        EXPECT_EQ(log.calls, 0);
        EXPECT_FALSE(form.IsLoaded());
        EXPECT_EQ(form.ControlCount(), 0u);
    }
    std::string error;
    CForm form;
    // A file that cannot be read fails before there is any text to parse, and the error has to
    // name the file.
    EXPECT_FALSE(form.LoadFile((dir + "/missing.frm").c_str(), kZefa, nullptr, nullptr, &error, Beside()));
    EXPECT_NE(error.find("missing.frm"), std::string::npos) << error;
    fs::remove_all(dir);
}
