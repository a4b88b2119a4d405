// One modal run of the windowed front end: building FLTK widgets from the
// window tree, delivering events, and re-reading the tree after each.
#include "platform/fltk/ModalView.h"

#include <cstring>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Tabs.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include "platform/fltk/FltkFrontEnd.h"
#include "platform/fltk/WindowWidgets.h"

namespace {

// The classic dialog font's size in FLTK points: text fits items laid out
// in dialog units of 6 x 13 pixels.
constexpr int kControlFontSize = 10;
// Labels are clipped to their rectangles, as static text is.  Laid out for
// a narrower font than FLTK's, a label takes the largest size down to this
// one at which its text fits.
constexpr int kSmallestLabelSize = 7;
// Height of the row of tabs above the pages of a frame.
constexpr int kTabRowHeight = 20;

// A window is visited before its children, and the children in index order. AddWindow adds
// bindings in that same order, which is what lets SameShape compare tree and bindings position by
// position.
void Walk(CWnd& window, const std::function<void(CWnd&)>& visit) {
    visit(window);
    for (int32_t i = 0; i < window.GetChildCount(); ++i)
        if (CWnd* child = window.GetChild(i)) Walk(*child, visit);
}

void Style(Fl_Widget* widget) {
    widget->labelsize(kControlFontSize);
    widget->labelfont(FL_HELVETICA);
}

// Tries 10, 9 and 8 points and steps down one after each size that is too wide. A label 60 pixels
// wide has 54 for its text: text measuring 58 at 10 points and 53 at 9 ends up at 9. Size 7 is
// taken unmeasured, and clipping handles what still does not fit. Style must have run first, as it
// sets the font and the starting size.
void FitLabel(Fl_Widget* label, const char* text) {
    for (int size = kControlFontSize; size > kSmallestLabelSize; --size) {
        int w = 0;
        int h = 0;
        fl_font(label->labelfont(), size);
        fl_measure(text, w, h, 0);
        if (w <= label->w() - 6) break;  // FLTK insets a left-aligned label by 3 pixels a side
        label->labelsize(size - 1);
    }
}

}  // namespace

ModalView::ModalView(CModalSession& session, FltkFrontEnd& frontEnd)
    : session_(session), frontEnd_(frontEnd) {}

ModalView::~ModalView() {
    if (window_) window_->hide();
}

int32_t ModalView::Run() {
    session_.ModalInit();
    // Initialising can already end the session; then no FLTK window is made.
    if (session_.ModalEnded()) return session_.ModalResult();
    CWnd& root = session_.ModalWindow();
    // Painted before Build, so that the surfaces hold their pixels when the first Sync copies
    // them.
    root.PaintPending();

    const CRect rect = root.GetWindowRect();
    window_ = std::make_unique<ModalWindow>(rect.Width(), rect.Height(), *this);
    // An FLTK group opens itself for new children when constructed. Closed here; Build opens it
    // again just while it adds widgets.
    window_->end();
    const char* caption = root.GetWindowTextPtr();
    if (*caption == '\0' && session_.ModalTemplate().caption) caption = session_.ModalTemplate().caption;
    window_->copy_label(caption);
    // Replaces FLTK's default of hiding the window on close: the session gets IDCANCEL, and the
    // window stays up until the session really ends.
    window_->callback([](Fl_Widget*, void* view) { static_cast<ModalView*>(view)->Command(IDCANCEL); }, this);
    Build();
    window_->position((Fl::w() - rect.Width()) / 2, (Fl::h() - rect.Height()) / 2);
    // FLTK takes the modal state into account when the window is shown, so this has to come before
    // show().
    window_->set_modal();
    window_->show();

    while (!session_.ModalEnded()) {
        Fl::wait();
        // A callback inside the wait may have ended the session and destroyed its windows, so this
        // is tested before anything is re-read.
        if (session_.ModalEnded()) break;
        // One re-read covers all the events of one wait.
        if (stale_) Sync();
        Fl::flush();
        // ModalWindow::draw sets painted_ during a flush; reported_ limits the report to one per
        // run. XSync first waits until the X server has processed the drawing requests.
        if (painted_ && !reported_) {
            reported_ = true;
            XSync(fl_display, False);
            frontEnd_.FramePainted();
        }
        // A window hidden by other means than the session's end would leave the loop waiting with
        // nothing on screen, so it counts as Cancel.
        if (!window_->shown()) Command(IDCANCEL);
    }
    window_->hide();
    Fl::flush();
    return session_.ModalResult();
}

