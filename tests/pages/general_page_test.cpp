// The general page in the property frame: its fields filled from the
// control, the swatches at their pixels, the "..." buttons with the palette,
// and applying back.
#include <gtest/gtest.h>

#include "pages/CWebColorDialog.h"
#include "pages/CZefaPropPage.h"
#include "resources/ZefaResources.h"
#include "tests/pages/PageTestSupport.h"

namespace {

using GeneralPage = PageTest;

// Every pixel of swatch (0 to 7) has color.
void ExpectSwatch(CWnd& active, int32_t swatch, COLORREF color) {
    // A swatch is 36 by 12 pixels. A failed ASSERT_EQ leaves only this helper, at the first wrong
    // pixel, and the calling test goes on.
    const CPoint o = CZefaPropPage::SwatchOrigin(swatch);
    CPixelSurface& surface = *ScriptTarget(active).GetSurface();
    for (int32_t x = o.x; x < o.x + 36; ++x)
        for (int32_t y = o.y; y < o.y + 12; ++y)
            ASSERT_EQ(surface.Pixel(x, y), color) << swatch << ": " << x << "," << y;
    // Just outside: the page's background.
    EXPECT_EQ(surface.Pixel(o.x - 1, o.y), kDialogFaceColor);
    // The last column inside is o.x + 35, so o.x + 36 is the first one past the right edge, probed
    // here on the bottom row.
    EXPECT_EQ(surface.Pixel(o.x + 36, o.y + 11), kDialogFaceColor);
    EXPECT_EQ(surface.Pixel(o.x, o.y + 12), kDialogFaceColor);
}

TEST_F(GeneralPage, FillsFromTheControlAndPaintsTheEightSwatchesAtTheirPixels) {
    // The four values cover hex without a prefix, text with no hex digit, a number too large for
    // 32 bits, and a margin other than the default -1.
    Put(control, "WebItalicTextColor", VariantFromText("ff6699"));
    Put(control, "WebVisitedLinkColor", VariantFromText("zz"));
    Put(control, "WebBoldTextColor", VariantFromText("123456789"));
    Put(control, "WebBodyRightMargin", VariantFromI4(25));
    RunFrame([](CModalSession& s) {
        CWnd& w = s.ModalWindow();
        CWnd& page = ScriptTarget(w);
        EXPECT_STREQ(page.GetWindowTextPtr(), "General");
        EXPECT_EQ(page.GetWindowRect().Size(), CSize(375, 179));
        // The edits show the property's text as it stands, prefix and leading zeros included; the
        // short form appears only after a palette has run.
        EXPECT_EQ(Text(w, IDC_STANDARD_TEXT_COLOR), "0x000000");
        EXPECT_EQ(Text(w, IDC_STANDARD_LINK_COLOR), "0xcc0000");
        EXPECT_EQ(Text(w, IDC_BACKGROUND_COLOR), "0xffffff");
        EXPECT_EQ(Text(w, IDC_LEFT_MARGIN), "-1");
        EXPECT_EQ(Text(w, IDC_RIGHT_MARGIN), "25");
        // The hex number is used directly as a COLORREF, whose lowest byte is red, so the last two
        // digits give red and the first two of six give blue.
        ExpectSwatch(w, 0, RGB(0, 0, 0));  // "0x000000": black at 126, 29
        ExpectSwatch(w, 1, 0xff6699);      // red 0x99, green 0x66, blue 0xff
        ExpectSwatch(w, 2, 0xffffff);      // 0x123456789 saturates at 0x7fffffff
        // The low 24 bits of 0x7fffffff are all ones, which makes the swatch white.
        ExpectSwatch(w, 3, 0);
        ExpectSwatch(w, 4, RGB(0, 0, 0xcc));  // "0xcc0000": blue 0xcc, no green or red
        ExpectSwatch(w, 5, RGB(0, 0, 0xcc));
        ExpectSwatch(w, 6, 0);  // no hex digits: black
        ExpectSwatch(w, 7, RGB(0xff, 0xff, 0xff));
        // These coordinates are written out, so they catch a shift that ExpectSwatch would follow,
        // since it takes its position from SwatchOrigin.
        EXPECT_EQ(Pixel(w, 126, 29), 0u);
        EXPECT_EQ(Pixel(w, 300, 29), RGB(0, 0, 0xcc));
        EXPECT_EQ(Pixel(w, 245, 152), RGB(255, 255, 255));
        s.ModalCommand(IDCANCEL);
    });
}

TEST_F(GeneralPage, SwatchesStandWhereTheirHiddenEditsStand) {
    RunFrame([](CModalSession& s) {
        CWnd& page = ScriptTarget(s.ModalWindow());
        // The order must match the swatch numbers, because the same index picks the edit and the
        // SwatchOrigin.
        const int32_t edits[] = {IDC_STANDARD_TEXT_COLOR,   IDC_ITALIC_TEXT_COLOR,   IDC_BOLD_TEXT_COLOR,
                                 IDC_UNDERLINED_TEXT_COLOR, IDC_STANDARD_LINK_COLOR, IDC_ACTIVE_LINK_COLOR,
                                 IDC_VISITED_LINK_COLOR,    IDC_BACKGROUND_COLOR};
        for (int32_t i = 0; i < 8; ++i) {
            CWnd* edit = page.GetDlgItem(edits[i]);
            ASSERT_NE(edit, nullptr);
            EXPECT_FALSE(edit->IsWindowVisible());
            const CPoint o = CZefaPropPage::SwatchOrigin(i);
            CRect swatch(o.x, o.y, o.x + 36, o.y + 12), common;
            const CRect editRect = edit->GetWindowRect();
            // IntersectRect is true for any overlap that is not empty, so the swatch and its edit
            // need not line up exactly.
            EXPECT_TRUE(IntersectRect(&common, &swatch, &editRect)) << "swatch " << i;
        }
        EXPECT_EQ(page.GetDlgItem(IDC_STANDARD_TEXT_COLOR)->GetWindowRect(), CRect(135, 21, 152, 41));
        s.ModalCommand(IDCANCEL);
    });
}

TEST_F(GeneralPage, ChoosingACellWritesShortHexRepaintsTheSwatchAndApplyingSendsIt) {
    int32_t paletteRuns = 0;
    RunFrame([&](CModalSession& s) {
        CWnd& w = s.ModalWindow();
        EXPECT_FALSE(w.GetDlgItem(kApplyButtonId)->IsWindowEnabled());
        // The cell of 0x3300ff: index 41, column 2, row 5.
        front().Queue([&](CModalSession& palette) {
            ++paletteRuns;
            // Cells are 23 wide and 10 high, and 5 pixels in from the corner lands inside one: the
            // point is (51, 55). Index 41 is 2 * 18 + 5, so the cells are counted down columns of
            // 18.
            EXPECT_EQ(ScriptPoint(palette.ModalWindow(), CPoint(2 * 23 + 5, 5 * 10 + 5)), "");
            palette.ModalCommand(IDOK);
        });
        // The click runs the palette to its end before it returns, so the palette's script has to
        // be queued first and the new text can be read straight after.
        ASSERT_EQ(ScriptClick(w, IDC_STANDARD_TEXT_BUTTON), "");
        EXPECT_EQ(Text(w, IDC_STANDARD_TEXT_COLOR), "3300ff");
        ExpectSwatch(w, 0, 0x3300ff);
        EXPECT_TRUE(w.GetDlgItem(kApplyButtonId)->IsWindowEnabled());
        EXPECT_EQ(ScriptCommand(s, kApplyButtonId), "");
        EXPECT_FALSE(w.GetDlgItem(kApplyButtonId)->IsWindowEnabled());
        // Cancel does not take back what Apply has already written, as the property read after the
        // run shows.
        s.ModalCommand(IDCANCEL);
    });
    EXPECT_EQ(paletteRuns, 1);
    EXPECT_EQ(Get(control, "WebStandardTextColor"), "3300ff");
    EXPECT_EQ(Get(control, "WebBoldTextColor"), "0x000000") << "only changed fields are written";
    EXPECT_TRUE(TakeModified(control));
}

TEST_F(GeneralPage, CancellingThePaletteKeepsTheColorButRewritesTheEditShortAndMarksModified) {
    RunFrame([&](CModalSession& s) {
        CWnd& w = s.ModalWindow();
        front().Queue([](CModalSession& palette) {
            // A cell is picked first so that Cancel has a choice to discard.
            EXPECT_EQ(ScriptPoint(palette.ModalWindow(), CPoint(100, 100)), "");
            palette.ModalCommand(IDCANCEL);
        });
        ASSERT_EQ(ScriptClick(w, IDC_BOLD_TEXT_BUTTON), "");
        // The unchanged color 0x000000 comes back without prefix or padding, as "0". That counts
        // as an edit, so OK writes the new text to the control.
        EXPECT_EQ(Text(w, IDC_BOLD_TEXT_COLOR), "0");
        ExpectSwatch(w, 2, 0);
        EXPECT_TRUE(w.GetDlgItem(kApplyButtonId)->IsWindowEnabled());
        s.ModalCommand(IDOK);
    });
    EXPECT_EQ(Get(control, "WebBoldTextColor"), "0");
}

TEST_F(GeneralPage, APaletteOnTheSwatchColorAndTheBackgroundButton) {
    Put(control, "WebBackgroundColor", VariantFromText("0xcc0000"));
    RunFrame([&](CModalSession& s) {
        CWnd& w = s.ModalWindow();
        front().Queue([](CModalSession& palette) {
            EXPECT_EQ(Text(palette.ModalWindow(), IDC_MANUAL_COLOR), "0xcc0000");
            // A typed "ff" is the number 0x0000ff, so only the red byte is set.
            EXPECT_EQ(ScriptType(palette.ModalWindow(), IDC_MANUAL_COLOR, "ff"), "");
            palette.ModalCommand(IDOK);
        });
        ASSERT_EQ(ScriptClick(w, IDC_BACKGROUND_BUTTON), "");
        EXPECT_EQ(Text(w, IDC_BACKGROUND_COLOR), "ff");
        ExpectSwatch(w, 7, RGB(255, 0, 0));
        s.ModalCommand(IDOK);
    });
    EXPECT_EQ(Get(control, "WebBackgroundColor"), "ff");
    // The two runs are the palette and the frame. The palette opened second but closed first, and
    // it is entry 0.
    ASSERT_EQ(front().Runs().size(), 2u);
    EXPECT_EQ(front().Runs()[0].templateId, IDD_WEBCOLOR);
    EXPECT_EQ(front().Runs()[0].caption, "Web-Safe Color Pallette");
}

TEST_F(GeneralPage, MarginsTakeDigitsOnlyAsTypedAndTravelAsNumbers) {
    RunFrame([&](CModalSession& s) {
        CWnd& w = s.ModalWindow();
        // The digit rule applies to typing only: the edit already holds the "-1" it was filled
        // with, and a refused entry leaves that text in place.
        EXPECT_EQ(ScriptType(w, IDC_LEFT_MARGIN, "-5"), "edit 222 takes digits only");
        EXPECT_EQ(Text(w, IDC_LEFT_MARGIN), "-1");
        EXPECT_EQ(ScriptType(w, IDC_LEFT_MARGIN, "12"), "");
        // The color edits are hidden, so a script cannot type into them and has to go through the
        // "..." buttons.
        EXPECT_EQ(ScriptType(w, IDC_STANDARD_TEXT_COLOR, "ff"), "edit 214 is hidden");
        s.ModalCommand(IDOK);
    });
    EXPECT_EQ(Get(control, "WebBodyLeftMargin"), "12");
    EXPECT_EQ(Get(control, "WebBodyRightMargin"), "-1");
}

TEST_F(GeneralPage, AMarginTheIntegerCannotTakeIsRefusedNamingItAndNothingIsLost) {
    RunFrame([&](CModalSession& s) {
        CWnd& w = s.ModalWindow();
        CWnd& page = ScriptTarget(w);
        // This valid change is made first to show that one bad margin holds back the other fields
        // of the page too.
        EXPECT_EQ(ScriptType(w, IDC_RIGHT_MARGIN, "30"), "");
        page.SetDlgItemText(IDC_LEFT_MARGIN, "12x");  // what no typing could give
        s.ModalCommand(IDOK);
        ASSERT_EQ(front().Messages().size(), 1u);
        EXPECT_EQ(front().Messages()[0], "Cannot apply WebBodyLeftMargin: \"12x\" is not a whole number.");
        EXPECT_FALSE(s.ModalEnded()) << "the frame stays open";
        EXPECT_EQ(Get(control, "WebBodyRightMargin"), "-1") << "nothing of the page was written";
        EXPECT_EQ(Text(w, IDC_LEFT_MARGIN), "12x");
        EXPECT_EQ(Text(w, IDC_RIGHT_MARGIN), "30");
        EXPECT_TRUE(w.GetDlgItem(kApplyButtonId)->IsWindowEnabled());
        // This text is all digits but exceeds 2147483647, so it gets the range message and not the
        // whole-number one.
        page.SetDlgItemText(IDC_LEFT_MARGIN, "99999999999");
        s.ModalCommand(kApplyButtonId);
        // Messages add up within a test, so the second refusal is entry 1.
        ASSERT_EQ(front().Messages().size(), 2u);
        EXPECT_EQ(front().Messages()[1],
                  "Cannot apply WebBodyLeftMargin: \"99999999999\" is outside the 32-bit range.");
        // Once the bad field is corrected, OK writes both margins, including the 30 kept through
        // the two refusals.
        page.SetDlgItemText(IDC_LEFT_MARGIN, "12");
        s.ModalCommand(IDOK);
        EXPECT_TRUE(s.ModalEnded());
    });
    EXPECT_EQ(Get(control, "WebBodyLeftMargin"), "12");
    EXPECT_EQ(Get(control, "WebBodyRightMargin"), "30");
}

}  // namespace
