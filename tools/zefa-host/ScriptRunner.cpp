// ScriptRunner: member calls, property gets and puts, and the directives
// .modified and .save, each turned into the calls a host makes.
#include "tools/zefa-host/ScriptRunner.h"

#include <vector>

#include "control/ZefaIds.h"
#include "platform/forms/DispatchCall.h"
#include "platform/forms/FormFile.h"
#include "platform/framework/StoredState.h"
#include "tools/zefa-host/MemberBinding.h"

// Runs a script against one control. Run draws lines from NextLine, and RunLine parses each and
// passes it on by kind. Invoke and Put bind the names first, then send the arguments through
// ToVariant and a DispatchCall and report the outcome to the results stream. While such a call is
// still running, a dialog can draw lines from the same input through NextDesignLine, so Run goes
// on after the lines the dialog used. Refusals from either path gather in refused_, which decides
// what Run returns.
VARIANT ToVariant(const ScriptValue& value) {
    switch (value.kind) {
        case ScriptValue::Kind::Text:
            return VariantFromTextLen(value.text.data(), static_cast<uint32_t>(value.text.size()));
        case ScriptValue::Kind::Integer: return VariantFromI4(value.number);
        case ScriptValue::Kind::Boolean: return VariantFromBool(value.flag);
        case ScriptValue::Kind::Null: break;
    }
    return VariantNull();
}

bool FromVariant(const VARIANT& value, ScriptValue* out) {
    switch (value.vt) {
        // A null string pointer becomes Null, while an allocated string of length zero stays an
        // empty text. The length comes from SysStringByteLen, so zero bytes inside the text
        // survive.
        case VT_BSTR:
            *out = value.bstrVal == nullptr
                       ? ScriptValue::Null()
                       : ScriptValue::Text(std::string(value.bstrVal, SysStringByteLen(value.bstrVal)));
            return true;
        case VT_I2: *out = ScriptValue::Integer(value.iVal); return true;
        case VT_I4: *out = ScriptValue::Integer(value.lVal); return true;
        case VT_BOOL: *out = ScriptValue::Boolean(value.boolVal != VARIANT_FALSE); return true;
        case VT_NULL: *out = ScriptValue::Null(); return true;
        default: return false;
    }
}

ScriptRunner::ScriptRunner(IDispatch* control, IPersistStoredState* persist, ResultsStream& results,
                           FormFile* form)
    : control_(control), persist_(persist), results_(&results), form_(form) {}

bool ScriptRunner::RunLine(const std::string& text, int lineNumber) {
    results_->SetLine(lineNumber);
    std::string error;
    std::optional<ScriptLine> line = ParseScriptLine(text, error);
    if (!line) {
        results_->SyntaxError(error);
        return false;
    }
    switch (line->kind) {
        case ScriptLine::Kind::Nothing: return true;
        case ScriptLine::Kind::Invoke: return Invoke(*line);
        case ScriptLine::Kind::Put: return Put(*line);
        case ScriptLine::Kind::Modified: return Modified();
        case ScriptLine::Kind::Save: return Save(line->path);
        case ScriptLine::Kind::Design: return Design(*line);
    }
    return false;
}

bool ScriptRunner::NextLine(std::string* text, int* number) {
    if (pending_) {
        *text = std::move(*pending_);
        // Needed because moving the string out leaves the optional engaged, and the line would be
        // served again.
        pending_.reset();
        *number = lineNumber_;
        return true;
    }
    if (input_ == nullptr || !std::getline(*input_, *text)) return false;
    *number = ++lineNumber_;
    return true;
}

bool ScriptRunner::Run(std::istream& input) {
    input_ = &input;
    lineNumber_ = 0;
    refused_ = false;
    std::string text;
    int number = 0;
    while (NextLine(&text, &number))
        if (!RunLine(text, number)) refused_ = true;
    input_ = nullptr;
    return !refused_;
}

bool ScriptRunner::NextDesignLine(ScriptLine* line) {
    std::string text;
    int number = 0;
    while (NextLine(&text, &number)) {
        std::string error;
        std::optional<ScriptLine> parsed = ParseScriptLine(text, error);
        if (parsed && parsed->kind == ScriptLine::Kind::Nothing) continue;
        // Tested before the parse failure, so a malformed line of another kind is put back
        // unreported and RunLine reports it once.
        if (!IsDesignTimeLine(text)) {
            pending_ = std::move(text);
            return false;
        }
        if (!parsed) {
            results_->SetLine(number);
            results_->SyntaxError(error);
            refused_ = true;
            continue;
        }
        results_->SetLine(number);
        *line = std::move(*parsed);
        return true;
    }
    return false;
}

