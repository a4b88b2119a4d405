// CWebColorDialog: the modal web-safe color palette the general page opens
// from its "..." buttons: the 216 web-safe colors as a 12 x 18 grid of
// painted cells in the client area's top-left corner, the cell of the given
// color outlined, and a "Manual Color:" field for any color as hex text.
// The caller reads GetResult() after the run: the chosen color after OK,
// the initial color after Cancel.
#pragma once

#include <cstdint>

#include "platform/framework/CDialog.h"
#include "platform/windowing/CRect.h"

class CWebColorDialog : public CDialog {
public:
    static constexpr int32_t kColumns = 12;
    static constexpr int32_t kRows = 18;
    static constexpr int32_t kCellCount = kColumns * kRows;
    static constexpr int32_t kCellWidth = 23;
    static constexpr int32_t kCellHeight = 10;

    // On template 205, owned by parent (may be null); the palette filled.
    explicit CWebColorDialog(CWnd* parent = nullptr);

    // The initial and current color; the outline goes to the first cell of
    // that color, or to the black cell 0 when none is.
    void SetInitialColor(uint32_t color);
    uint32_t GetResult() const { return result; }
    int32_t GetSelectedIndex() const { return selectedIndex; }

    // The palette's color of index (0 to 215): blue steps by index / 36,
    // green by (index / 6) % 6, red by index % 6.
    static constexpr uint32_t PaletteColor(int32_t index) {
        constexpr uint32_t kSteps[6] = {0x00, 0x33, 0x66, 0x99, 0xcc, 0xff};
        return kSteps[index / 36] * 0x10000 + kSteps[(index / 6) % 6] * 0x100 + kSteps[index % 6];
    }
    // The cell of column n, row m: index n * 18 + m, running down each column.
    static constexpr CRect CellRect(int32_t column, int32_t row) {
        return CRect(column * kCellWidth, row * kCellHeight, (column + 1) * kCellWidth,
                     row * kCellHeight + kCellHeight);
    }

    static const MessageMap messageMap;
    const MessageMap* GetMessageMap() const override { return &messageMap; }

protected:
    bool OnInitDialog() override;
    void OnCancel() override;
    void OnPaint();
    void OnLButtonDown(uint32_t flags, CPoint point);
    void OnChangeManualColor();

private:
    static const MessageMapEntry messageEntries[];

    struct Cell {
        CRect rect;
        uint32_t color;
    };

    bool firstPaint = false;
    uint32_t initialColor = 0;
    uint32_t palette[kCellCount];
    uint32_t result = 0;
    uint32_t currentColor = 0;
    Cell cells[kCellCount] = {};
    int32_t selectedIndex = 0;
};
