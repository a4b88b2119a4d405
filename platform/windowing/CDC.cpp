// Drawing on a pixel surface.
#include "platform/windowing/CDC.h"

#include <algorithm>
#include <cstdlib>

CDC::CDC(CPixelSurface* surface)
    : surface_(surface), pen_(GetStockPen(BLACK_PEN)), brush_(GetStockBrush(WHITE_BRUSH)), position_(0, 0)
{
}

CPen* CDC::SelectObject(CPen* pen)
{
    if (!pen) return nullptr;
    CPen* old = pen_;
    pen_ = pen;
    return old;
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    if (!brush) return nullptr;
    CBrush* old = brush_;
    brush_ = brush;
    return old;
}

CGdiObject* CDC::SelectObject(CGdiObject* object)
{
    if (!object) return nullptr;
    if (object->Kind() == GdiKind::Pen) return SelectObject(static_cast<CPen*>(object));
    return SelectObject(static_cast<CBrush*>(object));
}

CGdiObject* CDC::SelectStockObject(int object)
{
    return SelectObject(GetStockObject(object));
}

void CDC::FillSolidRect(const RECT& rect, COLORREF color)
{
    if (!surface_) return;
    int32_t left = std::max(rect.left, 0), top = std::max(rect.top, 0);
    int32_t right = std::min(rect.right, surface_->Width()), bottom = std::min(rect.bottom, surface_->Height());
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x) surface_->SetPixel(x, y, color);
}

void CDC::FillRect(const RECT& rect, CBrush* brush)
{
    if (!brush || brush->IsHollow()) return;
    FillSolidRect(rect, brush->Color());
}

void CDC::Rectangle(const RECT& rect)
{
    CRect r(rect);
    if (r.IsRectEmpty()) return;
    FillRect(CRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1), brush_);
    if (!pen_ || pen_->Style() == PS_NULL) return;
    COLORREF c = pen_->Color();
    FillSolidRect(CRect(r.left, r.top, r.right, r.top + 1), c);
    FillSolidRect(CRect(r.left, r.bottom - 1, r.right, r.bottom), c);
    FillSolidRect(CRect(r.left, r.top, r.left + 1, r.bottom), c);
    FillSolidRect(CRect(r.right - 1, r.top, r.right, r.bottom), c);
}

CPoint CDC::MoveTo(int32_t x, int32_t y)
{
    CPoint old = position_;
    position_ = CPoint(x, y);
    return old;
}

BOOL CDC::LineTo(int32_t x1, int32_t y1)
{
    int64_t x = position_.x, y = position_.y;
    position_ = CPoint(x1, y1);
    if (!surface_ || !pen_ || pen_->Style() == PS_NULL) return TRUE;
    COLORREF color = pen_->Color();
    // Bresenham over all octants; the loop stops before plotting the end.
    const int64_t dx = std::llabs(int64_t(x1) - x), sx = x < x1 ? 1 : -1;
    const int64_t dy = -std::llabs(int64_t(y1) - y), sy = y < y1 ? 1 : -1;
    int64_t err = dx + dy;
    bool wasInside = false;
    while (x != x1 || y != y1) {
        bool inside = surface_->Contains(int32_t(x), int32_t(y));
        if (inside)
            surface_->SetPixel(int32_t(x), int32_t(y), color);
        else if (wasInside)
            break;  // a straight line that has left the surface does not come back
        wasInside = wasInside || inside;
        int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    return TRUE;
}

COLORREF CDC::GetPixel(int32_t x, int32_t y) const
{
    return surface_ ? surface_->Pixel(x, y) : CLR_INVALID;
}

COLORREF CDC::SetPixel(int32_t x, int32_t y, COLORREF color)
{
    if (!surface_ || !surface_->Contains(x, y)) return CLR_INVALID;
    surface_->SetPixel(x, y, color);
    return color;
}
