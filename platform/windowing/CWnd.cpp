// Windows: creation from templates, items, painting and the events a front
// end delivers.
#include "platform/windowing/CWnd.h"

#include <algorithm>
#include <cstdlib>

#include "platform/windowing/CFrontEnd.h"

namespace {

// Rounds to nearest, halves away from zero, as the platform's MulDiv does.
int32_t MulDiv(int32_t value, int32_t numerator, int32_t denominator) {
    // The product is formed in 64 bits, since two 32-bit factors can overflow before the division
    // brings the value back down.
    int64_t product = int64_t(value) * numerator;
    int64_t half = denominator / 2;
    // Division truncates toward zero, so half the denominator is added away from zero first: 7 * 6
    // / 4 is 10.5, computed as (42 + 2) / 4 = 11, and -7 gives -11.
    return int32_t(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

// The group box bit is tested before the default button bit, so it wins if both are set. Whatever
// is neither an edit nor a button becomes an icon or a label.
WindowKind KindOfItem(const DialogItem& item) {
    if (item.windowClass == WC_EDIT) return WindowKind::Edit;
    if (item.windowClass == WC_BUTTON) {
        if (item.style & BS_GROUPBOX) return WindowKind::GroupBox;
        if (item.style & BS_DEFPUSHBUTTON) return WindowKind::DefaultButton;
        return WindowKind::PushButton;
    }
    return (item.style & SS_ICON) ? WindowKind::Icon : WindowKind::Label;
}

bool IsButton(WindowKind kind) { return kind == WindowKind::PushButton || kind == WindowKind::DefaultButton; }

bool HasSurface(WindowKind kind) { return kind == WindowKind::Dialog || kind == WindowKind::Page; }

}  // namespace

int32_t DialogUnitsToPixelsX(int32_t x, int32_t baseX) { return MulDiv(x, baseX, 4); }
int32_t DialogUnitsToPixelsY(int32_t y, int32_t baseY) { return MulDiv(y, baseY, 8); }

CWnd::~CWnd() { DestroyWindow(); }

void CWnd::Create(WindowKind kind, const char* text, uint32_t style, const CRect& rect, CWnd* parent,
                  int32_t id) {
    // Creating again first tears down the old children and surface and leaves the old parent.
    if (created_) DestroyWindow();
    kind_ = kind;
    text_ = text ? text : "";
    style_ = style;
    rect_ = rect;
    id_ = id;
    // A window without a parent starts visible whatever its style says.
    visible_ = (style & WS_VISIBLE) != 0 || !parent;
    enabled_ = (style & WS_DISABLED) == 0;
    created_ = true;
    if (parent) {
        parent_ = parent;
        parent->AttachChild(this);
        // Copied so that the child converts dialog units with the same font metrics as its parent.
        baseUnits_ = parent->baseUnits_;
    }
    if (HasSurface(kind)) {
        surface_ = std::make_unique<CPixelSurface>(rect.Width(), rect.Height(), kDialogFaceColor);
        Invalidate(true);
    }
}

bool CWnd::CreateFromTemplate(const DialogTemplate& dialog, CWnd* parent, CPoint origin) {
    const bool child = (dialog.style & WS_CHILD) != 0 && parent;
    baseUnits_ = GetFrontEnd().DialogBaseUnits(dialog.fontName, dialog.fontSize);
    const CRect rect(origin.x, origin.y, origin.x + DialogUnitsToPixelsX(dialog.cx, baseUnits_.cx),
                     origin.y + DialogUnitsToPixelsY(dialog.cy, baseUnits_.cy));
    // Create overwrites baseUnits_ with the parent's when this is a page. The template's own font
    // metrics are kept here and put back before the items are mapped.
    const CSize units = baseUnits_;
    Create(child ? WindowKind::Page : WindowKind::Dialog, dialog.caption,
           dialog.style | (child ? 0 : WS_VISIBLE), rect, child ? parent : nullptr, 0);
    // Set after Create, which would otherwise have added the dialog to the owner's children.
    if (!child) parent_ = parent;  // a dialog's owner: not a parent in the tree
    baseUnits_ = units;
    for (const DialogItem& item : dialog.items) {
        // Edges are mapped, not sizes, so items that touch in dialog units also touch in pixels.
        // With baseX 6, x = 3 and cx = 3 give left 5 and right 9.
        RECT r{item.x, item.y, item.x + item.cx, item.y + item.cy};
        MapDialogRect(&r);
        AddControl(KindOfItem(item), item.text, item.style, r, item.id);
    }
    return true;
}

CWnd* CWnd::AddControl(WindowKind kind, const char* text, uint32_t style, const CRect& rect, int32_t id) {
    auto* control = new CWnd;
    control->Create(kind, text, style | WS_CHILD, rect, this, id);
    // This flag makes DestroyWindow delete the control; the returned pointer stays owned by this
    // window.
    control->ownedByParent_ = true;
    return control;
}

void CWnd::DestroyWindow() {
    if (!created_) return;
    // Cleared first, so a second call, such as the one from the destructor, returns at once.
    created_ = false;
    std::vector<CWnd*> children;
    // The list is emptied before the loop and each child's parent_ is cleared, so a child being
    // deleted does not call DetachChild on this window. Children not owned here are only cut
    // loose.
    children.swap(children_);
    for (CWnd* child : children) {
        child->parent_ = nullptr;
        if (child->ownedByParent_) delete child;
    }
    if (parent_ && (style_ & WS_CHILD)) parent_->DetachChild(this);
    surface_.reset();
    tabs_.clear();
    invalid_ = CRect();
}

void CWnd::AttachChild(CWnd* child) { children_.push_back(child); }

void CWnd::DetachChild(CWnd* child) {
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

void CWnd::GetClientRect(RECT* rect) const {
    if (rect) *rect = RECT{0, 0, rect_.Width(), rect_.Height()};
}

bool CWnd::IsWindowVisible() const {
    // The walk goes up only through WS_CHILD windows, so a dialog does not become hidden when its
    // owner is.
    for (const CWnd* w = this; w; w = (w->style_ & WS_CHILD) ? w->parent_ : nullptr)
        if (!w->visible_) return false;
    return true;
}

CWnd* CWnd::GetChild(int32_t index) const {
    return index >= 0 && index < GetChildCount() ? children_[size_t(index)] : nullptr;
}

const char* CWnd::GetTabText(int32_t index) const {
    return index >= 0 && index < GetTabCount() ? tabs_[size_t(index)].c_str() : nullptr;
}

CWnd* CWnd::GetDlgItem(int32_t id) const {
    // Only direct children are searched. Where several share an identifier, such as IDC_STATIC,
    // the one added first is found.
    for (CWnd* child : children_)
        if (child->id_ == id) return child;
    return nullptr;
}

void CWnd::SetDlgItemText(int32_t id, const char* text) {
    if (CWnd* item = GetDlgItem(id)) item->SetWindowText(text);
}

int32_t CWnd::GetDlgItemText(int32_t id, std::string& text) const {
    CWnd* item = GetDlgItem(id);
    text = item ? item->text_ : std::string();
    return int32_t(text.size());
}

void CWnd::SetWindowText(const char* text) {
    text_ = text ? text : "";
    // Sent even when the new text equals the old. Create sets text_ directly, so an edit's initial
    // text sends nothing.
    if (kind_ == WindowKind::Edit) NotifyParent(MsgKind::EditChange);
}

void CWnd::ShowWindow(int command) {
    const bool show = command != SW_HIDE;
    if (show == visible_) return;
    visible_ = show;
    // Windows with a surface are repainted in full when shown again.
    if (show && surface_) Invalidate(true);
}

void CWnd::EnableWindow(bool enable) { enabled_ = enable; }

void CWnd::InsertTab(int32_t index, const char* text) {
    // An index out of range is moved to the nearest end: 99 in a row of two tabs appends at 2.
    index = std::clamp(index, 0, GetTabCount());
    tabs_.insert(tabs_.begin() + index, text ? text : "");
    // The first tab inserted becomes the chosen one if there was none.
    if (curSel_ < 0) curSel_ = 0;
}

// The parent's handler runs before this returns, and whether it took the message is not passed
// back. Without a parent the notification is dropped.
void CWnd::NotifyParent(MsgKind kind, uint32_t flags) {
    if (!parent_) return;
    Message m{kind, id_};
    m.flags = flags;
    parent_->OnChildNotify(m);
}

bool CWnd::OnChildNotify(Message& message) { return SendMessage(message); }

bool CWnd::SendMessage(Message& message) { return OnCmdMsg(message); }

void CWnd::MapDialogRect(RECT* rect) const {
    if (!rect) return;
    rect->left = DialogUnitsToPixelsX(rect->left, baseUnits_.cx);
    rect->right = DialogUnitsToPixelsX(rect->right, baseUnits_.cx);
    rect->top = DialogUnitsToPixelsY(rect->top, baseUnits_.cy);
    rect->bottom = DialogUnitsToPixelsY(rect->bottom, baseUnits_.cy);
}

// --- painting -------------------------------------------------------------------

void CWnd::InvalidateRect(const RECT* rect, bool erase) {
    if (!surface_) return;
    CRect client(0, 0, surface_->Width(), surface_->Height());
    CRect area = rect ? CRect(*rect) : client;
    // Clipped to the surface, so an area wholly outside it leaves both the invalid area and the
    // erase flag untouched.
    IntersectRect(&area, &area, &client);
    if (area.IsRectEmpty()) return;
    // One bounding rectangle is kept, not a list: (0, 0, 10, 10) and (90, 90, 100, 100) make all
    // of (0, 0, 100, 100) invalid.
    UnionRect(&invalid_, &invalid_, &area);
    // Once asked for, erasing stays on for the whole area until ValidateRect.
    erase_ = erase_ || erase;
}

void CWnd::UpdateWindow() {
    if (!surface_ || invalid_.IsRectEmpty()) return;
    if (erase_) {
        CDC dc(surface_.get());
        dc.FillSolidRect(invalid_, kDialogFaceColor);
    }
    Message paint{MsgKind::Paint};
    if (!SendMessage(paint)) OnDefaultPaint();
    // Comes after the handler because CPaintDC reads the invalid area while painting. Anything the
    // handler itself invalidates in this window is cleared here too.
    ValidateRect();
}

void CWnd::PaintPending() {
    // A hidden window keeps its invalid area until it is painted while visible.
    if (!IsWindowVisible()) return;
    UpdateWindow();
    // A copy: a paint handler may add or remove windows.
    std::vector<CWnd*> children = children_;
    for (CWnd* child : children)
        if (child->surface_) child->PaintPending();
}

CDC* CWnd::GetDC() { return new CDC(surface_.get()); }

int CWnd::ReleaseDC(CDC* dc) {
    delete dc;
    return 1;
}

// Must be built while the area is still invalid, inside the paint handler, since rcPaint and the
// clip are both taken from it.
CPaintDC::CPaintDC(CWnd* window) : CDC(window->GetSurface()), rcPaint(window->GetUpdateRect()) {
    IntersectClipRect(rcPaint);
}

// --- events ---------------------------------------------------------------------

namespace {

// Climbs only through child windows, so a dialog with an owner is its own top.
CWnd* TopOf(CWnd* w) {
    while (w->GetParent() && (w->GetStyle() & WS_CHILD)) w = w->GetParent();
    return w;
}

}  // namespace

// An empty string means usable. Existence is checked first, then visibility including the
// ancestors, then this window's own enabled flag.
std::string CWnd::RefuseUnlessUsable(const char* what) const {
    if (!created_) return std::string(what) + " does not exist";
    if (!IsWindowVisible()) return std::string(what) + " " + std::to_string(id_) + " is hidden";
    if (!enabled_) return std::string(what) + " " + std::to_string(id_) + " is disabled";
    return std::string();
}

std::string CWnd::DeliverPointerDown(CPoint p) {
    // Painting starts from the top window and runs handlers, so the checks follow it and see the
    // state it leaves.
    TopOf(this)->PaintPending();
    if (!surface_) return "this window has no client area of its own";
    if (!IsWindowVisible()) return "the window is hidden";
    // Right and bottom edges are outside: in a client area 200 wide, x = 199 is accepted and x =
    // 200 refused.
    if (!CRect(0, 0, rect_.Width(), rect_.Height()).PtInRect(p))
        return "the point " + std::to_string(p.x) + ", " + std::to_string(p.y) +
               " is outside the client area (" + std::to_string(rect_.Width()) + " x " +
               std::to_string(rect_.Height()) + ")";
    Message m{MsgKind::LButtonDown};
    m.point = p;
    // The result is ignored: the press counts as delivered even if no handler took it.
    SendMessage(m);
    return std::string();
}

std::string CWnd::DeliverClick() {
    TopOf(this)->PaintPending();
    if (!IsButton(kind_)) return "item " + std::to_string(id_) + " is not a button";
    std::string refusal = RefuseUnlessUsable("button");
    if (!refusal.empty()) return refusal;
    NotifyParent(MsgKind::Clicked);
    return std::string();
}

std::string CWnd::DeliverTyping(const char* text) {
    TopOf(this)->PaintPending();
    if (kind_ != WindowKind::Edit) return "item " + std::to_string(id_) + " is not an edit";
    std::string refusal = RefuseUnlessUsable("edit");
    if (!refusal.empty()) return refusal;
    const std::string typed = text ? text : "";
    // The whole text is refused if one character is not a digit: "12a" leaves the edit unchanged.
    // Empty text passes, which lets the user clear the edit.
    if ((style_ & ES_NUMBER) && typed.find_first_not_of("0123456789") != std::string::npos)
        return "edit " + std::to_string(id_) + " takes digits only";
    // Sets the text and sends EditChange to the parent.
    SetWindowText(typed.c_str());
    return std::string();
}

std::string CWnd::DeliverTabChoice(int32_t index) {
    TopOf(this)->PaintPending();
    if (kind_ != WindowKind::Tabs) return "item " + std::to_string(id_) + " is not a row of tabs";
    // Indexes count from 0 but the message counts from 1: index 3 in a row of three reports tab 4
    // of 1 to 3.
    if (index < 0 || index >= GetTabCount())
        return "there is no tab " + std::to_string(index + 1) + " (tabs 1 to " +
               std::to_string(GetTabCount()) + ")";
    // Stored before the notification, so the parent's handler already reads the new choice from
    // GetCurSel.
    curSel_ = index;
    NotifyParent(MsgKind::TabChange, uint32_t(index));
    return std::string();
}
