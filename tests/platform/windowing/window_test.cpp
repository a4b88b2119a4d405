// Windows made from templates: items in pixels through the front end's
// metrics, item texts and their notifications, message maps, painting with
// and without erasing, and the events a front end delivers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windowing/CFrontEnd.h"
#include "platform/windowing/CWnd.h"
#include "platform/windowing/ScriptActions.h"

namespace {

// The hidden and the disabled item exist so that refused input can be tested. These numbers also
// appear in the expected texts below, such as "edit 11 takes digits only".
constexpr int32_t kEdit = 10, kNumber = 11, kHidden = 12, kButton = 13, kDisabled = 14;

// Positions and sizes are in dialog units. The order counts, because the group box and the label
// share IDC_STATIC and are reached as children 0 and 1. The hidden edit is the one item without
// WS_VISIBLE.
constexpr DialogItem kItems[] = {
    {WC_BUTTON, "Group", IDC_STATIC, 7, 7, 121, 57, BS_GROUPBOX | WS_CHILD | WS_VISIBLE, 0},
    {WC_STATIC, "Label:", IDC_STATIC, 12, 17, 66, 8, SS_LEFT | WS_CHILD | WS_VISIBLE, 0},
    {WC_EDIT, "start", kEdit, 90, 13, 11, 12, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0},
    {WC_EDIT, nullptr, kNumber, 90, 75, 32, 12, WS_CHILD | WS_VISIBLE | ES_NUMBER, 0},
    {WC_EDIT, nullptr, kHidden, 90, 36, 11, 12, WS_CHILD, 0},
    {WC_BUTTON, "...", kButton, 109, 18, 16, 8, BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE, 0},
    {WC_BUTTON, "Off", kDisabled, 109, 30, 16, 8, BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_DISABLED, 0},
    {WC_BUTTON, "OK", IDOK, 190, 7, 50, 14, BS_DEFPUSHBUTTON | WS_CHILD | WS_VISIBLE, 0},
};
constexpr DialogTemplate kDialog{7100,  "Test", 0, 0, 247, 111, "MS Sans Serif", 8, WS_POPUP | WS_CAPTION,
                                 kItems};

// A window that records what reaches its handlers and paints a red pixel
// at the invalid area's corner.
class CRecorder : public CWnd {
public:
    // One log for paints and input together, so a test can check their order and not only that
    // they happened.
    std::vector<std::string> seen;
    // The area handed to the latest paint; each paint overwrites it.
    CRect painted;

