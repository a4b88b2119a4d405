// Drawing by pixels, rectangle helpers, dialog templates and the headless
// front end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windowing/CDC.h"
#include "platform/windowing/CFrontEnd.h"
#include "platform/windowing/CWnd.h"
#include "platform/windowing/DialogTemplate.h"

namespace {

// The colors are chosen to differ from each other, so counting one color tells what was drawn
// apart from the background.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

// The set pixels of one color as "x,y" texts, row by row.
std::vector<std::string> PixelsOf(const CPixelSurface& s, COLORREF color) {
    std::vector<std::string> out;
    // The scan runs from top to bottom and left to right, whatever the drawing direction was.
    // Expected lists have to be written in that order, even for a line drawn from right to left.
    for (int32_t y = 0; y < s.Height(); ++y)
        for (int32_t x = 0; x < s.Width(); ++x)
            if (s.Pixel(x, y) == color) out.push_back(std::to_string(x) + "," + std::to_string(y));
    return out;
}

using Pixels = std::vector<std::string>;

}  // namespace

TEST(Color, LowByteIsRed) {
    // Checked at compile time, which also keeps RGB usable in constants like those above.
    static_assert(RGB(0x12, 0x34, 0x56) == 0x563412u);
    EXPECT_EQ(GetRValue(0x563412u), 0x12);
    EXPECT_EQ(GetGValue(0x563412u), 0x34);
    EXPECT_EQ(GetBValue(0x563412u), 0x56);
}

TEST(DeviceContext, FillRectCoversAllButTheRightAndBottomEdges) {
    CPixelSurface s(6, 5, kRed);
    CDC dc(&s);
    // Columns 1 to 3 and rows 1 to 2 are covered, which makes 3 * 2 = 6 pixels; column 4 and row 3
    // stay red.
    dc.FillRect(CRect(1, 1, 4, 3), GetStockBrush(BLACK_BRUSH));
    EXPECT_EQ(PixelsOf(s, kBlack), (Pixels{"1,1", "2,1", "3,1", "1,2", "2,2", "3,2"}));
    // Clipped to the surface, and a hollow brush paints nothing.
    dc.FillRect(CRect(-10, -10, 100, 100), GetStockBrush(WHITE_BRUSH));
    // The whole surface of 6 * 5 = 30 pixels is white, although the rectangle reaches far beyond
    // it on each side.
    EXPECT_EQ(s.Count(kWhite), 30);
    dc.FillRect(CRect(0, 0, 6, 5), GetStockBrush(NULL_BRUSH));
    EXPECT_EQ(s.Count(kWhite), 30);
    // A null brush is accepted and paints nothing, like the hollow one.
    dc.FillRect(CRect(0, 0, 6, 5), nullptr);
    EXPECT_EQ(s.Count(kWhite), 30);
}

TEST(DeviceContext, LinesLeaveOutTheirEndPoint) {
    struct Line {
        int32_t x0, y0, x1, y1;
        Pixels expected;
    };
    // The start is drawn and the end is not, in either direction. From 0,0 to 4,2 the exact
    // heights at x = 1 and x = 3 are 0.5 and 1.5, and both ties go to the smaller y. A line of no
    // length draws nothing.
    const Line lines[] = {
        {0, 0, 4, 0, {"0,0", "1,0", "2,0", "3,0"}},
        {4, 1, 0, 1, {"1,1", "2,1", "3,1", "4,1"}},
        {2, 0, 2, 3, {"2,0", "2,1", "2,2"}},
        {0, 0, 3, 3, {"0,0", "1,1", "2,2"}},
        {3, 0, 0, 3, {"3,0", "2,1", "1,2"}},
        {0, 0, 4, 2, {"0,0", "1,0", "2,1", "3,1"}},
        {1, 1, 1, 1, {}},
    };
    for (const Line& l : lines) {
        CPixelSurface s(5, 4, kBlack);
        CDC dc(&s);
        // A new context starts with the black pen, which would leave no trace on this black
        // surface.
        dc.SelectStockObject(WHITE_PEN);
        dc.MoveTo(l.x0, l.y0);
        EXPECT_TRUE(dc.LineTo(l.x1, l.y1));
        // The position moves to the end point although that pixel is not drawn, so a following
        // LineTo starts there and fills it in.
        EXPECT_EQ(dc.GetCurrentPosition(), CPoint(l.x1, l.y1));
        EXPECT_EQ(PixelsOf(s, kWhite), l.expected) << l.x0 << "," << l.y0 << " to " << l.x1 << "," << l.y1;
    }
}