// The live tree, not the bindings: one wait may hand over several events,
// and an earlier one may have changed the tree before the view re-reads it.
bool ModalView::InTree(const CWnd& window) const {
    bool found = false;
    Walk(session_.ModalWindow(), [&](CWnd& w) { found = found || &w == &window; });
    return found;
}

// The window is compared by address alone until it is known to be in the tree. After the action it
// is not touched again, since the action may have destroyed it. A refusal still goes through
// AfterEvent, because the following Sync is what restores the text of a refused edit.
std::string ModalView::Deliver(CWnd& window, const std::function<std::string(CWnd&)>& action) {
    if (session_.ModalEnded() || !InTree(window)) return "the window is closed";
    std::string refusal = action(window);
    if (!refusal.empty()) fl_beep();
    AfterEvent();
    return refusal;
}

void ModalView::Command(int32_t id) {
    if (session_.ModalEnded()) return;
    session_.ModalCommand(id);
    AfterEvent();
}

void ModalView::AfterEvent() {
    // An ended session may have destroyed its windows: nothing of the tree
    // is read again.
    if (!session_.ModalEnded()) session_.ModalWindow().PaintPending();
    frontEnd_.AfterEvent();
    // Only marked here, because the widget whose callback led here is still on the call stack; a
    // rebuild at this point would delete it. Run does the Sync once the wait has returned.
    stale_ = true;
}

void ModalView::Build() {
    // Deletes the old widgets before the bindings, which their callbacks use as user data.
    window_->clear();
    bindings_.clear();
    // Until end(), each newly constructed widget joins this window by itself.
    window_->begin();
    AddWindow(session_.ModalWindow(), 0, 0);
    window_->end();
    stale_ = true;
    // New surfaces have no pixels yet, and buttons and edits no text; Sync supplies both.
    Sync();
}

// Child rectangles are relative to their parent, so the origin accumulates: a child at (5, 7) in a
// window placed at (10, 20) goes to (15, 27). The root starts at (0, 0) whatever its own position.
// The surface is created before the children, so FLTK draws it beneath them and offers them mouse
// events first.
void ModalView::AddWindow(CWnd& window, int originX, int originY) {
    auto* surface = new SurfaceView(originX, originY, *this, window);
    bindings_.push_back({this, &window, window.GetKind(), window.GetDlgCtrlID(), nullptr, surface});
    for (int32_t i = 0; i < window.GetChildCount(); ++i) {
        CWnd* child = window.GetChild(i);
        // Skipped just as Walk skips it, or the positions SameShape compares would drift apart.
        if (child == nullptr) continue;
        const CRect r = child->GetWindowRect();
        if (child->GetSurface() != nullptr)
            AddWindow(*child, originX + r.left, originY + r.top);
        else
            AddControl(*child, originX + r.left, originY + r.top, r.Width(), r.Height());
    }
}

