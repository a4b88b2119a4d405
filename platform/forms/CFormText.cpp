// CForm loading a form from form-file text: apart from the rest of the
// forms run time, so that a host whose form was compiled into it (Kovo)
// links neither the form file reader nor the C++ streams behind it.
#include "platform/forms/CForm.h"

#include <vector>

#include "platform/forms/FormFile.h"
#include "platform/framework/StoredState.h"

namespace {

void Collect(FormBlock* block, std::vector<FormBlock*>* out) {
    for (FormBlock* child : block->Children()) {
        out->push_back(child);
        Collect(child, out);
    }
}

}  // namespace

bool CForm::LoadFile(const char* path, std::span<const FormClassInfo> classes, LoadHandler onLoad,
                     void* context, std::string* error, const FormOptions& options) {
    Unload();
    FormFile file;
    std::string readError;
    if (!file.ReadFile(path, &readError)) {
        if (error) *error = std::string(path ? path : "(null)") + ": " + readError;
        return false;
    }
    return LoadForm(file, classes, onLoad, context, error, options);
}

bool CForm::Load(std::string_view text, std::span<const FormClassInfo> classes, LoadHandler onLoad,
                 void* context, std::string* error, const FormOptions& options) {
    Unload();
    FormFile file;
    std::string parseError;
    if (!file.Parse(text, &parseError)) {
        if (error) *error = "form file: " + parseError;
        return false;
    }
    return LoadForm(file, classes, onLoad, context, error, options);
}

bool CForm::LoadForm(FormFile& file, std::span<const FormClassInfo> classes, LoadHandler onLoad,
                     void* context, std::string* error, const FormOptions& options) {
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        Unload();
        return false;
    };
    FormBlock* form = file.Form();
    if (!form) return fail("the form file holds no form");
    name_ = form->Name();
    StoredValue caption;
    caption_ =
        form->FindProperty("Caption", &caption) && caption.kind == StoredKind::Text ? caption.text : "";
    loaded_ = true;

    std::vector<FormBlock*> blocks;
    Collect(form, &blocks);
    for (FormBlock* block : blocks) {
        // The stored state of the control: what the file holds, the rest
        // takes its defaults.
        StoredState state;
        block->GetState(state);
        if (!CreateControl(block->Name(), block->ClassName(), state, classes, error, options)) return false;
    }
    if (onLoad) onLoad(*this, context);
    DeliverOutput();
    return true;
}
