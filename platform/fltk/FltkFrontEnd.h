// FltkFrontEnd: the windowed front end.  Shows each modal window of the
// window model (a dialog, a property frame and the palette a page opens
// from it) as a real X11 window through FLTK 1.3, with FLTK's own widgets
// for the child controls, the window's pixel surface drawn pixel for pixel
// at scale 1 beneath them, and every event delivered through the model
// (ModalView.h).  Messages are FLTK alerts; file dialogs are FLTK's file
// chooser with the request's filter, default extension and flags.
//
// A program opens the display first (OpenDisplay) and, without one, says
// so and stops: nothing here falls back to the headless front end.
#pragma once

#include <functional>
#include <string>

#include "platform/windowing/CFrontEnd.h"

class FltkFrontEnd : public CFrontEnd {
public:
    FltkFrontEnd();
    ~FltkFrontEnd() override;

    // Connects to the display named by DISPLAY; false with *why when there
    // is none to connect to.
    static bool OpenDisplay(std::string* why);

    int32_t RunModal(CModalSession& session) override;
    bool RunFileDialog(const FileDialogRequest& request, std::string* path) override;
    void ShowMessage(CWnd* owner, const char* text) override;

    // Runs after every event a modal window took (a click, typing, a tab,
    // Enter or Escape), once the window has repainted: where a program
    // notices what the event changed (a property frame's OK or Apply).
    void SetAfterEvent(std::function<void()> afterEvent) { afterEvent_ = std::move(afterEvent); }
    // Runs once, when the first modal window's first frame is on screen.
    void SetFirstPaint(std::function<void()> firstPaint) { firstPaint_ = std::move(firstPaint); }

    // For the views: the hooks above.
    void AfterEvent() const {
        if (afterEvent_) afterEvent_();
    }
    void FramePainted();

private:
    std::function<void()> afterEvent_;
    std::function<void()> firstPaint_;
    bool firstPainted_ = false;
};