TEST(DeviceContext, LinesAreClippedAndANullPenDrawsNothing) {
    CPixelSurface s(4, 4, kBlack);
    CDC dc(&s);
    dc.SelectStockObject(WHITE_PEN);
    dc.MoveTo(-2, 1);
    // Only the four columns on the surface are drawn; the start at -2 and the distant end just set
    // the direction.
    dc.LineTo(100000, 1);
    EXPECT_EQ(PixelsOf(s, kWhite), (Pixels{"0,1", "1,1", "2,1", "3,1"}));
    dc.MoveTo(-5, -5);
    // Both ends and the whole line between them lie outside, so the count stays at four.
    dc.LineTo(-1, -9);
    EXPECT_EQ(s.Count(kWhite), 4);

    dc.SelectStockObject(NULL_PEN);
    dc.MoveTo(0, 3);
    dc.LineTo(4, 3);
    EXPECT_EQ(s.Count(kWhite), 4);
    // The null pen leaves no pixels but still moves the position, so switching pens does not shift
    // the lines that follow.
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(4, 3));
}

TEST(DeviceContext, SelectObjectReturnsThePreviousObject) {
    CPixelSurface s(2, 2);
    CDC dc(&s);
    // Stock objects are shared: asking again gives the same pointer, which is why this test can
    // compare addresses.
    CPen* black = GetStockPen(BLACK_PEN);
    EXPECT_EQ(dc.GetCurrentPen(), black);
    EXPECT_EQ(dc.GetCurrentBrush(), GetStockBrush(WHITE_BRUSH));
    CGdiObject* previous = dc.SelectStockObject(WHITE_PEN);
    EXPECT_EQ(previous, black);
    EXPECT_EQ(dc.GetCurrentPen(), GetStockPen(WHITE_PEN));
    CPen red(PS_SOLID, 1, kRed);
    EXPECT_EQ(dc.SelectObject(&red), GetStockPen(WHITE_PEN));
    // Puts the earlier pen back while red still exists. red is declared after dc and is destroyed
    // before it, so leaving it selected would leave the context pointing at a dead object.
    EXPECT_EQ(dc.SelectObject(previous), &red);
    EXPECT_EQ(dc.GetCurrentPen(), black);
    // Selecting a pen leaves the brush alone; unknown stock numbers select nothing.
    EXPECT_EQ(dc.GetCurrentBrush(), GetStockBrush(WHITE_BRUSH));
    // An unknown number gives null and keeps the current pen, so null here does not mean that a
    // selection was made.
    EXPECT_EQ(dc.SelectStockObject(99), nullptr);
    EXPECT_EQ(dc.GetCurrentPen(), black);
    // Pens and brushes share one range of stock numbers, and each getter answers only for its own
    // type.
    EXPECT_EQ(GetStockPen(BLACK_BRUSH), nullptr);
    EXPECT_EQ(GetStockBrush(WHITE_PEN), nullptr);
}

TEST(DeviceContext, PixelsOutsideTheSurfaceAreInvalid) {
    CPixelSurface s(3, 2, kBlack);
    CDC dc(&s);
    // 2,1 is the last pixel of a 3 x 2 surface. A successful call returns the color that was set,
    // so CLR_INVALID can mark a refusal.
    EXPECT_EQ(dc.SetPixel(2, 1, kRed), kRed);
    EXPECT_EQ(dc.GetPixel(2, 1), kRed);
    EXPECT_EQ(dc.SetPixel(3, 0, kRed), CLR_INVALID);
    EXPECT_EQ(dc.GetPixel(-1, 0), CLR_INVALID);
    EXPECT_EQ(s.Count(kRed), 1);
}

TEST(DeviceContext, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
    CPixelSurface s(5, 4, kRed);
    CDC dc(&s);
    dc.SelectStockObject(BLACK_BRUSH);
    dc.SelectStockObject(WHITE_PEN);
    // The rectangle spans 4 x 4 pixels: the pen takes the 12 on the border and the brush the 4
    // inside. Column 4 is the excluded right edge and keeps its red.
    dc.Rectangle(CRect(0, 0, 4, 4));
    EXPECT_EQ(PixelsOf(s, kBlack), (Pixels{"1,1", "2,1", "1,2", "2,2"}));
    EXPECT_EQ(s.Count(kWhite), 12);
    EXPECT_EQ(s.Pixel(4, 0), kRed);
}

