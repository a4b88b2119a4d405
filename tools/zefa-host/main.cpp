// zefa-host: the script host.  Creates one control of class ZefaLib.Zefa from
// the control module, as any host does (the module loaded, DllGetClassObject,
// the class factory), resets it or loads it from a form file, and runs a
// script of member calls against it.  Standard output carries only what the control
// writes, so a script can be a CGI program.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "control/ZefaIds.h"
#include "platform/automation/IClassFactory.h"
#include "platform/automation/TypeInfo.h"
#include "platform/forms/CControlModule.h"
#include "platform/forms/FormFile.h"
#include "platform/framework/IGatheredOutput.h"
#include "tools/zefa-host/ModuleLocator.h"
#include "tools/zefa-host/ScriptRunner.h"

namespace {

constexpr int kExitRefused = 1;
constexpr int kExitFailure = 2;

void Usage() {
    std::fprintf(stderr,
                 "usage: zefa-host [--form FILE] [--results FILE] [SCRIPT]\n"
                 "       zefa-host --list-members\n");
}

struct Options {
    const char* form = nullptr;
    const char* results = nullptr;
    const char* script = nullptr;
    bool listMembers = false;
};

// Options end at the script.  What follows it is not ours: a web server
// that runs the script as a CGI program passes the words of a query without
// "=" as further arguments, and those must never act as options (a remote
// "--results /some/file" would pick a file to write).
bool ParseOptions(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--form") == 0 && i + 1 < argc) options->form = argv[++i];
        else if (std::strcmp(arg, "--results") == 0 && i + 1 < argc) options->results = argv[++i];
        else if (std::strcmp(arg, "--list-members") == 0) options->listMembers = true;
        else if (arg[0] != '-' || std::strcmp(arg, "-") == 0) {
            options->script = arg;
            break;
        } else return false;
    }
    return true;
}

// Never deleted: the module stays loaded until the process ends, as its
// static objects outlive every object made from it.
CControlModule* module = nullptr;

// Creates the control from the module; null (with a message) on failure.
IDispatch* CreateControl() {
    std::string how;
    std::string path = FindZefaModule(&how);
    if (path.empty()) {
        std::fprintf(stderr, "zefa-host: cannot find %s: %s\n", kZefaModuleFile, how.c_str());
        return nullptr;
    }
    std::string error;
    module = CControlModule::Load(path, &error);
    if (module == nullptr) {
        std::fprintf(stderr, "zefa-host: cannot load %s: %s\n", path.c_str(), error.c_str());
        return nullptr;
    }
    IClassFactory* factory = nullptr;
    HRESULT hr = module->GetClassObject(CLSID_Zefa, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr) || factory == nullptr) {
        std::fprintf(stderr, "zefa-host: no class object for %s: %s\n", kZefaClassName, FormatHResult(hr).c_str());
        return nullptr;
    }
    IDispatch* control = nullptr;
    hr = factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&control));
    factory->Release();
    if (FAILED(hr) || control == nullptr) {
        std::fprintf(stderr, "zefa-host: cannot create %s: %s\n", kZefaClassName, FormatHResult(hr).c_str());
        return nullptr;
    }
    return control;
}

std::string Signature(const MemberDesc& m) {
    std::string line = std::to_string(m.id);
    if (m.kind == MemberKind::Property) return line + " property " + m.name + " " + VarTypeName(m.type);
    line += std::string(" method ") + m.name + "(";
    for (int i = 0; i < m.paramCount; ++i) {
        if (i > 0) line += ", ";
        line += std::string(VarTypeName(m.params[i].type)) + " " + m.params[i].name;
    }
    return line + ") " + VarTypeName(m.type);
}

int ListMembers(IDispatch* control) {
    ITypeInfo* info = nullptr;
    if (FAILED(control->GetTypeInfo(0, &info)) || info == nullptr) {
        std::fprintf(stderr, "zefa-host: the control describes no dispatch interface\n");
        return kExitFailure;
    }
    const TypeDesc* type = info->GetTypeDesc();
    std::vector<const MemberDesc*> members;
    for (const MemberDesc& m : type->members) members.push_back(&m);
    std::sort(members.begin(), members.end(), [](const MemberDesc* a, const MemberDesc* b) { return a->id < b->id; });
    for (const MemberDesc* m : members) std::cout << Signature(*m) << '\n';
    std::cout.flush();
    info->Release();
    return 0;
}

int RunScript(IDispatch* control, const Options& options) {
    IPersistStoredState* persist = nullptr;
    if (FAILED(control->QueryInterface(IID_IPersistStoredState, reinterpret_cast<void**>(&persist)))) {
        std::fprintf(stderr, "zefa-host: the control has no stored state\n");
        return kExitFailure;
    }

    FormFile form;
    bool loaded = false;
    if (options.form != nullptr) {
        std::string error;
        if (!form.ReadFile(options.form, &error)) {
            std::fprintf(stderr, "zefa-host: %s: %s\n", options.form, error.c_str());
            persist->Release();
            return kExitFailure;
        }
        if (FormBlock* block = form.FindFirstControl(kZefaClassName)) {
            StoredState state;
            block->GetState(state);
            loaded = SUCCEEDED(persist->Load(state));
        } else {
            std::fprintf(stderr, "zefa-host: %s holds no %s; the control is reset\n", options.form, kZefaClassName);
        }
    }
    if (!loaded) persist->InitNew();

    std::FILE* results = stderr;
    if (options.results != nullptr) {
        results = std::fopen(options.results, "w");
        if (results == nullptr) {
            std::fprintf(stderr, "zefa-host: cannot write %s\n", options.results);
            persist->Release();
            return kExitFailure;
        }
    }

    std::ifstream file;
    std::istream* input = &std::cin;
    if (options.script != nullptr && std::strcmp(options.script, "-") != 0) {
        file.open(options.script, std::ios::in | std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "zefa-host: cannot read %s\n", options.script);
            if (results != stderr) std::fclose(results);
            persist->Release();
            return kExitFailure;
        }
        input = &file;
    }

    // Standard output carries only what the control writes: a script read
    // from a file (a CGI program) lets the control hold its output to the
    // end.  A script arriving line by line sees each line's output leave.
    IGatheredOutput* output = nullptr;
    if (FAILED(control->QueryInterface(IID_IGatheredOutput, reinterpret_cast<void**>(&output)))) output = nullptr;
    if (output != nullptr && input == &file) output->HoldOutput(true);

    ScriptRunner runner(control, persist, results, options.form != nullptr ? &form : nullptr);
    int status = 0;
    std::string line;
    for (int number = 1; std::getline(*input, line); ++number)
        if (!runner.RunLine(line, number)) status = kExitRefused;
    if (output != nullptr) {
        // The control has said why its output could not be written.
        if (FAILED(output->DeliverOutput())) status = kExitFailure;
        output->Release();
    }

    persist->Release();
    if (results != stderr) std::fclose(results);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        Usage();
        return kExitFailure;
    }
    IDispatch* control = CreateControl();
    if (control == nullptr) return kExitFailure;
    int status = options.listMembers ? ListMembers(control) : RunScript(control, options);
    control->Release();
    std::cout.flush();
    return status;
}
