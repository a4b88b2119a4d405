// CZefaCtrl's drawing: the fixed picture it shows of itself at design time,
// and the members that draw a monochrome image on the canvas and send it as
// an X bitmap response through the engine's current output.
#include "control/CZefaCtrl.h"

#include <new>

#include "graphics/ACanvas.h"

// --- the design-time picture: a white cross, the middle lines and the left edge on black

void CZefaCtrl::OnDraw(CDC* pdc, const CRect& rcBounds, const CRect& /*rcInvalid*/) {
    const int32_t left = rcBounds.left, top = rcBounds.top, right = rcBounds.right, bottom = rcBounds.bottom;
    const int32_t midX = left + (right - left) / 2;
    const int32_t midY = top + (bottom - top) / 2;

    pdc->FillRect(rcBounds, GetStockBrush(BLACK_BRUSH));
    CGdiObject* previous = pdc->SelectStockObject(WHITE_PEN);
    pdc->MoveTo(left, top);
    pdc->LineTo(right, bottom);
    pdc->MoveTo(left, top);
    pdc->LineTo(left, bottom);
    pdc->MoveTo(left, midY);
    pdc->LineTo(right, midY);
    pdc->MoveTo(left, bottom);
    pdc->LineTo(right, top);
    pdc->MoveTo(midX, top);
    pdc->LineTo(midX, bottom);
    pdc->SelectObject(previous);
}

// --- drawing members: each but InitXBM answers false while there is no canvas

BOOL CZefaCtrl::InitXBM() {
    delete canvas;
    canvas = new (std::nothrow) ACanvas;
    return TRUE;
}

BOOL CZefaCtrl::SetCanvasSize(int32_t width, int16_t height) {
    if (canvas == nullptr) return FALSE;
    canvas->SetSize(width, static_cast<int32_t>(height));
    return TRUE;
}

BOOL CZefaCtrl::SetPen(int32_t x, int32_t y) {
    if (canvas == nullptr) return FALSE;
    return canvas->SetPixel(x, y, 1) != 0 ? TRUE : FALSE;
}

BOOL CZefaCtrl::DrawTo(int32_t x, int32_t y) {
    if (canvas == nullptr) return FALSE;
    return canvas->LineTo(x, y, 1) != 0 ? TRUE : FALSE;
}

BOOL CZefaCtrl::MovePen(int32_t x, int32_t y) {
    if (canvas == nullptr) return FALSE;
    canvas->MoveTo(x, y);
    return TRUE;
}

BOOL CZefaCtrl::OutXBM() {
    if (canvas == nullptr) return FALSE;
    canvas->WriteXbmResponse(&engine);
    return TRUE;
}
