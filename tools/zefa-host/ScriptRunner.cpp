// ScriptRunner: member calls, property gets and puts, and the directives
// .modified and .save, each turned into the calls a host makes.
#include "tools/zefa-host/ScriptRunner.h"

#include <vector>

#include "control/ZefaIds.h"
#include "platform/forms/FormFile.h"
#include "platform/framework/StoredState.h"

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

ScriptRunner::ScriptRunner(IDispatch* control, IPersistStoredState* persist, std::FILE* results, FormFile* form)
    : control_(control), persist_(persist), results_(results), form_(form) {}

bool ScriptRunner::RunLine(const std::string& text, int lineNumber) {
    std::string error;
    std::optional<ScriptLine> line = ParseScriptLine(text, error);
    if (!line) {
        std::fprintf(stderr, "zefa-host: line %d: %s\n", lineNumber, error.c_str());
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
        if (!IsDesignTimeLine(text)) {
            pending_ = std::move(text);
            return false;
        }
        if (!parsed) {
            std::fprintf(stderr, "zefa-host: line %d: %s\n", number, error.c_str());
            refused_ = true;
            continue;
        }
        *line = std::move(*parsed);
        return true;
    }
    return false;
}

void ScriptRunner::Refuse(const std::string& name, const std::string& reason) {
    WriteLine(name + " ! " + reason);
    refused_ = true;
}

void ScriptRunner::WriteLine(const std::string& text) {
    std::fprintf(results_, "%s\n", text.c_str());
    std::fflush(results_);
}

bool ScriptRunner::Design(const ScriptLine& line) {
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
    if (!FromVariant(value, &literal)) return;
    std::fprintf(results_, "%s = %s\n", member.c_str(), FormatScriptValue(literal).c_str());
    std::fflush(results_);
}

void ScriptRunner::WriteRefusal(const std::string& member, HRESULT hr) {
    std::fprintf(results_, "%s ! %s\n", member.c_str(), FormatHResult(hr).c_str());
    std::fflush(results_);
}

namespace {

// The arguments in the layout DISPPARAMS wants (last first, so the named
// ones, which come last in a script, lead), owning their strings.
class ArgumentBlock {
public:
    ~ArgumentBlock() {
        for (VARIANT& v : args) VariantClear(&v);
    }
    std::vector<VARIANT> args;
    std::vector<DISPID> namedIds;
};

}  // namespace

bool ScriptRunner::Invoke(const ScriptLine& line) {
    std::vector<const char*> names{line.member.c_str()};
    for (const ScriptArgument& arg : line.args)
        if (!arg.name.empty()) names.push_back(arg.name.c_str());
    std::vector<DISPID> ids(names.size(), DISPID_UNKNOWN);
    HRESULT hr = control_->GetIDsOfNames(names.data(), static_cast<uint32_t>(names.size()), ids.data());
    // An unknown parameter name goes on to Invoke as DISPID_UNKNOWN, which
    // refuses the argument rather than the member.
    if (FAILED(hr) && ids[0] == DISPID_UNKNOWN) {
        WriteRefusal(line.member, hr);
        return false;
    }

    ArgumentBlock block;
    std::size_t namedIndex = names.size();
    for (auto it = line.args.rbegin(); it != line.args.rend(); ++it) {
        block.args.push_back(ToVariant(it->value));
        if (!it->name.empty()) block.namedIds.push_back(ids[--namedIndex]);
    }
    DISPPARAMS params{block.args.data(), block.namedIds.data(), static_cast<uint32_t>(block.args.size()),
                      static_cast<uint32_t>(block.namedIds.size())};
    VARIANT result;
    VariantInit(&result);
    hr = control_->Invoke(ids[0], DISPATCH_METHOD | DISPATCH_PROPERTYGET, &params, &result, nullptr);
    if (FAILED(hr)) {
        WriteRefusal(line.member, hr);
        return false;
    }
    WriteResult(line.member, result);
    VariantClear(&result);
    return true;
}

bool ScriptRunner::Put(const ScriptLine& line) {
    const char* name = line.member.c_str();
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = control_->GetIDsOfNames(&name, 1, &id);
    if (FAILED(hr)) {
        WriteRefusal(line.member, hr);
        return false;
    }
    ArgumentBlock block;
    block.args.push_back(ToVariant(line.args.at(0).value));
    block.namedIds.push_back(DISPID_PROPERTYPUT);
    DISPPARAMS params{block.args.data(), block.namedIds.data(), 1, 1};
    hr = control_->Invoke(id, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr);
    if (FAILED(hr)) {
        WriteRefusal(line.member, hr);
        return false;
    }
    return true;
}

bool ScriptRunner::Modified() {
    HRESULT hr = persist_->IsDirty();
    std::fprintf(results_, ".modified = %s\n", hr == S_OK ? "True" : "False");
    std::fflush(results_);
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
        block->SetState(state);
        written = form_->WriteFile(path.c_str(), &error);
    } else {
        FormFile file;
        FormBlock* form = file.AddForm("Form1");
        form->SetText("Caption", "Form1");
        form->AddChild(kZefaClassName, "Zefa1")->SetState(state);
        written = file.WriteFile(path.c_str(), &error);
    }
    if (!written) {
        std::fprintf(stderr, "zefa-host: .save %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}
