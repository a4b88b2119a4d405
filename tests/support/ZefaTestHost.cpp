// ZefaTestHost: loading the module, driving a control by name, capturing
// standard output, running subprocesses.
#include "tests/support/ZefaTestHost.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <gtest/gtest.h>

#include "control/ZefaIds.h"
#include "platform/automation/IClassFactory.h"
#include "platform/forms/CControlModule.h"
#include "platform/forms/DispatchCall.h"

// Drives the control in the test process and runs tools as subprocesses. A ZefaControl gets the
// class factory from the module that ZefaModule::Get loads, creates the control and keeps two
// interfaces to it; its calls by name go through InvokeWith, and the shorthands above them turn
// refusals and wrong result types into test failures. StdoutCapture and RunProcess both send
// output through files, which ReadFile brings back whole. A capture swaps descriptor 1 of the
// whole process, so it has to be ended before output reaches the usual place again.
VARIANT Text(const char* text) { return VariantFromText(text); }
VARIANT Text(const std::string& bytes) {
    return VariantFromTextLen(bytes.data(), static_cast<uint32_t>(bytes.size()));
}
VARIANT I4(int32_t value) { return VariantFromI4(value); }
VARIANT I2(int16_t value) { return VariantFromI2(value); }
VARIANT Bool(bool value) { return VariantFromBool(value); }
VARIANT Null() { return VariantNull(); }

CControlModule& ZefaModule::Get() {
    // Loaded once and kept for the whole test process, as a host keeps it.
    static CControlModule* module = [] {
        std::string path = std::string(ZEFA_BIN_DIR) + "/Zefa.so";
        std::string error;
        CControlModule* m = CControlModule::Load(path, &error);
        // No test can run without the module, so a failed load ends the process instead of failing
        // one test.
        if (m == nullptr) {
            std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), error.c_str());
            std::abort();
        }
        return m;
    }();
    return *module;
}

// Each step needs the pointer from the one before, and a constructor cannot return a failure, so
// any refusal aborts. The object owns one reference through dispatch and one through persist.
ZefaControl::ZefaControl(bool reset) {
    IClassFactory* factory = nullptr;
    HRESULT hr =
        ZefaModule::Get().GetClassObject(CLSID_Zefa, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr) || factory == nullptr) std::abort();
    hr = factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    // The factory is needed for one creation only, so its reference is given back before the
    // result is checked, on success and failure alike.
    factory->Release();
    if (FAILED(hr) || dispatch == nullptr) std::abort();
    if (FAILED(dispatch->QueryInterface(IID_IPersistStoredState, reinterpret_cast<void**>(&persist))))
        std::abort();
    if (reset) persist->InitNew();
}

ZefaControl::~ZefaControl() {
    if (persist != nullptr) persist->Release();
    if (dispatch != nullptr) dispatch->Release();
}

namespace {

// Arguments beyond the end of names get an empty name and so are positional; Call and Put rely on
// this by passing an empty list.
HRESULT InvokeWith(IDispatch* dispatch, const char* name, uint16_t flags, std::vector<std::string> names,
                   std::vector<VARIANT> args, VARIANT* result) {
    DispatchCall call;
    for (std::size_t i = 0; i < args.size(); ++i)
        call.Add(args[i], i < names.size() ? names[i] : std::string());
    return call.Invoke(dispatch, name, flags, result);
}

}  // namespace

HRESULT ZefaControl::Call(const char* name, std::vector<VARIANT> args, VARIANT* result) {
    // Both flags are given because a caller by name does not say whether the member is a method or
    // a property being read.
    return InvokeWith(dispatch, name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, std::move(args), result);
}

HRESULT ZefaControl::CallNamed(const char* name, std::vector<std::string> names, std::vector<VARIANT> args,
                               VARIANT* result) {
    return InvokeWith(dispatch, name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, std::move(names),
                      std::move(args), result);
}

HRESULT ZefaControl::Put(const char* name, VARIANT value) {
    return InvokeWith(dispatch, name, DISPATCH_PROPERTYPUT, {}, {value}, nullptr);
}

HRESULT ZefaControl::GetResult(const char* name, VARIANT* result) {
    return InvokeWith(dispatch, name, DISPATCH_PROPERTYGET, {}, {}, result);
}

std::string ZefaControl::GetText(const char* name) {
    VARIANT v;
    VariantInit(&v);
    HRESULT hr = GetResult(name, &v);
    EXPECT_EQ(hr, S_OK) << name;
    EXPECT_EQ(v.vt, VT_BSTR) << name;
    // The length comes from the string's byte count, not from a terminator, so NUL bytes inside
    // the text survive. A result of another type, or a null string, gives "<absent>", which
    // differs from an empty text.
    std::string text = v.vt == VT_BSTR && v.bstrVal != nullptr
                           ? std::string(v.bstrVal, SysStringByteLen(v.bstrVal))
                           : std::string("<absent>");
    VariantClear(&v);
    return text;
}

int32_t ZefaControl::GetInt(const char* name) {
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(GetResult(name, &v), S_OK) << name;
    EXPECT_EQ(v.vt, VT_I4) << name;
    // The expectation above does not stop the test, so a result of the wrong type needs a value of
    // its own: INT32_MIN, and lVal is not read.
    int32_t value = v.vt == VT_I4 ? v.lVal : INT32_MIN;
    VariantClear(&v);
    return value;
}

