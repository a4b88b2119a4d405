// The windowed front end: the display, modal runs, messages and the file
// chooser.
#include "platform/fltk/FltkFrontEnd.h"

#include <unistd.h>
#include <cstdlib>

#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/fl_ask.H>
#include <FL/x.H>

#include "platform/fltk/FileFilter.h"
#include "platform/fltk/ModalView.h"
#include "platform/windowing/CWnd.h"

FltkFrontEnd::FltkFrontEnd() {
    // The dialogs' face, so that FLTK's widgets match the surfaces they sit on.
    Fl::background(GetRValue(kDialogFaceColor), GetGValue(kDialogFaceColor), GetBValue(kDialogFaceColor));
    Fl::visible_focus(1);
}

FltkFrontEnd::~FltkFrontEnd() = default;

bool FltkFrontEnd::OpenDisplay(std::string* why) {
    if (fl_display != nullptr) return true;
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        if (why) *why = "no display: DISPLAY is not set";
        return false;
    }
    Display* display = XOpenDisplay(name);
    if (display == nullptr) {
        if (why) *why = std::string("cannot open display ") + name;
        return false;
    }
    // FLTK takes the connection over rather than opening a second one.
    fl_open_display(display);
    return true;
}

int32_t FltkFrontEnd::RunModal(CModalSession& session) {
    ModalView view(session, *this);
    return view.Run();
}

void FltkFrontEnd::FramePainted() {
    if (firstPainted_) return;
    firstPainted_ = true;
    if (firstPaint_) firstPaint_();
}

void FltkFrontEnd::ShowMessage(CWnd* owner, const char* text) {
    const CWnd* top = owner;
    while (top != nullptr && top->GetParent() != nullptr) top = top->GetParent();
    fl_message_title(top != nullptr && *top->GetWindowTextPtr() != '\0' ? top->GetWindowTextPtr()
                                                                        : "Message");
    fl_alert("%s", text != nullptr ? text : "");
}

bool FltkFrontEnd::RunFileDialog(const FileDialogRequest& request, std::string* path) {
    const std::string filter = FltkFileFilter(request.filter);
    const std::string title = !request.title.empty() ? request.title : request.open ? "Open" : "Save As";
    // The chooser takes any name: the default extension is added before the
    // flags are checked (a name typed without it may stand for a file that
    // exists), and a refused name shows why and the chooser again.
    const int type = Fl_File_Chooser::CREATE;
    const std::string start = request.fileName.empty() ? "." : request.fileName;
    Fl_File_Chooser chooser(start.c_str(), filter.empty() ? nullptr : filter.c_str(), type, title.c_str());
    chooser.preview(0);
    for (;;) {
        chooser.show();
        while (chooser.shown()) Fl::wait();
        const char* chosen = chooser.value();
        if (chosen == nullptr || *chosen == '\0') return false;
        const std::string completed = CompleteFileDialogPath(request, chosen);
        const std::string refusal = CheckFileDialogPath(request, completed);
        if (!refusal.empty()) {
            fl_message_title(title.c_str());
            fl_alert("%s", refusal.c_str());
            continue;
        }
        if (!request.open && (request.flags & OFN_OVERWRITEPROMPT) && access(completed.c_str(), F_OK) == 0) {
            fl_message_title(title.c_str());
            if (fl_choice("%s already exists.\nDo you want to replace it?", "No", "Yes", nullptr,
                          completed.c_str()) != 1)
                continue;
        }
        if (path) *path = completed;
        return true;
    }
}
