// The stock drawing objects: constant-initialised, never destroyed.
#include "platform/windowing/CGdiObject.h"

namespace {
// Hands out pens and brushes built at compile time, one shared instance for each stock number.
// GetStockObject maps a number to an address, and the two typed getters call it and check the kind
// before casting down. The pointers lead to static objects, so a caller must not delete them.
constinit CBrush gWhiteBrush(RGB(255, 255, 255));
constinit CBrush gLightGrayBrush(RGB(192, 192, 192));
constinit CBrush gGrayBrush(RGB(128, 128, 128));
constinit CBrush gDarkGrayBrush(RGB(64, 64, 64));
constinit CBrush gBlackBrush(RGB(0, 0, 0));
// Its color is 0, the same as the black brush, so only IsHollow tells the two apart.
constinit CBrush gNullBrush = CBrush::Hollow();
constinit CPen gWhitePen(PS_SOLID, 1, RGB(255, 255, 255));
constinit CPen gBlackPen(PS_SOLID, 1, RGB(0, 0, 0));
constinit CPen gNullPen(PS_NULL, 1, RGB(0, 0, 0));
}  // namespace

CGdiObject* GetStockObject(int object) {
    switch (object) {
        case WHITE_BRUSH: return &gWhiteBrush;
        case LTGRAY_BRUSH: return &gLightGrayBrush;
        case GRAY_BRUSH: return &gGrayBrush;
        case DKGRAY_BRUSH: return &gDarkGrayBrush;
        case BLACK_BRUSH: return &gBlackBrush;
        case NULL_BRUSH: return &gNullBrush;
        case WHITE_PEN: return &gWhitePen;
        case BLACK_PEN: return &gBlackPen;
        case NULL_PEN: return &gNullPen;
        default: return nullptr;
    }
}

CPen* GetStockPen(int object) {
    CGdiObject* o = GetStockObject(object);
    // The kind test is what makes the cast valid: GetStockPen(WHITE_BRUSH) finds a brush and gives
    // null.
    return o && o->Kind() == GdiKind::Pen ? static_cast<CPen*>(o) : nullptr;
}

CBrush* GetStockBrush(int object) {
    CGdiObject* o = GetStockObject(object);
    return o && o->Kind() == GdiKind::Brush ? static_cast<CBrush*>(o) : nullptr;
}
