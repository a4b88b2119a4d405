// Scripted actions on the active window.
#include "platform/windowing/ScriptActions.h"

namespace {

// Carries out script requests on an active window and hands back refusals as text. Actions on
// items and points first narrow the window to its visible page through ScriptTarget, while tab
// choice and commands look on the active window itself. A failed lookup's text becomes the
// action's own result.
CWnd* FindItem(CWnd& target, int32_t id, const char* what, std::string* refusal) {
    CWnd* item = target.GetDlgItem(id);
    if (!item)
        *refusal = std::string("no ") + what + " " + std::to_string(id) + " in " + DescribeWindow(target);
    return item;
}

// Only direct children are tried and the first of the kind wins, so a match nested deeper is not
// found.
CWnd* FindKind(CWnd& window, WindowKind kind) {
    for (int32_t i = 0; i < window.GetChildCount(); ++i)
        if (window.GetChild(i)->GetKind() == kind) return window.GetChild(i);
    return nullptr;
}

}  // namespace

CWnd& ScriptTarget(CWnd& active) {
    for (int32_t i = 0; i < active.GetChildCount(); ++i) {
        CWnd* child = active.GetChild(i);
        // Hidden pages are passed over because item numbers repeat between pages: 215 is a color
        // edit on one and the image field on another.
        if (child->GetKind() == WindowKind::Page && child->IsWindowVisible()) return *child;
    }
    return active;
}

std::string DescribeWindow(const CWnd& window) {
    const char* what = window.GetKind() == WindowKind::Page ? "the page" : "the window";
    return std::string(what) + " \"" + window.GetWindowTextPtr() + "\"";
}

std::string ScriptClick(CWnd& active, int32_t id) {
    std::string refusal;
    CWnd* item = FindItem(ScriptTarget(active), id, "button", &refusal);
    return item ? item->DeliverClick() : refusal;
}

std::string ScriptPoint(CWnd& active, CPoint p) { return ScriptTarget(active).DeliverPointerDown(p); }

std::string ScriptType(CWnd& active, int32_t id, const std::string& text) {
    std::string refusal;
    CWnd* item = FindItem(ScriptTarget(active), id, "edit", &refusal);
    return item ? item->DeliverTyping(text.c_str()) : refusal;
}

std::string ScriptReadText(CWnd& active, int32_t id, std::string* text) {
    // Painting comes before the lookup, so whatever it changes is in place when the edit is read.
    active.PaintPending();
    std::string refusal;
    CWnd* item = FindItem(ScriptTarget(active), id, "edit", &refusal);
    if (!item) return refusal;
    // GetDlgItem finds by number alone, so a button's number gets this far. Both refusals leave
    // text untouched.
    if (item->GetKind() != WindowKind::Edit) return "item " + std::to_string(id) + " is not an edit";
    item->GetWindowText(*text);
    return std::string();
}

std::string ScriptReadPixel(CWnd& active, CPoint p, COLORREF* color) {
    active.PaintPending();
    CWnd& target = ScriptTarget(active);
    CPixelSurface* surface = target.GetSurface();
    // A target without a surface is refused like an outside point, and the message then says 0 x
    // 0.
    if (!surface || !surface->Contains(p.x, p.y))
        return "the point " + std::to_string(p.x) + ", " + std::to_string(p.y) +
               " is outside the client area of " + DescribeWindow(target) + " (" +
               std::to_string(surface ? surface->Width() : 0) + " x " +
               std::to_string(surface ? surface->Height() : 0) + ")";
    *color = surface->Pixel(p.x, p.y);
    return std::string();
}

std::string ScriptChooseTab(CWnd& active, int32_t number) {
    CWnd* tabs = FindKind(active, WindowKind::Tabs);
    if (!tabs) return DescribeWindow(active) + " has no tabs";
    // The script's count from 1 becomes an index from 0: tab 3 goes out as 2.
    return tabs->DeliverTabChoice(number - 1);
}

std::string ScriptCommand(CModalSession& session, int32_t id) {
    CWnd& active = session.ModalWindow();
    active.PaintPending();
    // Apply is looked up on the active window rather than its page. Other ids go straight to the
    // session.
    if (id == kApplyButtonId) {
        CWnd* apply = active.GetDlgItem(kApplyButtonId);
        if (!apply) return DescribeWindow(active) + " has no Apply button";
        return apply->IsWindowEnabled() ? apply->DeliverClick() : "Apply is disabled: no page is modified";
    }
    session.ModalCommand(id);
    return std::string();
}
