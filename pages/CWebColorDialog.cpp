// The web-safe color palette: painting the grid and its outline, choosing a
// cell with the mouse, and the manual color field.
#include "pages/CWebColorDialog.h"

#include <string>

#include "pages/HexColor.h"
#include "resources/ZefaResources.h"

// Lets the user pick a color from a painted grid or type one, and keeps the choice in result.
// SetInitialColor comes before the modal run; the first painting then fills the cells and the text
// field. Mouse clicks are tested against those painted cells. Each change of the field's text runs
// OnChangeManualColor, which parses it into result.
const MessageMapEntry CWebColorDialog::messageEntries[] = {
    MapLButtonDown<&CWebColorDialog::OnLButtonDown>(),
    MapPaint<&CWebColorDialog::OnPaint>(),
    MapEditChange<&CWebColorDialog::OnChangeManualColor>(IDC_MANUAL_COLOR),
};

const MessageMap CWebColorDialog::messageMap{&CDialog::messageMap, messageEntries};

CWebColorDialog::CWebColorDialog(CWnd* parent) : CDialog(webColorTemplate, parent) {
    for (int32_t i = 0; i < kCellCount; ++i) palette[i] = PaletteColor(i);
}

void CWebColorDialog::SetInitialColor(uint32_t color) {
    initialColor = color;
    currentColor = color;
    // Stays 0 when the color is not in the palette; currentColor still keeps the exact value for
    // the field.
    selectedIndex = 0;
    for (int32_t i = 0; i < kCellCount; ++i) {
        if (palette[i] == color) {
            selectedIndex = i;
            break;
        }
    }
}

bool CWebColorDialog::OnInitDialog() {
    firstPaint = true;
    CDialog::OnInitDialog();
    result = 0;
    return true;
}

void CWebColorDialog::OnCancel() {
    // Discards whatever clicks or typing have put into result.
    result = initialColor;
    CDialog::OnCancel();
}

void CWebColorDialog::OnPaint() {
    CPaintDC dc(this);
    // Writing the field changes its text, so the first painting also makes
    // the caller's color the result.
    if (firstPaint) SetDlgItemText(IDC_MANUAL_COLOR, ColorToPrefixedHex(currentColor).c_str());
    int32_t index = 0;
    for (int32_t n = 0; n < kColumns; ++n) {
        for (int32_t m = 0; m < kRows; ++m, ++index) {
            // The index runs down the columns: column 1, row 0 is cell 18, with the rectangle 23,
            // 0, 46, 10 and the color 0x009900.
            if (firstPaint) cells[index] = Cell{CellRect(n, m), palette[index]};
            const CRect& r = cells[index].rect;
            for (int32_t x = r.left; x < r.right; ++x)
                for (int32_t y = r.top; y < r.bottom; ++y) dc.SetPixel(x, y, cells[index].color);
        }
    }
    // The outline leaves the cell's four corner pixels as they are.
    const CRect& s = cells[selectedIndex].rect;
    // A cell is 23 by 10 pixels, so its last column is left + 22 and its last row top + 9.
    for (int32_t x = s.left + 1; x <= s.left + 21; ++x) {
        dc.SetPixel(x, s.top, 0);
        dc.SetPixel(x, s.top + 9, 0);
    }
    for (int32_t y = s.top + 1; y <= s.top + 8; ++y) {
        dc.SetPixel(s.left, y, 0);
        dc.SetPixel(s.left + 22, y, 0);
    }
    firstPaint = false;
}

void CWebColorDialog::OnLButtonDown(uint32_t, CPoint point) {
    for (int32_t i = 0; i < kCellCount; ++i) {
        if (!cells[i].rect.PtInRect(point)) continue;
        result = cells[i].color;
        CRect changed;
        // Covers the old and the new cell, so one repaint removes the old outline and draws the
        // new one. It must be computed before selectedIndex changes.
        UnionRect(&changed, &cells[selectedIndex].rect, &cells[i].rect);
        InvalidateRect(&changed, false);
        selectedIndex = i;
        SetDlgItemText(IDC_MANUAL_COLOR, ColorToPrefixedHex(result).c_str());
        return;
    }
}

void CWebColorDialog::OnChangeManualColor() {
    std::string text;
    GetDlgItemText(IDC_MANUAL_COLOR, text);
    // The outline stays where it is, since a typed color need not be in the palette.
    result = HexTextToColor(text.c_str());
}
