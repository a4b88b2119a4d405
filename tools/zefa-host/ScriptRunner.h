// ScriptRunner: runs parsed script lines against one control through its
// dispatch interface, as any automation host would: members bound by name,
// arguments as variants, results and refusals written to the results stream.
#pragma once

#include <string>

#include "platform/automation/IDispatch.h"
#include "platform/framework/IPersistStoredState.h"
#include "tools/zefa-host/ResultsStream.h"
#include "tools/zefa-host/ScriptLine.h"

class FormFile;

class ScriptRunner {
public:
    // control, persist and results are borrowed; results receives one line
    // per value and per refusal.  form (may be null) is the form file the
    // control was loaded from: .save writes the control's state back into a
    // copy of it.
    ScriptRunner(IDispatch* control, IPersistStoredState* persist, ResultsStream& results, FormFile* form);

    // Runs one line of text; false when it could not be parsed or was refused.
    bool RunLine(const std::string& text, int lineNumber);

private:
    bool Invoke(const ScriptLine& line);
    bool Put(const ScriptLine& line);
    bool Modified();
    bool Save(const std::string& path);
    void WriteResult(const std::string& member, const VARIANT& value);
    void WriteRefusal(const std::string& member, HRESULT hr, const std::string& note = {});

    IDispatch* control_;
    IPersistStoredState* persist_;
    ResultsStream* results_;
    FormFile* form_;
};

// The variant a script value stands for (a text allocates a host string).
VARIANT ToVariant(const ScriptValue& value);
// The script value a result stands for; false for a type scripts cannot write.
bool FromVariant(const VARIANT& value, ScriptValue* out);
