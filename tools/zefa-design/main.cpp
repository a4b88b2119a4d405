// zefa-design: the designer's tool.  Opens the property frame of one
// control of a form file on screen (General, Links, Includes), and writes
// what OK or Apply changed back into the form file; Cancel changes nothing.
//
//   zefa-design FORM.frm [CONTROL]   the named control, or the form's first
//                                    ZefaLib.Zefa control
//   zefa-design --new FORM.frm       starts FORM.frm: a form with one control
//                                    in its default state, then opens it
#include <sys/stat.h>
#include <cstdio>
#include <cstring>
#include <string>

#include "control/ZefaIds.h"
#include "platform/automation/IClassFactory.h"
#include "platform/automation/TypeInfo.h"
#include "platform/fltk/FltkFrontEnd.h"
#include "platform/forms/CControlModule.h"
#include "platform/forms/FormFile.h"
#include "platform/framework/CPropertyFrame.h"
#include "platform/framework/IControlSite.h"
#include "platform/framework/IPersistStoredState.h"
#include "resources/VersionResource.h"
#include "tools/zefa-design/FormDesign.h"

namespace {

// Parses the arguments, opens the display and reads or starts the form before the control module
// is loaded, so a failure in any of these ends the run before a control exists. The control then
// gets its state, and what it saves at that point becomes the baseline in Design. While the
// properties verb runs, the front end's after-event callback has Design save the control again and
// write the form when a value differs from the baseline. A last write follows the verb, and only
// then are the site, the front end and the references given up.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

const char kUsage[] =
    "usage: zefa-design FORM.frm [CONTROL]\n"
    "       zefa-design --new FORM.frm\n";

const char kHelp[] =
    "Opens the property pages of a control of a form file in a window and\n"
    "writes what OK or Apply changed back into the file; Cancel changes nothing.\n"
    "\n"
    "  FORM.frm [CONTROL]  the control named CONTROL, or the form's first\n"
    "                      ZefaLib.Zefa control\n"
    "  --new FORM.frm      starts a new form file with one control in its\n"
    "                      default state, then opens it\n"
    "  --exit-on-paint     ends as soon as the first frame is on screen\n"
    "                      (for measuring start-up)\n"
    "  --help, --version\n"
    "\n"
    "Needs an X display (DISPLAY).\n";

// The strings point into argv and are not owned. Once ParseOptions has returned 0, form is not
// null, and control is null whenever create is set.
struct Options {
    bool create = false;
    bool exitOnPaint = false;
    const char* form = nullptr;
    const char* control = nullptr;
};

// Returns the status so that a caller can pass it straight on: ParseOptions returns it to main,
// which exits with 2.
int UsageError(const std::string& reason) {
    std::fprintf(stderr, "zefa-design: %s\n%s", reason.c_str(), kUsage);
    return kExitUsage;
}

int Fail(const std::string& reason) {
    std::fprintf(stderr, "zefa-design: %s\n", reason.c_str());
    return kExitFailure;
}

// 0 to go on, else the exit status (-1: exit 0 at once).
int ParseOptions(int argc, char** argv, Options* options) {
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0) {
            std::printf("%s\n%s", kUsage, kHelp);
            return -1;
        }
        if (std::strcmp(arg, "--version") == 0) {
            const char* version = FindVersionString("FileVersion");
            std::printf("zefa-design %s\n", version ? version : "");
            return -1;
        }
        if (std::strcmp(arg, "--new") == 0) {
            options->create = true;
        } else if (std::strcmp(arg, "--exit-on-paint") == 0) {
            options->exitOnPaint = true;
        } else if (std::strcmp(arg, "--") != 0 && arg[0] == '-' && arg[1] != '\0') {
            return UsageError(std::string("unknown option ") + arg);
        } else if (positional == 0) {
            options->form = arg;
            ++positional;
        } else if (positional == 1) {
            options->control = arg;
            ++positional;
        } else {
            return UsageError(std::string("unexpected argument ") + arg);
        }
    }
    // These checks wait for the end of the loop because options may stand before or after the
    // names: "FORM.frm --new" is as good as "--new FORM.frm".
    if (options->form == nullptr) return UsageError("no form file given");
    if (options->create && options->control != nullptr) return UsageError("--new takes a form file only");
    return 0;
}

// Keeps only a reference, so the module must outlive it. The site uses it to get class objects
// from the same module that made the control.
class ModuleClassSource : public IClassObjectSource {
public:
    explicit ModuleClassSource(CControlModule& module) : module_(module) {}
    HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object) override {
        return module_.GetClassObject(clsid, iid, object);
    }

private:
    CControlModule& module_;
};

// On success the caller owns one reference and must release it. T has to be the interface that iid
// names, since the cast is not checked.
template <class T>
T* Query(IUnknown* object, REFIID iid) {
    T* result = nullptr;
    if (FAILED(object->QueryInterface(iid, reinterpret_cast<void**>(&result)))) return nullptr;
    return result;
}

// The control being designed and where its state goes.
struct Design {
    FormFile form;
    // Must be a block inside form, because WriteChanges edits this block and then writes form as a
    // whole.
    FormBlock* block = nullptr;
    std::string path;
    // Holds a reference that main releases by hand; Design has no destructor that does it.
    IPersistStoredState* persist = nullptr;
    StoredState written;  // the control's state as the file now holds it
    std::string failure;  // why the last write failed, or empty