void ScriptRunner::Refuse(const std::string& name, const std::string& reason) {
    results_->Refusal(name, reason);
    refused_ = true;
}

void ScriptRunner::WriteValue(const std::string& subject, const std::string& literal) {
    results_->Value(subject, literal);
}

bool ScriptRunner::Design(const ScriptLine& line) {
    // A line that reaches this point was not taken by a dialog, so only .properties, which opens
    // one, makes sense.
    if (line.design != DesignLine::Properties) {
        Refuse(line.member, "no window is open");
        return false;
    }
    if (sited_ == nullptr) {
        Refuse(line.member, "the control takes no verbs");
        return false;
    }
    HRESULT hr = sited_->DoVerb(OLEIVERB_PROPERTIES);
    if (FAILED(hr)) {
        Refuse(line.member, "the property frame cannot open: " + FormatHResult(hr));
        return false;
    }
    return true;
}

void ScriptRunner::WriteResult(const std::string& member, const VARIANT& value) {
    ScriptValue literal;
    // A type scripts cannot write, such as the VT_EMPTY that VariantInit sets, produces no result
    // line and no refusal.
    if (!FromVariant(value, &literal)) return;
    results_->Value(member, FormatScriptValue(literal));
}

void ScriptRunner::WriteRefusal(const std::string& member, HRESULT hr, const std::string& note) {
    results_->Refusal(member, FormatHResult(hr), note);
}

bool ScriptRunner::Invoke(const ScriptLine& line) {
    MemberBinding binding = BindLine(control_, line);
    // An unknown parameter name goes on to Invoke as DISPID_UNKNOWN, which
    // refuses the argument rather than the member.
    if (FAILED(binding.refusal) && binding.ids[0] == DISPID_UNKNOWN) {
        WriteRefusal(line.member, binding.refusal, binding.note);
        return false;
    }
    DispatchCall call;
    for (const ScriptArgument& arg : line.args) call.Add(ToVariant(arg.value), arg.name);
    VARIANT result;
    VariantInit(&result);
    // Both flags are passed because a script writes a method call and a property get the same way.
    HRESULT hr = call.InvokeBound(control_, binding.ids, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &result);
    if (FAILED(hr)) {
        // The note explains the binding failure, so it is added only when the call fails with that
        // same code.
        WriteRefusal(line.member, hr, hr == binding.refusal ? binding.note : std::string());
        return false;
    }
    WriteResult(line.member, result);
    VariantClear(&result);
    return true;
}

bool ScriptRunner::Put(const ScriptLine& line) {
    MemberBinding binding = BindLine(control_, line);
    if (FAILED(binding.refusal)) {
        WriteRefusal(line.member, binding.refusal, binding.note);
        return false;
    }
    DispatchCall call;
    call.Add(ToVariant(line.args.at(0).value));
    HRESULT hr = call.InvokeBound(control_, {binding.ids[0]}, DISPATCH_PROPERTYPUT, nullptr);
    if (FAILED(hr)) {
        WriteRefusal(line.member, hr);
        return false;
    }
    return true;
}

bool ScriptRunner::Modified() {
    HRESULT hr = persist_->IsDirty();
    // Reported before ClearDirty, so the next .modified tells only of changes made after this one.
    results_->Value(".modified", hr == S_OK ? "True" : "False");
    persist_->ClearDirty();
    return true;
}

bool ScriptRunner::Save(const std::string& path) {
    StoredState state;
    HRESULT hr = persist_->Save(state);
    if (FAILED(hr)) {
        WriteRefusal(".save", hr);
        return false;
    }
    std::string error;
    bool written;
    FormBlock* block = form_ != nullptr ? form_->FindFirstControl(kZefaClassName) : nullptr;
    if (block != nullptr) {
        // block lies inside form_, so the form in memory keeps this state, and the other contents
        // of the form are written along with it.
        block->SetState(state);
        written = form_->WriteFile(path.c_str(), &error);
    } else {
        // With no form, or a form without this control, a new form holding just the control is
        // written.
        FormFile file;
        FormBlock* form = file.AddForm("Form1");
        form->SetText("Caption", "Form1");
        form->AddChild(kZefaClassName, "Zefa1")->SetState(state);
        written = file.WriteFile(path.c_str(), &error);
    }
    // Goes to standard error only; the false return makes Run report the failure.
    if (!written) {
        results_->Diagnostic(".save " + path + ": " + error);
        return false;
    }
    return true;
}
