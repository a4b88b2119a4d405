// CWnd: a window: a dialog, a property page or a frame with its own pixel
// surface, or a child control (edit, button, group box, label, icon, tabs)
// made from a dialog template or added by code.
//
// The window model is what every front end presents (CFrontEnd.h): a tree
// of windows, each with a kind, an identifier, a rectangle in pixels
// relative to its parent's client area, a text, a style, and whether it is
// visible and enabled.  Windows with a surface (dialogs, pages, frames) hold
// their client area's pixels: the background and what the window's paint
// handler draws; a front end draws the child controls itself, over it.
//
// Events reach the model through the Deliver* calls (virtual, so that a
// front end in another program image always runs the window's own code);
// each paints what was invalidated first, as a screen does before the next
// input, and says why when it cannot be delivered.  Nothing of the model
// changes between events, so a front end re-reads the tree after each one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/windowing/CCmdTarget.h"
#include "platform/windowing/CDC.h"
#include "platform/windowing/CPixelSurface.h"
#include "platform/windowing/CRect.h"
#include "platform/windowing/DialogTemplate.h"

enum class WindowKind : uint8_t {
    Window,  // a plain window (no template)
    Dialog,  // a top-level window with caption: a dialog or a property frame
    Page,    // a child window with its own surface: a property page
    PushButton,
    DefaultButton,  // the button Enter presses
    GroupBox,       // a frame with a caption around other items
    Label,
    Icon,
    Edit,  // one line of text; style ES_NUMBER: digits only; no WS_VISIBLE: hidden
    Tabs,  // a row of tabs (TabCount, TabText, GetCurSel)
};

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOW = 5;

// The color of a dialog's or page's background.
inline constexpr COLORREF kDialogFaceColor = RGB(192, 192, 192);

class CWnd : public CCmdTarget {
public:
    explicit CWnd(CWnd* parent = nullptr) : parent_(parent) {}
    ~CWnd() override;

    CWnd* GetParent() const { return parent_; }

    // --- creating and destroying --------------------------------------------
    // Makes this window from a template: a Dialog (WS_POPUP, or no parent)
    // or a Page (WS_CHILD) at origin in parent's client area, with a surface
    // of the template's client size and a child for every item.  Sizes are
    // dialog units mapped through the front end's font metrics.
    bool CreateFromTemplate(const DialogTemplate& dialog, CWnd* parent, CPoint origin = CPoint());
    // Makes a plain window of kind with a surface (Dialog, Page) or without.
    void Create(WindowKind kind, const char* text, uint32_t style, const CRect& rect, CWnd* parent,
                int32_t id);
    // Adds a child control owned by this window.
    CWnd* AddControl(WindowKind kind, const char* text, uint32_t style, const CRect& rect, int32_t id);
    // Destroys the owned children and the surface, and leaves the parent.
    void DestroyWindow();
    bool IsCreated() const { return created_; }

    // --- what a front end presents -----------------------------------------
    WindowKind GetKind() const { return kind_; }
    int32_t GetDlgCtrlID() const { return id_; }
    uint32_t GetStyle() const { return style_; }
    // In pixels, relative to the parent's client area (a top-level window's
    // origin is 0, 0).
    CRect GetWindowRect() const { return rect_; }
    void GetClientRect(RECT* rect) const;
    const char* GetWindowTextPtr() const { return text_.c_str(); }
    void GetWindowText(std::string& text) const { text = text_; }
    // Own flag and every ancestor's.
    bool IsWindowVisible() const;
    bool IsWindowEnabled() const { return enabled_; }
    int32_t GetChildCount() const { return int32_t(children_.size()); }
    CWnd* GetChild(int32_t index) const;
    // Null for child controls.
    CPixelSurface* GetSurface() const { return surface_.get(); }
    // A Tabs control's tabs and the chosen one (-1: none).
    int32_t GetTabCount() const { return int32_t(tabs_.size()); }
    const char* GetTabText(int32_t index) const;
    int32_t GetCurSel() const { return curSel_; }

