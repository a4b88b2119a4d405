// CForm: the forms run time for hosts.  Loads a form from a form file,
// creates each control on it from its class, hands every control its stored
// state, raises the form's Load event, and releases the controls when the
// form unloads.
//
// A control is created through its module's class factory and reached only
// through IDispatch (and its persistence interface, for the stored state): a
// host calls it by member name (CDispatchDriver).  Values the form file lacks
// take the control's defaults.  Creation checks that the object is what the
// form names: its type information belongs to the library named before the
// dot, whose coclass named after it has the class's identifier.
//
// The form's event handlers write only through its controls, so a control
// that gathers its output (IGatheredOutput) is asked to hold it across the
// calls of an event: it leaves once, when the handler returns or the form
// unloads (or whenever it passes the control's bound).
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/IDispatch.h"
#include "platform/forms/FormClassInfo.h"

class CControlModule;
class FormFile;
class StoredState;
struct CompiledForm;
struct IGatheredOutput;

class CForm {
public:
    // The handler of the Load event; it may unload the form.
    using LoadHandler = void (*)(CForm& form, void* context);

    CForm();
    CForm(const CForm&) = delete;
    CForm& operator=(const CForm&) = delete;
    // Unloads the form if it is still loaded.
    ~CForm();

    // Loads the form that text describes: its first top-level block.  Every
    // block nested in it is a control of a class listed in classes.  When
    // everything is created, raises Load (onLoad, when given) once.  False,
    // with a message, when the text is no form, a class is unknown, a module
    // cannot be found or loaded, or a control cannot be created or refuses
    // its state; nothing stays loaded then.
    bool Load(std::string_view text, std::span<const FormClassInfo> classes, LoadHandler onLoad,
              void* context, std::string* error, const FormOptions& options = {});
    // The same for a form compiled when the program was built.
    bool Load(const CompiledForm& form, std::span<const FormClassInfo> classes, LoadHandler onLoad,
              void* context, std::string* error, const FormOptions& options = {});
    bool LoadFile(const char* path, std::span<const FormClassInfo> classes, LoadHandler onLoad, void* context,
                  std::string* error, const FormOptions& options = {});

    // Releases every control (the last created first), then the modules.
    void Unload();
    // For a program that ends with this form, such as a CGI program: its
    // modules are left loaded for the process's exit to take down instead of
    // being unloaded first (dlclose and its unmapping cost a request about
    // 8 us, bench/README.md).  The controls are released as ever.
    void LeaveModulesToExit() { leaveModulesToExit_ = true; }
    bool IsLoaded() const { return loaded_; }
    // Whether a control's output could not be written (the control has said
    // why on standard error): the program then did not do its job.
    bool OutputFailed() const { return outputFailed_; }

    const std::string& Name() const { return name_; }
    const std::string& Caption() const { return caption_; }

    // A control by name (without regard to case), or null; the form keeps
    // the reference.
    IDispatch* Control(const char* name) const;
    size_t ControlCount() const { return controls_.size(); }
    IDispatch* ControlAt(size_t index) const;
    const std::string& ControlName(size_t index) const;
    // Where the module of a control was found.
    const std::string& ControlModulePath(size_t index) const;

private:
    bool LoadForm(FormFile& file, std::span<const FormClassInfo> classes, LoadHandler onLoad, void* context,
                  std::string* error, const FormOptions& options);
    // Creates one control and hands it its stored state; false (the form
    // unloaded, *error set) on failure.
    bool CreateControl(const std::string& who, const std::string& className, const StoredState& state,
                       std::span<const FormClassInfo> classes, std::string* error,
                       const FormOptions& options);

    // Delivers every control's held output; remembers a failure.
    void DeliverOutput();

    struct Entry {
        std::string name;
        std::string className;
        IDispatch* dispatch;
        CControlModule* module;
        IGatheredOutput* output;  // null when the control gathers nothing
    };

    std::string name_;
    std::string caption_;
    bool loaded_ = false;
    bool outputFailed_ = false;
    bool leaveModulesToExit_ = false;
    std::vector<Entry> controls_;
    std::vector<std::unique_ptr<CControlModule>> modules_;
};