    static const MessageMap messageMap;
    // Dispatch starts from the map returned here. Without this override the handlers of this class
    // would not be found through the base class.
    const MessageMap* GetMessageMap() const override { return &messageMap; }

protected:
    void OnPaint() {
        CPaintDC dc(this);
        painted = dc.rcPaint;
        // The loops run past the 371 x 180 client area, and SetPixel outside the clip changes
        // nothing. The red pixels therefore show exactly which area the paint was allowed to
        // touch.
        for (int32_t x = 0; x < 400; ++x)
            for (int32_t y = 0; y < 200; ++y) dc.SetPixel(x, y, RGB(255, 0, 0));
        seen.push_back("paint");
    }
    void OnLButtonDown(uint32_t, CPoint p) {
        seen.push_back("down " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    void OnButton() { seen.push_back("clicked"); }
    // Reads the edit back while the notification is being handled, so the log proves that the new
    // text is already stored when the parent hears of it.
    void OnEdit() {
        std::string text;
        GetDlgItemText(kEdit, text);
        seen.push_back("edit " + text);
    }

private:
    static const MessageMapEntry messageEntries[];
};

// The number edit and the hidden edit have no entry, so typing into them succeeds without leaving
// anything in the log.
const MessageMapEntry CRecorder::messageEntries[] = {
    MapPaint<&CRecorder::OnPaint>(),
    MapLButtonDown<&CRecorder::OnLButtonDown>(),
    MapClicked<&CRecorder::OnButton>(kButton),
    MapEditChange<&CRecorder::OnEdit>(kEdit),
};
// Links to the map of CWnd, which lets a message without an entry here be looked up there.
const MessageMap CRecorder::messageMap{&CWnd::messageMap, messageEntries};

TEST(Window, ItemsFromATemplateStandInPixelsOfTheClassicDialogFont) {
    EXPECT_EQ(GetFrontEnd().DialogBaseUnits("MS Sans Serif", 8), CSize(6, 13));
    CWnd w;
    ASSERT_TRUE(w.CreateFromTemplate(kDialog, nullptr));
    EXPECT_EQ(w.GetKind(), WindowKind::Dialog);
    EXPECT_STREQ(w.GetWindowTextPtr(), "Test");
    // 247 * 6 / 4 is 370.5 and becomes 371; 111 * 13 / 8 is 180.375 and becomes 180.
    EXPECT_EQ(w.GetWindowRect(), CRect(0, 0, 371, 180));  // 247 x 111 units, rounded to nearest
    ASSERT_NE(w.GetSurface(), nullptr);
    EXPECT_EQ(w.GetSurface()->Width(), 371);
    EXPECT_EQ(w.GetChildCount(), 8);
    // x * 6 / 4 and y * 13 / 8: 90, 13 and 11 x 12 units.
    EXPECT_EQ(w.GetDlgItem(kEdit)->GetWindowRect(), CRect(135, 21, 152, 41));
    EXPECT_EQ(w.GetDlgItem(kEdit)->GetKind(), WindowKind::Edit);
    EXPECT_EQ(w.GetDlgItem(IDOK)->GetKind(), WindowKind::DefaultButton);
    EXPECT_EQ(w.GetDlgItem(kButton)->GetKind(), WindowKind::PushButton);
    EXPECT_EQ(w.GetChild(0)->GetKind(), WindowKind::GroupBox);
    EXPECT_EQ(w.GetChild(1)->GetKind(), WindowKind::Label);
    EXPECT_FALSE(w.GetDlgItem(kHidden)->IsWindowVisible());
    EXPECT_FALSE(w.GetDlgItem(kDisabled)->IsWindowEnabled());
    EXPECT_EQ(w.GetDlgItem(999), nullptr);
    EXPECT_EQ(DialogUnitsToPixelsX(1, 6), 2);   // 1.5 rounds up
    EXPECT_EQ(DialogUnitsToPixelsY(3, 13), 5);  // 4.875
    // Destroying the window takes its items and its surface along, so pointers obtained from
    // GetDlgItem or GetSurface must not be used after this.
    w.DestroyWindow();
    EXPECT_EQ(w.GetChildCount(), 0);
    EXPECT_EQ(w.GetSurface(), nullptr);
}

TEST(Window, WritingAnEditNotifiesItsParentAsTypingDoes) {
    CRecorder w;
    w.CreateFromTemplate(kDialog, nullptr);
    // A write from code notifies the parent just as typing does, but it does not paint: in the log
    // the paint follows this entry and comes with the first delivery below.
    w.SetDlgItemText(kEdit, "from code");
    std::string text;
    EXPECT_EQ(w.GetDlgItemText(kEdit, text), 9);
    EXPECT_EQ(text, "from code");
    EXPECT_EQ(w.GetDlgItem(kEdit)->DeliverTyping("typed"), "");
    // The Deliver calls return the reason for a refusal as text. The refused 12a reaches no
    // handler, and a digits-only edit still accepts a leading zero.
    EXPECT_EQ(w.GetDlgItem(kNumber)->DeliverTyping("12a"), "edit 11 takes digits only");
    EXPECT_EQ(w.GetDlgItem(kNumber)->DeliverTyping("0123"), "");
    EXPECT_EQ(w.GetDlgItem(kHidden)->DeliverTyping("x"), "edit 12 is hidden");
    w.GetDlgItem(kHidden)->ShowWindow(SW_SHOW);
    EXPECT_EQ(w.GetDlgItem(kHidden)->DeliverTyping("x"), "");
    EXPECT_EQ(w.GetDlgItem(kButton)->DeliverClick(), "");
    EXPECT_EQ(w.GetDlgItem(kDisabled)->DeliverClick(), "button 14 is disabled");
    EXPECT_EQ(w.GetDlgItem(kEdit)->DeliverClick(), "item 10 is not a button");
    EXPECT_EQ(w.DeliverPointerDown(CPoint(3, 4)), "");
    // The client area is 371 wide, so 370 is the last valid x and 371 is already outside.
    EXPECT_EQ(w.DeliverPointerDown(CPoint(371, 4)),
              "the point 371, 4 is outside the client area (371 x 180)");
    // The first delivery painted the window as it opened.
    EXPECT_EQ(w.seen,
              (std::vector<std::string>{"edit from code", "paint", "edit typed", "clicked", "down 3,4"}));
}

TEST(Window, TheNextPaintSeesTheInvalidAreaAndErasesOnlyWhenAsked) {
    CRecorder w;
    w.CreateFromTemplate(kDialog, nullptr);
    // A new window is invalid as a whole, so this paint covers the full client area and leaves
    // nothing pending for the steps that follow.
    w.PaintPending();
    EXPECT_EQ(w.painted, CRect(0, 0, 371, 180));
    CPixelSurface& s = *w.GetSurface();
    EXPECT_EQ(s.Pixel(370, 179), RGB(255, 0, 0));

    // Without erasing: the paint, clipped to the area, finds the old pixels.
    s.SetPixel(20, 20, RGB(0, 0, 255));
    // The two areas do not touch. The update area is their bounding box, from 10, 5 to 60, 30, so
    // it also covers pixels that neither of them named.
    CRect a(10, 10, 30, 30), b(50, 5, 60, 15);
    w.InvalidateRect(&a, false);
    w.InvalidateRect(&b, false);
    EXPECT_EQ(w.GetUpdateRect(), CRect(10, 5, 60, 30));
    EXPECT_FALSE(w.GetUpdateErase());
    // Written straight to the surface, outside the update area, as a marker that the coming paint
    // must leave alone.
    s.SetPixel(100, 100, RGB(0, 255, 0));
    w.UpdateWindow();
    EXPECT_EQ(w.painted, CRect(10, 5, 60, 30));
    EXPECT_EQ(s.Pixel(20, 20), RGB(255, 0, 0));
    EXPECT_EQ(s.Pixel(100, 100), RGB(0, 255, 0)) << "outside the area nothing is painted";
    // Painting uses up the update area; if it stayed, the next delivery would paint again.
    EXPECT_TRUE(w.GetUpdateRect().IsRectEmpty());

    // Erasing fills the area with the background before the paint: a window
    // without a paint handler keeps the erased background.
    CWnd plain;
    plain.CreateFromTemplate(kDialog, nullptr);
    plain.PaintPending();
    // Filling the surface directly does not invalidate the window, so the erased area stands out
    // against this color.
    plain.GetSurface()->Fill(RGB(1, 2, 3));
    plain.InvalidateRect(&a, true);
    EXPECT_TRUE(plain.GetUpdateErase());
    plain.UpdateWindow();
    EXPECT_EQ(plain.GetSurface()->Pixel(10, 10), kDialogFaceColor);
    // The right and bottom edges are not part of the area: 30, 30 is the first pixel beyond the
    // corner and keeps the old color.
    EXPECT_EQ(plain.GetSurface()->Pixel(30, 30), RGB(1, 2, 3));
}

// A modal session over a recorder, for the headless front end.
class CRecorderSession : public CModalSession {
public:
    CRecorder window;
    bool ended = false;
    const DialogTemplate& ModalTemplate() const override { return kDialog; }
    CWnd& ModalWindow() override { return window; }
    // The window has no surface until the front end calls this, so the opening paint can only come
    // afterwards.
    void ModalInit() override { window.CreateFromTemplate(kDialog, nullptr); }
    // Ends the session whatever the command is; the result stays IDOK in each case.
    void ModalCommand(int32_t) override { ended = true; }
    bool ModalEnded() const override { return ended; }
    int32_t ModalResult() const override { return IDOK; }
};

TEST(Window, TheHeadlessFrontEndPaintsAWindowWhenItOpensAndBeforeEachScriptedAction) {
    CHeadlessFrontEnd front;
    CRecorderSession session;
    // The function is only stored here and runs inside RunModal below, after the window has been
    // opened and painted.
    front.Queue([](CModalSession& s) {
        // The cast holds because CRecorderSession hands out its own CRecorder as the modal window.
        auto& w = static_cast<CRecorder&>(s.ModalWindow());
        EXPECT_EQ(w.seen, (std::vector<std::string>{"paint"}));
        CRect r(0, 0, 5, 5);
        w.InvalidateRect(&r, false);
        // The invalid area is still pending here. The scripted action paints it first and then
        // delivers the press, which gives the second paint before the down entry.
        EXPECT_EQ(ScriptPoint(w, CPoint(1, 1)), "");
        EXPECT_EQ(w.seen, (std::vector<std::string>{"paint", "paint", "down 1,1"}));
        COLORREF c = 0;
        EXPECT_EQ(ScriptReadPixel(w, CPoint(1, 1), &c), "");
        EXPECT_EQ(c, RGB(255, 0, 0));
        EXPECT_EQ(ScriptReadPixel(w, CPoint(400, 1), &c),
                  "the point 400, 1 is outside the client area of the window \"Test\" (371 x 180)");
        EXPECT_EQ(ScriptClick(w, 999), "no button 999 in the window \"Test\"");
        EXPECT_EQ(ScriptChooseTab(w, 1), "the window \"Test\" has no tabs");
        // Ends the session, so RunModal can return its result.
        s.ModalCommand(IDOK);
    });
    EXPECT_EQ(front.RunModal(session), IDOK);
}

}  // namespace