void ModalView::AddControl(CWnd& control, int x, int y, int w, int h) {
    // Added before the widget exists, since the callbacks need the binding's final address.
    Binding& binding = bindings_.emplace_back(
        Binding{this, &control, control.GetKind(), control.GetDlgCtrlID(), nullptr, nullptr});
    Fl_Widget* widget = nullptr;
    switch (control.GetKind()) {
        case WindowKind::PushButton:
        case WindowKind::DefaultButton:
            widget = new Fl_Button(x, y, w, h);
            widget->callback(OnButton, &binding);
            break;
        case WindowKind::Edit: {
            Fl_Input* input =
                (control.GetStyle() & ES_NUMBER) ? new DigitsInput(x, y, w, h) : new Fl_Input(x, y, w, h);
            input->textsize(kControlFontSize);
            // The callback runs on each change, not when the field loses focus, so the model keeps
            // up with the typing.
            input->when(FL_WHEN_CHANGED);
            input->callback(OnTyping, &binding);
            widget = input;
            break;
        }
        case WindowKind::GroupBox: widget = new GroupFrame(x, y, w, h); break;
        case WindowKind::Tabs: {
            // Fl_Tabs shows one tab per child group. The groups get no children here: they supply
            // the labels and the choice. Each end() hands the role of current group back one
            // level, so the next tab does not land inside the previous one.
            auto* tabs = new Fl_Tabs(x, y, w, h);
            for (int32_t i = 0; i < control.GetTabCount(); ++i) {
                auto* tab = new Fl_Group(x, y + kTabRowHeight, w, h - kTabRowHeight);
                tab->copy_label(control.GetTabText(i));
                Style(tab);
                tab->end();
            }
            tabs->end();
            tabs->callback(OnTab, &binding);
            widget = tabs;
            break;
        }
        case WindowKind::Label:
        case WindowKind::Icon:
        case WindowKind::Window:
        case WindowKind::Dialog:
        case WindowKind::Page: {
            auto* box = new Fl_Box(x, y, w, h);
            box->box(FL_NO_BOX);
            box->align(FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
            Style(box);
            FitLabel(box, control.GetWindowTextPtr());
            binding.widget = box;
            // Returns past the common Style call below, which would set the size FitLabel chose
            // back to 10.
            return;
            break;
        }
    }
    Style(widget);
    binding.widget = widget;
}

void ModalView::OnButton(Fl_Widget*, void* data) {
    auto* binding = static_cast<Binding*>(data);
    binding->view->Deliver(*binding->window, [](CWnd& c) { return c.DeliverClick(); });
}

void ModalView::OnTyping(Fl_Widget* widget, void* data) {
    auto* binding = static_cast<Binding*>(data);
    const std::string typed = static_cast<Fl_Input*>(widget)->value();
    // A refused text is put back as the model keeps it by the re-read.
    binding->view->Deliver(*binding->window, [&typed](CWnd& c) { return c.DeliverTyping(typed.c_str()); });
}

void ModalView::OnTab(Fl_Widget* widget, void* data) {
    auto* binding = static_cast<Binding*>(data);
    auto* tabs = static_cast<Fl_Tabs*>(widget);
    // The group's position is also the model's tab index, as AddControl makes one group per tab in
    // order.
    const int index = tabs->find(tabs->value());
    binding->view->Deliver(*binding->window, [index](CWnd& c) { return c.DeliverTabChoice(index); });
}

// Pointers in the bindings may be stale, so they are compared and not followed. Kind and id are
// compared too, which catches a different window at a reused address.
bool ModalView::SameShape() const {
    size_t at = 0;
    bool same = true;
    Walk(session_.ModalWindow(), [&](CWnd& w) {
        if (!same) return;
        // The bounds test comes first and guards the indexing after it.
        if (at >= bindings_.size() || bindings_[at].window != &w || bindings_[at].kind != w.GetKind() ||
            bindings_[at].id != w.GetDlgCtrlID() ||
            (w.GetKind() == WindowKind::Tabs && bindings_[at].widget &&
             static_cast<Fl_Tabs*>(bindings_[at].widget)->children() != w.GetTabCount()))
            same = false;
        ++at;
    });
    // Catches windows gone from the end: four visited windows that all match five bindings are
    // still a different shape.
    return same && at == bindings_.size();
}

void ModalView::Sync() {
    stale_ = false;
    if (session_.ModalEnded()) return;
    // Must precede the loop, which follows the window pointers: a match proves that each one is in
    // the live tree. Build calls Sync again itself, hence the return.
    if (!SameShape()) {
        Build();
        return;
    }
    for (Binding& b : bindings_) {
        CWnd& w = *b.window;
        const bool visible = w.IsWindowVisible();
        if (b.surface != nullptr) {
            b.surface->SetPixels(*w.GetSurface());
            visible ? b.surface->show() : b.surface->hide();
        }
        Fl_Widget* widget = b.widget;
        if (widget == nullptr) continue;
        // Surfaces and controls are siblings in one FLTK window, so hiding a page's surface does
        // not hide its controls; each binding asks the model for itself.
        visible ? widget->show() : widget->hide();
        w.IsWindowEnabled() ? widget->activate() : widget->deactivate();
        const char* text = w.GetWindowTextPtr();
        if (b.kind == WindowKind::Edit) {
            auto* input = static_cast<Fl_Input*>(widget);
            // Setting the value moves the caret, so an edit that already agrees with the model is
            // left alone while the user types.
            if (std::strcmp(input->value(), text) != 0) input->value(text);
        } else if (b.kind == WindowKind::Tabs) {
            auto* tabs = static_cast<Fl_Tabs*>(widget);
            const int32_t chosen = w.GetCurSel();
            // The model's index may be out of range, for instance negative when no tab is chosen;
            // the shown tab then stays.
            if (chosen >= 0 && chosen < tabs->children()) tabs->value(tabs->child(chosen));
        } else if (widget->label() == nullptr || std::strcmp(widget->label(), text) != 0) {
            widget->copy_label(text);
        }
    }
    // Labels have no background of their own, so the surface beneath must be redrawn too, or old
    // text would show through.
    window_->redraw();
}
