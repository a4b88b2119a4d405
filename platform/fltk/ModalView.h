// ModalView: one modal run of the windowed front end.  Presents the
// session's window tree (CWnd.h) as one FLTK window: each window with a
// surface as its pixels, its child controls as FLTK widgets over them
// (buttons, edits, labels, group boxes, the frame's tabs); delivers what
// the user does through the window model; and after every event repaints
// the model and re-reads it: texts, visibility and enabled states are
// copied onto the widgets, and the widgets are built anew when windows
// came or went (a page shown for the first time).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/windowing/CFrontEnd.h"
#include "platform/windowing/CWnd.h"

class Fl_Widget;
class FltkFrontEnd;
class ModalWindow;
class SurfaceView;

class ModalView {
public:
    ModalView(CModalSession& session, FltkFrontEnd& frontEnd);
    ~ModalView();
    ModalView(const ModalView&) = delete;
    ModalView& operator=(const ModalView&) = delete;

    // Initialises the session, shows its window and runs events until the
    // session ends; returns its result.
    int32_t Run();

    // What the widgets call.  Deliver runs action on window when it is
    // still part of the open window; both end with the repaint and re-read
    // every event needs.  Deliver returns the model's refusal, or "".
    std::string Deliver(CWnd& window, const std::function<std::string(CWnd&)>& action);
    void Command(int32_t id);
    // The window has drawn a frame.
    void Painted() { painted_ = true; }

private:
    // One window of the tree and what shows it; a widget's user data.
    struct Binding {
        ModalView* view;
        CWnd* window;
        WindowKind kind;
        int32_t id;
        Fl_Widget* widget;     // a child control's widget, or null
        SurfaceView* surface;  // the pixels of a window with a surface, or null
    };

    static void OnButton(Fl_Widget* widget, void* binding);
    static void OnTyping(Fl_Widget* widget, void* binding);
    static void OnTab(Fl_Widget* widget, void* binding);

    void AfterEvent();
    void Build();
    void AddWindow(CWnd& window, int originX, int originY);
    void AddControl(CWnd& control, int x, int y, int w, int h);
    void Sync();
    bool SameShape() const;
    bool InTree(const CWnd& window) const;

    CModalSession& session_;
    FltkFrontEnd& frontEnd_;
    std::unique_ptr<ModalWindow> window_;
    std::deque<Binding> bindings_;  // stable addresses: widgets point at them
    bool stale_ = false;
    bool painted_ = false;
    bool reported_ = false;
};
