// zefa-host: the script host.  Creates one control of class ZefaLib.Zefa from
// the control module, as any host does (the module loaded, DllGetClassObject,
// the class factory), resets it or loads it from a form file, and runs a
// script of member calls against it.  Standard output carries only what the control
// writes, so a script can be a CGI program.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "base/UniqueHandles.h"
#include "control/ZefaIds.h"
#include "platform/automation/IClassFactory.h"
#include "platform/automation/InterfacePtr.h"
#include "platform/automation/TypeInfo.h"
#include "platform/forms/CControlModule.h"
#include "platform/forms/FormFile.h"
#include "platform/framework/CPropertyFrame.h"
#include "platform/framework/IGatheredOutput.h"
#include "resources/VersionResource.h"
#include "tools/zefa-host/DesignFrontEnd.h"
#include "tools/zefa-host/HostOptions.h"
#include "tools/zefa-host/ModuleLocator.h"
#include "tools/zefa-host/ResultsStream.h"
#include "tools/zefa-host/ScriptCheck.h"
#include "tools/zefa-host/ScriptRunner.h"

namespace {

constexpr int kExitRefused = 1;
constexpr int kExitFailure = 2;

bool ReadsStandardInput(const HostOptions& options) {
    return options.script == nullptr || std::strcmp(options.script, "-") == 0;
}

// How diagnostics name the script.
std::string ScriptName(const HostOptions& options) {
    return ReadsStandardInput(options) ? "<stdin>" : options.script;
}

// The script's lines: standard input, or the file opened into file; null
// (with a message) when the file cannot be read.
std::istream* OpenScript(const HostOptions& options, std::ifstream& file) {
    if (ReadsStandardInput(options)) return &std::cin;
    // A folder opens like a file here and would read as an empty script.
    struct stat info;
    bool folder = stat(options.script, &info) == 0 && S_ISDIR(info.st_mode);
    if (!folder) file.open(options.script, std::ios::in | std::ios::binary);
    if (folder || !file) {
        std::fprintf(stderr, "zefa-host: cannot read %s%s\n", options.script, folder ? ": a directory" : "");
        return nullptr;
    }
    return &file;
}

// Never deleted: the module stays loaded until the process ends, as its
// static objects outlive every object made from it.
CControlModule* module = nullptr;

// Creates the control from the module; empty (with a message) on failure.
InterfacePtr<IDispatch> CreateControl() {
    std::string how;
    std::string error;
    module = LoadZefaModule(&how, &error);
    if (module == nullptr) {
        if (error.empty())
            std::fprintf(stderr, "zefa-host: cannot find %s: %s\n", kZefaModuleFile, how.c_str());
        else
            std::fprintf(stderr, "zefa-host: cannot load %s: %s\n", kZefaModuleFile, error.c_str());
        return {};
    }
    InterfacePtr<IClassFactory> factory;
    HRESULT hr = module->GetClassObject(CLSID_Zefa, IID_IClassFactory, factory.Out());
    if (FAILED(hr) || !factory) {
        std::fprintf(stderr, "zefa-host: no class object for %s: %s\n", kZefaClassName,
                     FormatHResult(hr).c_str());
        return {};
    }
    InterfacePtr<IDispatch> control;
    hr = factory->CreateInstance(nullptr, IID_IDispatch, control.Out());
    if (FAILED(hr) || !control) {
        std::fprintf(stderr, "zefa-host: cannot create %s: %s\n", kZefaClassName, FormatHResult(hr).c_str());
        return {};
    }
    return control;
}

std::string Signature(const MemberDesc& m) {
    std::string line = std::to_string(m.id);
    if (m.kind == MemberKind::Property) return line + " property " + m.name + " " + VarTypeName(m.type);
    line += std::string(" method ") + m.name + "(";
    for (int i = 0; i < m.paramCount; ++i) {
        if (i > 0) line += ", ";
        line += std::string(VarTypeName(m.Params()[i].type)) + " " + m.Params()[i].name;
    }
    return line + ") " + VarTypeName(m.type);
}

int ListMembers(IDispatch* control) {
    InterfacePtr<ITypeInfo> info;
    if (FAILED(control->GetTypeInfo(0, info.Receive())) || !info) {
        std::fprintf(stderr, "zefa-host: the control describes no dispatch interface\n");
        return kExitFailure;
    }
    const TypeDesc* type = info->GetTypeDesc();
    std::vector<const MemberDesc*> members;
    for (const MemberDesc& m : type->members) members.push_back(&m);
    std::sort(members.begin(), members.end(),
              [](const MemberDesc* a, const MemberDesc* b) { return a->id < b->id; });
    for (const MemberDesc* m : members) std::cout << Signature(*m) << '\n';
    std::cout.flush();
    return 0;
}

int RunScript(IDispatch* control, const HostOptions& options) {
    InterfacePtr<IPersistStoredState> persist;
    if (FAILED(control->QueryInterface(IID_IPersistStoredState, persist.Out()))) {
        std::fprintf(stderr, "zefa-host: the control has no stored state\n");
        return kExitFailure;
    }

    FormFile form;
    bool loaded = false;
    if (options.form != nullptr) {
        std::string error;
        if (!form.ReadFile(options.form, &error)) {
            std::fprintf(stderr, "zefa-host: %s: %s\n", options.form, error.c_str());
            return kExitFailure;
        }
        if (FormBlock* block = form.FindFirstControl(kZefaClassName)) {
            StoredState state;
            block->GetState(state);
            loaded = SUCCEEDED(persist->Load(state));
        } else {
            std::fprintf(stderr, "zefa-host: %s holds no %s; the control is reset\n", options.form,
                         kZefaClassName);
        }
    }
    if (!loaded) persist->InitNew();

    base::UniqueFile resultsFile;
    std::FILE* results = nullptr;
    if (options.results != nullptr) {
        resultsFile.reset(std::fopen(options.results, "w"));
        results = resultsFile.get();
        if (results == nullptr) {
            std::fprintf(stderr, "zefa-host: cannot write %s\n", options.results);
            return kExitFailure;
        }
    }

    std::ifstream file;
    std::istream* input = OpenScript(options, file);
    if (input == nullptr) return kExitFailure;

    // Run by a web server, value results would carry request data into its
    // error log: they stay out of it unless the script asks for them.
    bool cgi = std::getenv("GATEWAY_INTERFACE") != nullptr;
    ResultsStream stream(ScriptName(options), results, !cgi || options.logResults);
    ScriptRunner runner(control, persist.get(), stream, options.form != nullptr ? &form : nullptr);
    // Dialogs the control opens run on the script: the control is sited with
    // zefa-host's front end, which the property frame (run here, in the
    // host) uses too.
    DesignFrontEnd frontEnd(runner);
    ModuleClassSource classes(module);
    CControlSite site(&frontEnd, classes);
    SetFrontEnd(&frontEnd);
    InterfacePtr<ISitedObject> sited;
    if (SUCCEEDED(control->QueryInterface(IID_ISitedObject, sited.Out())) && sited) {
        sited->SetSite(&site);
        runner.SetSitedObject(sited.get());
    }
    // Standard output carries only what the control writes: a script read
    // from a file (a CGI program) lets the control hold its output to the
    // end.  A script arriving line by line sees each line's output leave.
    InterfacePtr<IGatheredOutput> output;
    if (FAILED(control->QueryInterface(IID_IGatheredOutput, output.Out()))) output.Reset();
    if (output && input == &file) output->HoldOutput(true);
    int status = runner.Run(*input) ? 0 : kExitRefused;
    // The control has said why its output could not be written.
    if (output && FAILED(output->DeliverOutput())) status = kExitFailure;
    if (sited) sited->SetSite(nullptr);
    SetFrontEnd(nullptr);
    return status;
}

int CheckScript(IDispatch* control, const HostOptions& options) {
    std::ifstream file;
    std::istream* input = OpenScript(options, file);
    if (input == nullptr) return kExitFailure;
    ResultsStream stream(ScriptName(options), nullptr, false);
    int status = 0;
    std::string line;
    for (int number = 1; std::getline(*input, line); ++number)
        if (!CheckLine(control, stream, line, number)) status = kExitRefused;
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    HostOptions options;
    std::string error;
    if (!ParseHostOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "zefa-host: %s (zefa-host --help shows the usage)\n", error.c_str());
        return kExitFailure;
    }
    if (options.mode == HostOptions::Mode::Help) {
        std::fputs(kHostHelp, stdout);
        return 0;
    }
    if (options.mode == HostOptions::Mode::Version) {
        std::printf("zefa-host %s\n", FindVersionString("ProductVersion"));
        return 0;
    }
    int status = kExitFailure;
    if (InterfacePtr<IDispatch> control = CreateControl())
        status = options.mode == HostOptions::Mode::ListMembers ? ListMembers(control.get())
                 : options.mode == HostOptions::Mode::Check     ? CheckScript(control.get(), options)
                                                                : RunScript(control.get(), options);
    std::cout.flush();
    return status;
}