TEST(Rectangles, HelpersFollowTheHalfOpenRule) {
    RECT r;
    ASSERT_TRUE(SetRect(&r, 1, 2, 5, 6));
    // The left and top edges belong to the rectangle, the right and bottom ones do not: 4,5 is the
    // last point inside, while x = 5 or y = 6 is outside.
    EXPECT_TRUE(PtInRect(&r, POINT{1, 2}));
    EXPECT_TRUE(PtInRect(&r, POINT{4, 5}));
    EXPECT_FALSE(PtInRect(&r, POINT{5, 5}));
    EXPECT_FALSE(PtInRect(&r, POINT{4, 6}));
    EXPECT_FALSE(PtInRect(&r, POINT{0, 3}));

    RECT u;
    RECT a{0, 0, 2, 2}, b{5, 1, 7, 9}, empty{3, 3, 3, 8};
    ASSERT_TRUE(UnionRect(&u, &a, &b));
    EXPECT_EQ(CRect(u), CRect(0, 0, 7, 9));
    // An empty rectangle is ignored, not merged: its left edge at 3 would otherwise stretch the
    // result beyond b, which starts at 5.
    ASSERT_TRUE(UnionRect(&u, &empty, &b));
    EXPECT_EQ(CRect(u), CRect(b));
    // With nothing to join the call reports false and still writes an empty rectangle, so no
    // earlier result stays in u.
    EXPECT_FALSE(UnionRect(&u, &empty, &empty));
    EXPECT_TRUE(IsRectEmpty(&u));

    RECT i;
    EXPECT_FALSE(IntersectRect(&i, &a, &b));
    RECT c{1, 1, 6, 3};
    // Takes the larger of the left and top edges, 1 and 1, and the smaller of the right and bottom
    // ones, 2 and 2, which leaves a single pixel.
    ASSERT_TRUE(IntersectRect(&i, &a, &c));
    EXPECT_EQ(CRect(i), CRect(1, 1, 2, 2));
    EXPECT_EQ(CRect(1, 2, 5, 6).Width(), 4);
}

namespace {

constexpr DialogItem kItems[] = {
    {WC_STATIC, nullptr, IDC_STATIC, 11, 17, 20, 20, WS_CHILD | WS_VISIBLE | SS_ICON, 1},
    {WC_STATIC, "A line", IDC_STATIC, 40, 10, 119, 8, WS_CHILD | WS_VISIBLE | SS_LEFT, 0},
    {WC_BUTTON, "OK", IDOK, 201, 7, 50, 14, WS_CHILD | WS_VISIBLE | WS_GROUP | BS_DEFPUSHBUTTON, 0},
};
// The number 7001 is what lookups and the front end's run records refer to.
constexpr DialogTemplate kDialog{
    7001,  "Caption", 0, 0, 200, 50, "MS Sans Serif", 8, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    kItems};

// A minimal session over a template, as a dialog class would offer it.
class Session : public CModalSession {
public:
    // With closes set to false, OK is logged but does not end the session, which stands for a
    // dialog that rejects its input. The template is kept by reference and must outlive the
    // session.
    explicit Session(const DialogTemplate& t, bool closes = true) : t_(t), closes_(closes) {}
    const DialogTemplate& ModalTemplate() const override { return t_; }
    CWnd& ModalWindow() override { return window_; }
    void ModalInit() override { log.push_back("init"); }
    void ModalCommand(int32_t id) override {
        log.push_back("command " + std::to_string(id));
        // The comma makes both assignments depend on the condition. IDOK is held back only when
        // closes_ is false; other commands end the session with their own number as the result.
        if (closes_ || id != IDOK) ended_ = true, result_ = id;
    }
    bool ModalEnded() const override { return ended_; }
    int32_t ModalResult() const override { return result_; }
    std::vector<std::string> log;

private:
    const DialogTemplate& t_;
    bool closes_;
    // ModalInit only logs and never creates this window, so these runs also show that the front
    // end copes with a session whose window was not created.
    CWnd window_;
    bool ended_ = false;
    int32_t result_ = 0;
};

}  // namespace

TEST(DialogTemplates, AreDataFoundByNumber) {
    // A template is plain data and cannot be found until something registers it.
    EXPECT_EQ(DialogTemplateRegistration::Find(7001), nullptr);
    {
        // The registration lasts as long as this object: the lookup after the block finds nothing
        // again, so the template must live at least as long as its registration.
        DialogTemplateRegistration registration(kDialog);
        EXPECT_EQ(DialogTemplateRegistration::Find(7001), &kDialog);
        EXPECT_EQ(DialogTemplateRegistration::Find(7002), nullptr);
    }
    EXPECT_EQ(DialogTemplateRegistration::Find(7001), nullptr);
    const DialogItem* ok = kDialog.FindItem(IDOK);
    ASSERT_NE(ok, nullptr);
    EXPECT_STREQ(ok->text, "OK");
    EXPECT_EQ(kDialog.FindItem(3), nullptr);
}