bool ZefaControl::GetBool(const char* name) {
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(GetResult(name, &v), S_OK) << name;
    EXPECT_EQ(v.vt, VT_BOOL) << name;
    bool value = v.vt == VT_BOOL && v.boolVal == VARIANT_TRUE;
    // A Boolean must be exactly one of the two constants; another nonzero number fails here even
    // though C++ would take it as true.
    EXPECT_TRUE(v.boolVal == VARIANT_TRUE || v.boolVal == VARIANT_FALSE);
    VariantClear(&v);
    return value;
}

bool ZefaControl::CallBool(const char* name, std::vector<VARIANT> args) {
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(Call(name, std::move(args), &v), S_OK) << name;
    EXPECT_EQ(v.vt, VT_BOOL) << name;
    bool value = v.vt == VT_BOOL && v.boolVal == VARIANT_TRUE;
    VariantClear(&v);
    return value;
}

void ZefaControl::Do(const char* name, std::vector<VARIANT> args) {
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(Call(name, std::move(args), &v), S_OK) << name;
    VariantClear(&v);
}

void ZefaControl::Set(const char* name, VARIANT value) { EXPECT_EQ(Put(name, value), S_OK) << name; }

bool ZefaControl::TakeModified() {
    // The mark is read before it is cleared. Only S_OK counts as modified; any other answer reads
    // as not modified.
    bool modified = persist->IsDirty() == S_OK;
    persist->ClearDirty();
    return modified;
}

StdoutCapture::StdoutCapture() {
    // Text still buffered from before the capture goes to the old output; flushed later, it would
    // end up in the capture file.
    std::cout.flush();
    std::fflush(stdout);
    char pattern[] = "/tmp/zefa-stdout-XXXXXX";
    // mkstemp replaces the X's in the array itself, so the path is copied only after the call.
    file_ = mkstemp(pattern);
    path_ = pattern;
    saved_ = dup(1);
    dup2(file_, 1);
}

StdoutCapture::~StdoutCapture() {
    // A capture never taken still has to restore descriptor 1 and remove its file; Take sets
    // saved_ to -1 to show that this is done.
    if (saved_ >= 0) Take();
}

std::string StdoutCapture::Take() {
    // Both buffers must be emptied while descriptor 1 still leads to the file, or the last bytes
    // would miss the capture.
    std::cout.flush();
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
    saved_ = -1;
    // Reading by path opens the file anew from its start, whatever the write position of file_; it
    // has to come before the unlink.
    std::string bytes = ReadFile(path_);
    close(file_);
    unlink(path_.c_str());
    return bytes;
}

std::string StdoutCapture::Peek() const { return ReadFile(path_); }

// The three standard streams are files, not pipes, so a child that writes a lot cannot block on a
// full pipe while the parent waits for it to end.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         const std::string& input, const std::string& cwd) {
    std::string dir = TestDirectory("process");
    static int counter = 0;
    // The process id keeps test processes running side by side apart, and the counter separates
    // calls within one process.
    std::string stem = dir + "/" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    WriteFile(stem + ".in", input);
    std::cout.flush();
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int in = open((stem + ".in").c_str(), O_RDONLY);
        int out = open((stem + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open((stem + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // Status 126 means the working directory could not be entered, and 127 below that the
        // program could not be started.
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        std::vector<char*> args, envp;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        // Sanitizer settings travel so that subprocesses report like the test.
        std::vector<std::string> keep;
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const char* value = getenv(name)) keep.push_back(std::string(name) + "=" + value);
        // Pointers are taken only once keep is complete, since a growing vector may move its
        // strings.
        for (const std::string& k : keep) envp.push_back(const_cast<char*>(k.c_str()));
        envp.push_back(nullptr);
        // There is no search along PATH, so argv[0] must be a path; a relative one is resolved
        // after the change to cwd. The call returns only on failure.
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ProcessResult result;
    result.out = ReadFile(stem + ".out");
    result.err = ReadFile(stem + ".err");
    // Death by a signal is reported as a shell does: signal 9 gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    unlink((stem + ".in").c_str());
    unlink((stem + ".out").c_str());
    unlink((stem + ".err").c_str());
    return result;
}

std::string TestDirectory(const std::string& name) {
    std::string dir = std::string(ZEFA_BIN_DIR) + "/../test-files/control/" + name;
    // An existing directory is accepted and keeps its files. The directory must exist before
    // canonical can resolve the ".." in the path.
    std::filesystem::create_directories(dir);
    return std::filesystem::canonical(dir).string();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string WithoutLocations(const std::string& lines, const std::string& script) {
    std::string out;
    std::size_t at = 0;
    while (at < lines.size()) {
        std::size_t end = lines.find('\n', at);
        // The end is set past the line feed, so each line keeps its own; a last line without one
        // runs to the end of the text.
        end = end == std::string::npos ? lines.size() : end + 1;
        std::string line = lines.substr(at, end - at);
        if (line.rfind(script + ":", 0) == 0) {
            // The search starts at the colon after the script name. In "<stdin>:3: .modified =
            // True" it starts at 7, passes that colon because a digit follows, and finds ": " at
            // 9, so 11 characters go. A line without ": " stays whole.
            std::size_t colon = line.find(": ", script.size());
            if (colon != std::string::npos) line.erase(0, colon + 2);
        }
        out += line;
        at = end;
    }
    return out;
}
