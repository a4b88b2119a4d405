// CForm: loading a form, creating its controls, the Load event, unloading.
#include "platform/forms/CForm.h"

#include <cstring>

#include "platform/automation/IClassFactory.h"
#include "platform/automation/TypeInfo.h"
#include "platform/forms/CControlModule.h"
#include "platform/forms/CompiledForm.h"
#include "platform/framework/IGatheredOutput.h"
#include "platform/framework/IPersistStoredState.h"
#include "platform/framework/StoredState.h"

namespace {

// Turns a compiled form into live controls and takes them down again. Load empties the form, then
// passes each compiled control to CreateControl, which finds its class, module and factory, makes
// the object, checks it and hands it the stored state. controls_ and modules_ record what has been
// made so far, so a failure at any step can call Unload and return false. Unload releases the
// controls before the modules their code came from.
const FormClassInfo* FindClass(std::span<const FormClassInfo> classes, const std::string& name) {
    for (const FormClassInfo& c : classes)
        if (c.className && NamesEqual(c.className, name.c_str())) return &c;
    return nullptr;
}

// Whether the object's type information names the class the form asked
// for: "Library.CoClass", the coclass carrying the class's identifier.
bool IsOfClass(IDispatch* dispatch, const FormClassInfo& info) {
    ITypeInfo* typeInfo = nullptr;
    if (FAILED(dispatch->GetTypeInfo(0, &typeInfo)) || !typeInfo) return false;
    const TypeLibDesc* lib = typeInfo->GetTypeLibDesc();
    bool ok = false;
    // A loop, not strchr: one library function fewer for Kovo to bind (about 600 instructions, bench/README.md).
    const char* dot = info.className;
    while (*dot != '\0' && *dot != '.') ++dot;
    // A class name without a dot leaves dot null, and the check then fails.
    if (*dot == '\0') dot = nullptr;
    if (lib && dot) {
        // For "ZefaLib.Zefa" libName becomes "ZefaLib" and dot + 1 starts "Zefa".
        std::string libName(info.className, static_cast<size_t>(dot - info.className));
        const TypeDesc* coclass = FindTypeByName(*lib, dot + 1);
        ok = NamesEqual(lib->name, libName.c_str()) && coclass && coclass->kind == TypeKind::CoClass &&
             coclass->guid == info.clsid;
    }
    // lib was reached through typeInfo, so the reference is given up only after the last read of
    // lib.
    typeInfo->Release();
    return ok;
}

}  // namespace

// Defined here and not in the header, because modules_ owns CControlModule objects and the header
// only declares that class.
CForm::CForm() = default;

CForm::~CForm() { Unload(); }

bool CForm::Load(const CompiledForm& compiled, std::span<const FormClassInfo> classes, LoadHandler onLoad,
                 void* context, std::string* error, const FormOptions& options) {
    Unload();
    name_ = compiled.name;
    caption_ = compiled.caption;
    loaded_ = true;
    for (const CompiledControl& c : compiled.controls)
        if (!CreateControl(c.name, c.className, CompiledState(c.values), classes, error, options))
            return false;
    // The handler may unload the form. DeliverOutput then finds no controls, and Load still
    // returns true.
    if (onLoad) onLoad(*this, context);
    DeliverOutput();
    return true;
}

bool CForm::CreateControl(const std::string& who, const std::string& className, const StoredState& state,
                          std::span<const FormClassInfo> classes, std::string* error,
                          const FormOptions& options) {
    // The message is stored before Unload, since some messages are built from path, which refers
    // into a module that Unload destroys.
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        Unload();
        return false;
    };
    const FormClassInfo* info = FindClass(classes, className);
    if (!info) return fail(who + ": unknown control class " + className);

    // One load of each module, shared by its controls.
    std::string how;
    std::string loadError;
    bool isNew = false;
    CControlModule* module =
        CControlModule::LocateAndLoad(*info, options, modules_, &isNew, &how, &loadError);
    if (!module) {
        if (!loadError.empty()) return fail(who + ": " + loadError);
        return fail(who + ": no module for " + className + " (" + how + ")");
    }
    // Owned from here on, so a later failure unloads it too. A module that was already in the list
    // must not be added again, or it would be deleted twice.
    if (isNew) modules_.emplace_back(module);
    const std::string& path = module->Path();

    IClassFactory* factory = nullptr;
    HRESULT hr = module->GetClassObject(info->clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr) || !factory)
        return fail(who + ": " + path + " has no class " + className + " (" + FormatHResult(hr) + ")");
    IDispatch* dispatch = nullptr;
    hr = factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    factory->Release();
    if (FAILED(hr) || !dispatch)
        return fail(who + ": cannot create " + className + " (" + FormatHResult(hr) + ")");
    // Entered before the checks below, so that Unload in fail releases the object when one of them
    // refuses it.
    controls_.push_back({who, className, dispatch, module, nullptr});
    if (!IsOfClass(dispatch, *info))
        return fail(who + ": the object made for " + className + " describes another class");

    IPersistStoredState* persist = nullptr;
    hr = dispatch->QueryInterface(IID_IPersistStoredState, reinterpret_cast<void**>(&persist));
    if (FAILED(hr) || !persist) return fail(who + ": the control keeps no stored state");
    hr = persist->Load(state);
    persist->Release();
    if (FAILED(hr)) return fail(who + ": the stored state was refused (" + FormatHResult(hr) + ")");

    IGatheredOutput* output = nullptr;
    if (SUCCEEDED(dispatch->QueryInterface(IID_IGatheredOutput, reinterpret_cast<void**>(&output))) &&
        output) {
        output->HoldOutput(true);
        // The entry keeps the reference QueryInterface gave, and Unload releases it.
        controls_.back().output = output;
    }
    return true;
}

void CForm::DeliverOutput() {
    // One failure does not stop the loop, so the other controls still deliver. Unload leaves
    // outputFailed_ set, so a host can ask after the form is gone.
    for (Entry& c : controls_)
        if (c.output && FAILED(c.output->DeliverOutput())) outputFailed_ = true;
}

void CForm::Unload() {
    // Held output must leave while the controls still exist. On a form already unloaded the lists
    // are empty and nothing happens.
    DeliverOutput();
    while (!controls_.empty()) {
        if (controls_.back().output) controls_.back().output->Release();
        controls_.back().dispatch->Release();
        controls_.pop_back();
    }
    if (leaveModulesToExit_)
        for (auto& module : modules_) module->LeaveLoaded();
    modules_.clear();
    loaded_ = false;
}

IDispatch* CForm::Control(const char* name) const {
    for (const Entry& c : controls_)
        if (NamesEqual(c.name.c_str(), name)) return c.dispatch;
    return nullptr;
}

IDispatch* CForm::ControlAt(size_t index) const {
    return index < controls_.size() ? controls_[index].dispatch : nullptr;
}

// An index out of range throws std::out_of_range here, where ControlAt returns null.
const std::string& CForm::ControlName(size_t index) const { return controls_.at(index).name; }

const std::string& CForm::ControlModulePath(size_t index) const { return controls_.at(index).module->Path(); }
