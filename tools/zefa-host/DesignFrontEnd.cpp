// zefa-host's front end: dialogs driven by the script's design-time lines.
#include "tools/zefa-host/DesignFrontEnd.h"

#include <cstdio>

#include "platform/forms/CControlModule.h"
#include "platform/windowing/ScriptActions.h"

namespace {

// RunModal and RunFileDialog both pull design lines from one shared script runner until their
// dialog ends. A dialog opened while Perform runs a line therefore starts a nested loop that takes
// the lines that follow. Perform turns one line into an action on the active window: an empty
// string from a script helper means it was done, any other text is the reason for refusing it.
// Text and pixel colours that were read go out through the runner.
std::string PixelText(COLORREF color) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", GetRValue(color), GetGValue(color), GetBValue(color));
    return text;
}

}  // namespace

// The source may be built without a module; a null one is reported as an unavailable class.
HRESULT ModuleClassSource::GetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    if (module_ == nullptr) return CLASS_E_CLASSNOTAVAILABLE;
    return module_->GetClassObject(clsid, iid, object);
}

void DesignFrontEnd::ShowMessage(CWnd*, const char* text) {
    messages_.push_back(text != nullptr ? text : "");
}

int32_t DesignFrontEnd::RunModal(CModalSession& session) {
    session.ModalInit();
    // ModalInit may already end the session; then nothing is painted and no script line is used
    // up.
    if (!session.ModalEnded()) session.ModalWindow().PaintPending();
    ScriptLine line;
    while (!session.ModalEnded()) {
        if (!runner_.NextDesignLine(&line)) {
            session.ModalCommand(IDCANCEL);
            break;
        }
        Perform(session, line);
    }
    // The cancel above need not have ended the session; IDCANCEL is then returned in place of
    // ModalResult.
    return session.ModalEnded() ? session.ModalResult() : IDCANCEL;
}

void DesignFrontEnd::Perform(CModalSession& session, const ScriptLine& line) {
    CWnd& active = session.ModalWindow();
    // Messages shown while this line runs belong to it; a dialog this line
    // opens takes its own lines' messages first.
    const std::size_t mark = messages_.size();
    std::string refusal;
    switch (line.design) {
        case DesignLine::Properties: refusal = DescribeWindow(active) + " is open"; break;
        case DesignLine::Tab: refusal = ScriptChooseTab(active, line.first); break;
        case DesignLine::Click: refusal = ScriptClick(active, line.first); break;
        case DesignLine::Point: refusal = ScriptPoint(active, CPoint(line.first, line.second)); break;
        case DesignLine::Type: refusal = ScriptType(active, line.first, line.text); break;
        case DesignLine::Text: {
            std::string text;
            refusal = ScriptReadText(active, line.first, &text);
            if (refusal.empty())
                runner_.WriteValue(".text " + std::to_string(line.first),
                                   FormatScriptValue(ScriptValue::Text(text)));
            break;
        }
        case DesignLine::Pixel: {
            COLORREF color = 0;
            refusal = ScriptReadPixel(active, CPoint(line.first, line.second), &color);
            if (refusal.empty())
                runner_.WriteValue(
                    ".pixel " + std::to_string(line.first) + ", " + std::to_string(line.second),
                    PixelText(color));
            break;
        }
        // An open file dialog reads its own lines in RunFileDialog, so a .file line that arrives
        // here has no dialog to answer.
        case DesignLine::File: refusal = "no file dialog is open"; break;
        case DesignLine::Cancel: refusal = ScriptCommand(session, IDCANCEL); break;
        case DesignLine::Ok: refusal = ScriptCommand(session, IDOK); break;
        case DesignLine::Apply: refusal = ScriptCommand(session, kApplyButtonId); break;
    }
    for (std::size_t i = mark; i < messages_.size(); ++i)
        refusal += (refusal.empty() ? "" : "; ") + messages_[i];
    // Cuts back to the mark, not to empty. If an outer line has collected one message, a nested
    // line starts at mark 1, reports only what came after it, and leaves the outer message in
    // place.
    messages_.resize(mark);
    if (!refusal.empty()) runner_.Refuse(line.member, refusal);
}

// A wrong line or a bad path is refused but leaves the dialog open, so the next line can try
// again. False means cancelled or out of design lines, and path is then not written.
bool DesignFrontEnd::RunFileDialog(const FileDialogRequest& request, std::string* path) {
    ScriptLine line;
    while (runner_.NextDesignLine(&line)) {
        if (line.design == DesignLine::Cancel) return false;
        if (line.design != DesignLine::File) {
            runner_.Refuse(line.member, "a file dialog is open: answer it with .file PATH or .cancel");
            continue;
        }
        // The check runs on the completed path, so the path checked is the very one handed back.
        std::string completed = CompleteFileDialogPath(request, line.path);
        std::string refusal = CheckFileDialogPath(request, completed);
        if (!refusal.empty()) {
            runner_.Refuse(line.member, refusal);
            continue;
        }
        if (path != nullptr) *path = completed;
        return true;
    }
    return false;
}