    // --- events a front end delivers ---------------------------------------
    // Each paints what is invalid first; "" when delivered, else the reason.
    // A left button press at p of this window's client area.
    virtual std::string DeliverPointerDown(CPoint p);
    // A press of this button.
    virtual std::string DeliverClick();
    // The user replaced this edit's text by typing text.
    virtual std::string DeliverTyping(const char* text);
    // The user chose tab index of this Tabs control.
    virtual std::string DeliverTabChoice(int32_t index);
    // Paints this window and its visible descendants where invalid (erasing
    // first where asked); what a front end calls before showing them.
    virtual void PaintPending();

    // --- items --------------------------------------------------------------
    // The child with that identifier, or null.
    CWnd* GetDlgItem(int32_t id) const;
    // Writing an edit's text sends EditChange to its parent, as typing does.
    void SetDlgItemText(int32_t id, const char* text);
    int32_t GetDlgItemText(int32_t id, std::string& text) const;
    void SetWindowText(const char* text);
    void ShowWindow(int command);
    void EnableWindow(bool enable);
    void MoveWindow(const CRect& rect) { rect_ = rect; }
    // Tabs controls.
    void InsertTab(int32_t index, const char* text);
    void SetCurSel(int32_t index) { curSel_ = index; }

    // --- painting -----------------------------------------------------------
    // Adds rect (null: the whole client area) to the invalid area; erase:
    // the background is painted there before the paint handler runs.
    void InvalidateRect(const RECT* rect, bool erase = true);
    void Invalidate(bool erase = true) { InvalidateRect(nullptr, erase); }
    // The invalid area's bounds (empty when nothing is invalid) and whether
    // it is to be erased.
    CRect GetUpdateRect() const { return invalid_; }
    bool GetUpdateErase() const { return erase_; }
    void ValidateRect() {
        invalid_ = CRect();
        erase_ = false;
    }
    // Paints the invalid area now, if there is one.
    void UpdateWindow();
    // A device context over the whole client area; give it back with ReleaseDC.
    CDC* GetDC();
    int ReleaseDC(CDC* dc);

    // --- messages -----------------------------------------------------------
    // Sends a message to this window's handlers; true when one took it.
    bool SendMessage(Message& message);
    // A child's notification (Clicked, EditChange, TabChange) reaches its parent here.
    virtual bool OnChildNotify(Message& message);
    // Converts dialog units to pixels with this window's font metrics.
    void MapDialogRect(RECT* rect) const;

protected:
    // A paint message found no handler; the base leaves the surface as it is.
    virtual void OnDefaultPaint() {}

    CWnd* parent_;

private:
    void NotifyParent(MsgKind kind, uint32_t flags = 0);
    void AttachChild(CWnd* child);
    void DetachChild(CWnd* child);
    std::string RefuseUnlessUsable(const char* what) const;

    bool created_ = false;
    bool ownedByParent_ = false;
    WindowKind kind_ = WindowKind::Window;
    int32_t id_ = 0;
    uint32_t style_ = 0;
    CRect rect_;
    std::string text_;
    bool visible_ = false;
    bool enabled_ = true;
    std::vector<CWnd*> children_;
    std::unique_ptr<CPixelSurface> surface_;
    CRect invalid_;
    bool erase_ = false;
    CSize baseUnits_{6, 13};
    std::vector<std::string> tabs_;
    int32_t curSel_ = -1;
};

// CPaintDC: the device context of one paint: over the window's surface,
// clipped to the invalid area, which it names (rcPaint).
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* window);
    CRect rcPaint;
};

// Converts dialog units to pixels with base units baseX x baseY pixels (the
// average character width and the height of the dialog's font): x * baseX / 4
// and y * baseY / 8, rounded to the nearest pixel.
int32_t DialogUnitsToPixelsX(int32_t x, int32_t baseX);
int32_t DialogUnitsToPixelsY(int32_t y, int32_t baseY);
