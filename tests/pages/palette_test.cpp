// The web-safe color palette: its order, its grid and outline as painted,
// clicks, the manual field, OK and Cancel.
#include <gtest/gtest.h>

#include "pages/CWebColorDialog.h"
#include "pages/HexColor.h"
#include "resources/ZefaResources.h"
#include "tests/pages/PageTestSupport.h"

namespace {

class Palette : public PageTest {
protected:
    // Runs a palette on initial; script drives it; the result comes back.
    uint32_t Run(uint32_t initial, CHeadlessFrontEnd::Script script, int32_t* selected = nullptr) {
        // Each run builds a new dialog, so no selection or text carries over from an earlier run.
        CWebColorDialog dialog(nullptr);
        dialog.SetInitialColor(initial);
        // The script must be queued before DoModal, which returns only once the session has ended.
        front().Queue(std::move(script));
        dialog.DoModal();
        // The index is read after the dialog has closed, on OK and on Cancel alike; callers that
        // pass no pointer skip it.
        if (selected) *selected = dialog.GetSelectedIndex();
        return dialog.GetResult();
    }
};

// The index is blue * 36 + green * 6 + red, each level from 0 to 5 in steps of 0x33, with red in
// the low byte. Index 144 is blue level 4, so 4 * 0x33 = 0xcc gives 0xcc0000; index 215 has all
// three levels at 5.
TEST_F(Palette, OrderRunsRedFastestThenGreenThenBlue) {
    EXPECT_EQ(CWebColorDialog::PaletteColor(0), 0x000000u);
    EXPECT_EQ(CWebColorDialog::PaletteColor(5), 0x0000ffu);
    EXPECT_EQ(CWebColorDialog::PaletteColor(6), 0x003300u);
    EXPECT_EQ(CWebColorDialog::PaletteColor(36), 0x330000u);
    EXPECT_EQ(CWebColorDialog::PaletteColor(144), 0xcc0000u);
    EXPECT_EQ(CWebColorDialog::PaletteColor(215), 0xffffffu);
}

TEST_F(Palette, TemplateAndClientAreaFitTheGridLeftOfTheButtons) {
    Run(0, [](CModalSession& s) {
        CWnd& w = s.ModalWindow();
        EXPECT_STREQ(w.GetWindowTextPtr(), "Web-Safe Color Pallette");
        CRect client;
        w.GetClientRect(&client);
        // The height is 18 rows of 10 pixels. The 12 columns of 23 pixels take up x 0 to 275, and
        // the rest of the width is left for the controls.
        EXPECT_EQ(client, CRect(0, 0, 371, 180));
        // OK at 190 dialog units: x 285, right of the grid's last column (275).
        EXPECT_EQ(w.GetDlgItem(IDOK)->GetWindowRect().left, 285);
        EXPECT_EQ(w.GetDlgItem(IDOK)->GetKind(), WindowKind::DefaultButton);
        EXPECT_EQ(w.GetDlgItem(IDC_MANUAL_COLOR)->GetKind(), WindowKind::Edit);
        s.ModalCommand(IDOK);
    });
}

TEST_F(Palette, EveryCellIsPaintedInItsColorDownEachColumnAndTheRestIsLeftAlone) {
    Run(0xcc0000, [](CModalSession& s) {
        CWnd& w = s.ModalWindow();
        CPixelSurface& surface = *w.GetSurface();
        for (int32_t n = 0; n < 12; ++n) {
            for (int32_t m = 0; m < 18; ++m) {
                // Cells are numbered down each column, so column n starts at index n * 18.
                const uint32_t color = CWebColorDialog::PaletteColor(n * 18 + m);
                const CRect r = CWebColorDialog::CellRect(n, m);
                // Right and bottom are exclusive, so neighbouring cells share an edge value
                // without sharing a pixel.
                ASSERT_EQ(r, CRect(n * 23, m * 10, n * 23 + 23, m * 10 + 10));
                // Index 144 is column 8, row 0. It is the initial color's cell, and its black
                // outline would fail the plain color check.
                if (n * 18 + m == 144) continue;  // outlined, below
                for (int32_t x = r.left; x < r.right; ++x)
                    for (int32_t y = r.top; y < r.bottom; ++y)
                        ASSERT_EQ(surface.Pixel(x, y), color) << x << "," << y;
            }
        }
        EXPECT_EQ(surface.Pixel(276, 0), kDialogFaceColor);
        // Index 17 is the last row of column 0: green level 2 and red level 5 give 0x0066ff.
        EXPECT_EQ(surface.Pixel(0, 179), 0x0066ffu);  // index 17
        s.ModalCommand(IDOK);
    });
}

// The outline of the cell at left, top: black rows and columns one pixel in
// from the corners, which keep the cell's color.
void ExpectOutlined(CPixelSurface& surface, int32_t left, int32_t top, uint32_t cellColor) {
    // A cell is 23 by 10 pixels, so its last column is left + 22 and its last row is top + 9.
    for (int32_t x = left; x < left + 23; ++x) {
        const bool corner = x == left || x == left + 22;
        EXPECT_EQ(surface.Pixel(x, top), corner ? cellColor : 0u) << x;
        EXPECT_EQ(surface.Pixel(x, top + 9), corner ? cellColor : 0u) << x;
    }
    // The rows start and end one pixel in, because the loop above has already checked the corners.
    for (int32_t y = top + 1; y <= top + 8; ++y) {
        EXPECT_EQ(surface.Pixel(left, y), 0u) << y;
        EXPECT_EQ(surface.Pixel(left + 22, y), 0u) << y;
        EXPECT_EQ(surface.Pixel(left + 1, y), cellColor) << y;  // inside stays the cell's color
    }
}

TEST_F(Palette, TheLinksDefaultIsOutlinedOnIndex144AndOkReturnsIt) {
    int32_t selected = -1;
    uint32_t result = Run(
        0xcc0000,
        [](CModalSession& s) {
            CWnd& w = s.ModalWindow();
            // Index 144 lies in column 8, so its left edge is 8 * 23 = 184.
            ExpectOutlined(*w.GetSurface(), 8 * 23, 0, 0xcc0000);
            EXPECT_EQ(Text(w, IDC_MANUAL_COLOR), "0xcc0000");
            EXPECT_EQ(Pixel(w, 0, 0), 0u);
            s.ModalCommand(IDOK);
        },
        &selected);
    EXPECT_EQ(selected, 144);
    EXPECT_EQ(result, 0xcc0000u);
}

// With no matching cell the selection falls back to index 0, but the field keeps the exact color,
// and OK takes its result from there and not from the outlined cell.
TEST_F(Palette, AColorNotInThePaletteOutlinesTheBlackCellAndOkReturnsItUnchanged) {
    uint32_t result = Run(0x123456, [](CModalSession& s) {
        CWnd& w = s.ModalWindow();
        // The outline is black on a black cell, so corners, edges and inside are all expected to
        // be 0.
        ExpectOutlined(*w.GetSurface(), 0, 0, 0);
        EXPECT_EQ(Text(w, IDC_MANUAL_COLOR), "0x123456");
        s.ModalCommand(IDOK);
    });
    EXPECT_EQ(result, 0x123456u);
}

TEST_F(Palette, AClickMovesTheOutlineRepaintingOnlyTheTwoCellsAndCancelReturnsTheInitialColor) {
    uint32_t result = Run(0xcc0000, [](CModalSession& s) {
        CWnd& w = s.ModalWindow();
        CPixelSurface& surface = *w.GetSurface();
        // A pixel far from both cells marks what a repaint would restore.
        surface.SetPixel(100, 100, 0x00ff00);
        ASSERT_EQ(ScriptPoint(w, CPoint(30, 15)), "");  // column 1, row 1: index 19
        // Cell 144 covers 184,0 to 207,10 and cell 19 covers 23,10 to 46,20; their union is 23,0
        // to 207,20.
        EXPECT_EQ(w.GetUpdateRect(), CRect(23, 0, 207, 20)) << "cells 144 and 19, not erased";
        EXPECT_FALSE(w.GetUpdateErase());
        // Index 19 is green level 3 and red level 1, 0x009933. The field shows it without leading
        // zeros.
        EXPECT_EQ(Text(w, IDC_MANUAL_COLOR), "0x9933");
        ExpectOutlined(surface, 23, 10, 0x009933);
        // Index 144 is painted whole again, without its outline.
        for (int32_t x = 184; x < 207; ++x) EXPECT_EQ(surface.Pixel(x, 0), 0xcc0000u);
        EXPECT_EQ(surface.Pixel(100, 100), 0x00ff00u) << "outside the union nothing is painted";
        s.ModalCommand(IDCANCEL);
    });
    EXPECT_EQ(result, 0xcc0000u);
}

// Where a left button press lands: the cell, or none.
struct ClickCase {
    CPoint point;
    int32_t index;  // -1: no cell
};

TEST_F(Palette, ClickGeometryLeftAndTopEdgesInRightAndBottomOut) {
    // The index is x / 23 * 18 + y / 10: point 45,179 gives 1 * 18 + 17 = 35. Points at -1 need a
    // check of their own, since integer division would round them to 0 and hit the first column or
    // row.
    const ClickCase cases[] = {
        {{0, 0}, 0},    {{22, 9}, 0},      {{23, 0}, 18},   {{22, 10}, 1},  {{45, 179}, 35},
        {{46, 0}, 36},  {{275, 179}, 215}, {{275, 0}, 198}, {{276, 0}, -1}, {{276, 179}, -1},
        {{0, 180}, -1}, {{300, 50}, -1},   {{-1, 0}, -1},   {{0, -1}, -1},
    };
    for (const ClickCase& c : cases) {
        int32_t selected = -1;
        // The initial color is not in the palette, so a miss can be told from a hit on index 0:
        // both leave selection 0, but the hit changes the result to black.
        uint32_t result = Run(
            0x123456,
            [&](CModalSession& s) {
                // Straight to the dialog's handler: points outside the client
                // area are no clicks a front end would deliver.
                Message down(MsgKind::LButtonDown);
                down.point = c.point;
                s.ModalWindow().SendMessage(down);
                s.ModalCommand(IDOK);
            },
            &selected);
        if (c.index < 0) {
            EXPECT_EQ(result, 0x123456u) << c.point.x << "," << c.point.y;
            EXPECT_EQ(selected, 0) << c.point.x << "," << c.point.y;
        } else {
            EXPECT_EQ(result, CWebColorDialog::PaletteColor(c.index)) << c.point.x << "," << c.point.y;
            EXPECT_EQ(selected, c.index) << c.point.x << "," << c.point.y;
        }
    }
}

// The manual field's text and the result OK gives.
struct ManualCase {
    const char* typed;
    uint32_t result;
};

TEST_F(Palette, ManualFieldReadsHexWithPrefixAndSaturatesAtTheSigned32BitEnds) {
    // Reading stops at the first character that is no hex digit, so "12g4" gives 0x12, and a text
    // without digits gives 0. The value is signed: "80000000" is held at 0x7fffffff, while "-1"
    // becomes 0xffffffff as an unsigned color.
    const ManualCase cases[] = {
        {"ff", 0xff},
        {"0xff", 0xff},
        {"0XFF", 0xff},
        {"  ff", 0xff},
        {"ff6699", 0xff6699},
        {"12g4", 0x12},
        {"zz", 0},
        {"", 0},
        {"0x", 0},
        {"0xg", 0},
        {"#ff", 0},
        {"7fffffff", 0x7fffffff},
        {"80000000", 0x7fffffff},
        {"ffffffffff", 0x7fffffff},
        {"-1", 0xffffffff},
        {"-80000000", 0x80000000},
        {"-80000001", 0x80000000},
    };
    for (const ManualCase& c : cases) {
        uint32_t result = Run(0xcc0000, [&](CModalSession& s) {
            CWnd* edit = s.ModalWindow().GetDlgItem(IDC_MANUAL_COLOR);
            // Typing replaces the text already there: the empty case gives 0, not the initial
            // 0xcc0000.
            EXPECT_EQ(edit->DeliverTyping(c.typed), "");
            s.ModalCommand(IDOK);
        });
        EXPECT_EQ(result, c.result) << '"' << c.typed << '"';
        // The same table goes through the conversion function directly, so field and function must
        // agree.
        EXPECT_EQ(HexTextToColor(c.typed), c.result) << '"' << c.typed << '"';
    }
}

TEST_F(Palette, TypingMovesNoOutlineAndCancelAfterTypingReturnsTheInitialColor) {
    int32_t selected = -1;
    uint32_t result = Run(
        0xcc0000,
        [](CModalSession& s) {
            CWnd& w = s.ModalWindow();
            EXPECT_EQ(ScriptType(w, IDC_MANUAL_COLOR, "ff"), "");
            EXPECT_TRUE(w.GetUpdateRect().IsRectEmpty());
            ExpectOutlined(*w.GetSurface(), 8 * 23, 0, 0xcc0000);
            s.ModalCommand(IDCANCEL);
        },
        &selected);
    // The typed ff is the color of index 5, yet the selection stays at 144: only a click moves it.
    EXPECT_EQ(selected, 144);
    EXPECT_EQ(result, 0xcc0000u);
}

}  // namespace
