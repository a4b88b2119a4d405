// ZefaTestHost: what the control's tests need to drive the control as a host
// does: the module loaded with dlopen, a control created through
// DllGetClassObject and its class factory, members called by name through
// IDispatch, and the bytes written to standard output captured.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/automation/IDispatch.h"
#include "platform/framework/IPersistStoredState.h"
#include "platform/framework/IPixelView.h"

// Argument values as hosts pass them.
VARIANT Text(const char* text);
VARIANT Text(const std::string& bytes);
VARIANT I4(int32_t value);
VARIANT I2(int16_t value);
VARIANT Bool(bool value);
VARIANT Null();

class CControlModule;

// The module under test, loaded once per process by the forms run time.
struct ZefaModule {
    static CControlModule& Get();
};

class ZefaControl {
public:
    // Creates a control; reset (InitNew) unless told not to.
    explicit ZefaControl(bool reset = true);
    ~ZefaControl();
    ZefaControl(const ZefaControl&) = delete;
    ZefaControl& operator=(const ZefaControl&) = delete;

    // Member by name, arguments in call order; the result (VT_EMPTY for none)
    // goes to *result when given, else is cleared.  The arguments are consumed.
    HRESULT Call(const char* name, std::vector<VARIANT> args = {}, VARIANT* result = nullptr);
    // With named arguments: names[i] names args[i]; an empty name is positional.
    HRESULT CallNamed(const char* name, std::vector<std::string> names, std::vector<VARIANT> args,
                      VARIANT* result = nullptr);
    HRESULT Put(const char* name, VARIANT value);
    HRESULT GetResult(const char* name, VARIANT* result);

    // Shorthands that fail the test on a refusal.
    std::string GetText(const char* name);
    int32_t GetInt(const char* name);
    bool GetBool(const char* name);
    bool CallBool(const char* name, std::vector<VARIANT> args = {});
    void Do(const char* name, std::vector<VARIANT> args = {});
    void Set(const char* name, VARIANT value);

    // Whether the control is marked modified; clears the mark.
    bool TakeModified();

    IDispatch* dispatch = nullptr;
    IPersistStoredState* persist = nullptr;
};

// Captures what is written to standard output (file descriptor 1, C stdio
// and std::cout alike) between construction and Take().
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    std::string Take();
    // What has reached file descriptor 1 so far, flushing nothing: what a
    // host's reader would see at this moment.
    std::string Peek() const;

private:
    int saved_ = -1;
    int file_ = -1;
    std::string path_;
};

// Runs a command line with the environment given (NAME=value entries; the
// rest of the environment is dropped, the sanitizer settings travel) and
// input on its standard input, in the working directory cwd when one is
// given; its standard output, standard error and exit status come back.
struct ProcessResult {
    std::string out;
    std::string err;
    int status = -1;
};
// zefa-host's standard error without the "SCRIPT:N: " that locates each line
// ("<stdin>:3: .modified = True" becomes ".modified = True").
std::string WithoutLocations(const std::string& lines, const std::string& script = "<stdin>");

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         const std::string& input = std::string(), const std::string& cwd = std::string());

// A fresh directory under the build tree for one test's files.
std::string TestDirectory(const std::string& name);
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