    // Writes what the control changed since the last write, if anything.
    void WriteChanges() {
        // Only S_OK means unsaved changes. Any other answer returns before a save or any file
        // access, which matters because this runs after every event.
        if (persist->IsDirty() != S_OK) return;
        StoredState now;
        persist->Save(now);
        persist->ClearDirty();
        if (SetChangedValues(*block, written, now) == 0) return;
        std::string error;
        if (!WriteForm(form, path, &error)) {
            // The baseline stays as it was, so values that still differ from it count as changes
            // again when the control is next dirty.
            failure = error;
            std::fprintf(stderr, "zefa-design: %s\n", error.c_str());
            return;
        }
        written = now;
        // Success wipes an earlier failure, so the exit status follows the last write that was
        // tried.
        failure.clear();
    }
};

// lstat does not follow a symbolic link, so a link counts as existing even when its target is
// gone.
bool FileExists(const char* path) {
    struct stat st {};
    return lstat(path, &st) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    // A status of -1 (help or version printed) becomes exit 0, 2 is passed on as a usage error,
    // and 0 lets the run continue.
    if (int status = ParseOptions(argc, argv, &options)) return status < 0 ? 0 : status;

    std::string why;
    if (!FltkFrontEnd::OpenDisplay(&why)) return Fail(why);

    Design design;
    design.path = options.form;
    if (options.create) {
        // WriteForm would replace an existing file, so this test is what keeps --new from
        // overwriting one.
        if (FileExists(options.form)) return Fail(std::string(options.form) + " exists already");
        // The new form lives in memory only until the control has saved its defaults; a failure
        // before that leaves no file behind.
        FormBlock* form = design.form.AddForm("Form1");
        form->SetText("Caption", "Form1");
        design.block = form->AddChild(kZefaClassName, "Zefa1");
    } else {
        std::string error;
        if (!design.form.ReadFile(options.form, &error))
            return Fail(std::string(options.form) + ": " + error);
        if (options.control != nullptr) {
            design.block = FindBlockByName(design.form.Top(), options.control);
            if (design.block == nullptr)
                return Fail(std::string(options.form) + " has no control named " + options.control);
            // The search by name covers blocks of every class, so the class is checked before this
            // block's state goes to the control.
            if (!NamesEqual(design.block->ClassName().c_str(), kZefaClassName))
                return Fail(std::string(options.control) + " is a " + design.block->ClassName() + ", not a " +
                            kZefaClassName);
        } else {
            design.block = design.form.FindFirstControl(kZefaClassName);
            if (design.block == nullptr)
                return Fail(std::string(options.form) + " holds no " + kZefaClassName);
        }
    }

    const FormClassInfo info{kZefaClassName, CLSID_Zefa, kZefaModuleFile};
    std::string how;
    std::string error;
    bool isNew = false;
    // Never deleted: the module's static objects outlive every object made
    // from it, so it stays loaded until the process ends.
    static CControlModule* module = nullptr;
    module = CControlModule::LocateAndLoad(info, FormOptions{}, {}, &isNew, &how, &error);
    // Null has two meanings: with an empty error no module was found and how tells where it was
    // looked for; otherwise one was found but would not load.
    if (module == nullptr && error.empty())
        return Fail(std::string("cannot find ") + kZefaModuleFile + ": " + how);
    if (module == nullptr) return Fail(std::string("cannot load ") + kZefaModuleFile + ": " + error);

    IClassFactory* factory = nullptr;
    HRESULT hr = module->GetClassObject(CLSID_Zefa, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr) || factory == nullptr) return Fail(std::string("no class object for ") + kZefaClassName);
    IUnknown* control = nullptr;
    hr = factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&control));
    factory->Release();
    if (FAILED(hr) || control == nullptr) return Fail(std::string("cannot create ") + kZefaClassName);

    design.persist = Query<IPersistStoredState>(control, IID_IPersistStoredState);
    ISitedObject* sited = Query<ISitedObject>(control, IID_ISitedObject);
    if (design.persist == nullptr || sited == nullptr) return Fail("the control cannot be designed");
    if (options.create) {
        design.persist->InitNew();
        // The saved defaults serve twice, as the block's contents and as the baseline, so the
        // first comparison finds nothing to write.
        design.persist->Save(design.written);
        design.block->SetState(design.written);
        if (!WriteForm(design.form, design.path, &error)) return Fail(error);
    } else {
        StoredState stored;
        design.block->GetState(stored);
        if (FAILED(design.persist->Load(stored)))
            return Fail(std::string(options.form) + ": the control refused its stored state");
        // The baseline is the control's own save, not the stored state. A default that the file
        // leaves out but Save adds is then on both sides and is not taken for a change.
        design.persist->Save(design.written);
    }
    // Setting up the state must not count as an edit, so the dirty flag is cleared before the
    // first event.
    design.persist->ClearDirty();

    FltkFrontEnd frontEnd;
    // The callback holds design by reference; design is declared before the front end and so
    // outlives it.
    frontEnd.SetAfterEvent([&design] { design.WriteChanges(); });
    // _Exit runs no destructors and does not promise to flush streams, hence the explicit flush.
    // Nothing after the verb is reached in this mode.
    if (options.exitOnPaint)
        frontEnd.SetFirstPaint([] {
            std::fflush(nullptr);
            std::_Exit(0);
        });
    ModuleClassSource classes(*module);
    CControlSite site(&frontEnd, classes);
    SetFrontEnd(&frontEnd);
    sited->SetSite(&site);
    hr = sited->DoVerb(OLEIVERB_PROPERTIES);
    // Catches changes made after the last event callback; it needs persist, so it comes before the
    // releases.
    design.WriteChanges();
    // The site and the front end are locals of main, so both are detached before they go out of
    // scope.
    sited->SetSite(nullptr);
    SetFrontEnd(nullptr);

    sited->Release();
    design.persist->Release();
    control->Release();
    if (FAILED(hr)) return Fail("the property pages cannot be shown (" + FormatHResult(hr) + ")");
    // WriteChanges has already printed the reason, so only the status is left to report.
    if (!design.failure.empty()) return kExitFailure;
    return 0;
}