TEST(HeadlessFrontEnd, EndsAModalRunAtOnceAsIfOkWasPressed) {
    CHeadlessFrontEnd front;
    Session session(kDialog);
    EXPECT_EQ(front.RunModal(session), IDOK);
    // Initialization has to come before the command. IDOK has the value 1, hence the text of the
    // second entry.
    EXPECT_EQ(session.log, (std::vector<std::string>{"init", "command 1"}));
    ASSERT_EQ(front.Runs().size(), 1u);
    EXPECT_EQ(front.Runs()[0].templateId, 7001);
    EXPECT_EQ(front.Runs()[0].caption, "Caption");
    EXPECT_EQ(front.Runs()[0].result, IDOK);
}

TEST(HeadlessFrontEnd, RunsWhatATestQueuedOneRunAtATime) {
    CHeadlessFrontEnd front;
    // Queued actions are used up in order, one for each run: the first run is cancelled, the
    // second gets 42, and the third finds the queue empty and falls back to OK.
    front.QueueCommand(IDCANCEL);
    front.Queue([](CModalSession& s) { s.ModalCommand(42); });
    Session first(kDialog), second(kDialog), third(kDialog);
    EXPECT_EQ(front.RunModal(first), IDCANCEL);
    EXPECT_EQ(front.RunModal(second), 42);
    EXPECT_EQ(front.RunModal(third), IDOK);

    // A dialog that does not close on OK ends as cancelled.
    Session stubborn(kDialog, false);
    // The default OK leaves this session open. The front end then has to give up with IDCANCEL, as
    // waiting for further input would hang the test.
    EXPECT_EQ(front.RunModal(stubborn), IDCANCEL);
    EXPECT_EQ(front.Runs().size(), 4u);
}

TEST(HeadlessFrontEnd, IsTheDefaultFrontEnd) {
    EXPECT_EQ(&GetFrontEnd(), &GetHeadlessFrontEnd());
    CHeadlessFrontEnd other;
    // The front end is passed by address and other is a local object, so the null below has to
    // restore the default before this test returns.
    SetFrontEnd(&other);
    EXPECT_EQ(&GetFrontEnd(), &other);
    SetFrontEnd(nullptr);
    EXPECT_EQ(&GetFrontEnd(), &GetHeadlessFrontEnd());
}

TEST(DeviceContext, LinesBetweenFarPointsStayExact) {
    // Both ends far outside: only the part on the surface is drawn, and the
    // rounding does not overflow.
    CPixelSurface s(3, 3, kBlack);
    CDC dc(&s);
    dc.SelectStockObject(WHITE_PEN);
    // Written as a subtraction because 2147483648 does not fit an int, so negating it would not
    // give an int constant.
    dc.MoveTo(-2147483647 - 1, -2147483647 - 1);
    // The two ends are 4294967295 apart in each direction, which is more than 32 bits with a sign
    // can hold, so the differences need a wider type.
    dc.LineTo(2147483647, 2147483647);
    EXPECT_EQ(PixelsOf(s, kWhite), (Pixels{"0,0", "1,1", "2,2"}));
}

TEST(DeviceContext, DrawsOnlyInsideItsClipBox) {
    CPixelSurface s(6, 6, kBlack);
    CDC dc(&s);
    // The box leaves columns and rows 1 to 3, that is 9 of the 36 pixels.
    dc.IntersectClipRect(CRect(1, 1, 4, 4));
    EXPECT_EQ(dc.GetClipBox(), CRect(1, 1, 4, 4));
    dc.SelectStockObject(WHITE_PEN);
    dc.MoveTo(0, 2);
    dc.LineTo(6, 2);
    dc.MoveTo(5, 0);
    // On this diagonal x + y is 5, so 3,2 and 2,3 are the only points of it inside the box.
    dc.LineTo(-1, 6);
    for (const std::string& p : PixelsOf(s, kWhite)) {
        // stoi stops at the comma, so the first call reads x from the whole text; y is read from
        // what follows the comma.
        int x = std::stoi(p), y = std::stoi(p.substr(p.find(',') + 1));
        EXPECT_TRUE(x >= 1 && x < 4 && y >= 1 && y < 4) << p;
    }
    // Without this check the loop above would also pass if nothing had been drawn at all.
    EXPECT_EQ(s.Pixel(2, 2), kWhite);
    dc.FillRect(CRect(0, 0, 6, 6), GetStockBrush(WHITE_BRUSH));
    EXPECT_EQ(s.Count(kWhite), 9);
    // 0,0 lies on the surface but outside the box, and the result is the same as for a point off
    // the surface.
    EXPECT_EQ(dc.SetPixel(0, 0, kRed), CLR_INVALID);
}
