// ScriptRunner: runs parsed script lines against one control through its
// dispatch interface, as any automation host would: members bound by name,
// arguments as variants, results and refusals written to the results stream.
//
// While a member call has a dialog open, the dialog's front end
// (DesignFrontEnd) takes the design-time lines that follow through
// NextDesignLine; the first other line ends the dialogs and runs after them.
#pragma once

#include <istream>
#include <optional>
#include <string>

#include "platform/automation/IDispatch.h"
#include "platform/framework/IControlSite.h"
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
    // Runs every line of input; false when any line could not be parsed or
    // was refused.
    bool Run(std::istream& input);

    // The control's verbs (the Properties verb of .properties); borrowed.
    void SetSitedObject(ISitedObject* sited) { sited_ = sited; }

    // For the active dialog: the next design-time line (blank lines and
    // comments skipped, a malformed design-time line reported and counted
    // refused); false at the end of the script or at any other line, which
    // is kept to run once the dialogs have closed.
    bool NextDesignLine(ScriptLine* line);
    // A design-time line that could not be done: "NAME ! reason".
    void Refuse(const std::string& name, const std::string& reason);
    // One result line.
    // "subject = literal" on the results stream.
    void WriteValue(const std::string& subject, const std::string& literal);

private:
    bool NextLine(std::string* text, int* number);
    bool Design(const ScriptLine& line);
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
    ISitedObject* sited_ = nullptr;
    std::istream* input_ = nullptr;
    int lineNumber_ = 0;
    std::optional<std::string> pending_;
    bool refused_ = false;
};

// The variant a script value stands for (a text allocates a host string).
VARIANT ToVariant(const ScriptValue& value);
// The script value a result stands for; false for a type scripts cannot write.
bool FromVariant(const VARIANT& value, ScriptValue* out);
