// Drawing on a pixel surface.
#include "platform/windowing/CDC.h"

#include <algorithm>
#include <cstdlib>

// Draws by writing single pixels to a surface the context does not own, with every write limited
// by the clip box. That box starts as the whole surface, or empty when there is none, and later
// calls intersect it with further rectangles. Pen and brush are held as bare pointers, so a
// selected object must outlive its selection. Rectangle reduces to solid fills, while LineTo works
// out its own pixels and sends them through Plot.
CDC::CDC(CPixelSurface* surface)
    : surface_(surface),
      clip_(0, 0, surface ? surface->Width() : 0, surface ? surface->Height() : 0),
      pen_(GetStockPen(BLACK_PEN)),
      brush_(GetStockBrush(WHITE_BRUSH)),
      position_(0, 0) {}

void CDC::IntersectClipRect(const RECT& rect) {
    RECT common;
    IntersectRect(&common, &clip_, &rect);
    clip_ = common;
}

void CDC::Plot(int64_t x, int64_t y, COLORREF color) {
    // The test is made on 64-bit values, before narrowing, so a far-off coordinate cannot wrap
    // into view. Without a surface the clip box is empty and the pointer is not touched.
    if (x >= clip_.left && x < clip_.right && y >= clip_.top && y < clip_.bottom)
        surface_->SetPixel(int32_t(x), int32_t(y), color);
}

CPen* CDC::SelectObject(CPen* pen) {
    if (!pen) return nullptr;
    CPen* old = pen_;
    pen_ = pen;
    return old;
}

CBrush* CDC::SelectObject(CBrush* brush) {
    if (!brush) return nullptr;
    CBrush* old = brush_;
    brush_ = brush;
    return old;
}

CGdiObject* CDC::SelectObject(CGdiObject* object) {
    if (!object) return nullptr;
    // Whatever is not a pen is taken to be a brush.
    if (object->Kind() == GdiKind::Pen) return SelectObject(static_cast<CPen*>(object));
    return SelectObject(static_cast<CBrush*>(object));
}

CGdiObject* CDC::SelectStockObject(int object) { return SelectObject(GetStockObject(object)); }

void CDC::FillSolidRect(const RECT& rect, COLORREF color) {
    if (!surface_) return;
    // Clipping first bounds the loops by the visible area, however large the rectangle; an empty
    // overlap leaves them nothing to do.
    int32_t left = std::max(rect.left, clip_.left), top = std::max(rect.top, clip_.top);
    int32_t right = std::min(rect.right, clip_.right), bottom = std::min(rect.bottom, clip_.bottom);
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x) surface_->SetPixel(x, y, color);
}

void CDC::FillRect(const RECT& rect, CBrush* brush) {
    if (!brush || brush->IsHollow()) return;
    FillSolidRect(rect, brush->Color());
}

void CDC::Rectangle(const RECT& rect) {
    CRect r(rect);
    if (r.IsRectEmpty()) return;
    // The interior stops one pixel short of each edge, where the outline goes. With a null pen
    // that rim stays unpainted.
    FillRect(CRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1), brush_);
    if (!pen_ || pen_->Style() == PS_NULL) return;
    COLORREF c = pen_->Color();
    FillSolidRect(CRect(r.left, r.top, r.right, r.top + 1), c);
    FillSolidRect(CRect(r.left, r.bottom - 1, r.right, r.bottom), c);
    FillSolidRect(CRect(r.left, r.top, r.left + 1, r.bottom), c);
    FillSolidRect(CRect(r.right - 1, r.top, r.right, r.bottom), c);
}

CPoint CDC::MoveTo(int32_t x, int32_t y) {
    CPoint old = position_;
    position_ = CPoint(x, y);
    return old;
}

BOOL CDC::LineTo(int32_t x1, int32_t y1) {
    const int64_t x0 = position_.x, y0 = position_.y;
    // The position moves before the early return, so a line that draws nothing still advances it.
    position_ = CPoint(x1, y1);
    if (!surface_ || !pen_ || pen_->Style() == PS_NULL) return TRUE;
    const COLORREF color = pen_->Color();
    // Step along the major axis; the minor coordinate is the exact line's,
    // rounded to the nearest pixel, a tie toward the start.  Step n, the end
    // point, is not drawn.
    const int64_t dx = int64_t(x1) - x0, dy = int64_t(y1) - y0;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    // When start and end coincide n is 0 and last is -1, so the loop below does not run and never
    // divides by n.
    const int64_t n = xMajor ? std::llabs(dx) : std::llabs(dy);
    const int64_t major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
    const int64_t majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int64_t minorDelta = xMajor ? dy : dx;
    const int64_t minorStep = minorDelta < 0 ? -1 : 1;
    const int64_t minorSpan = std::llabs(minorDelta);
    // Only the steps whose major coordinate lies in the clip box.
    const int64_t low = xMajor ? clip_.left : clip_.top, high = (xMajor ? clip_.right : clip_.bottom) - 1;
    int64_t first = 0, last = n - 1;
    if (majorStep > 0) {
        // Solves for the steps inside the clip box instead of testing each one: from major0 = -5
        // with low = 0, drawing starts at step 5.
        first = std::max<int64_t>(first, low - major0);
        last = std::min<int64_t>(last, high - major0);
    } else {
        // Going down, the high edge is met first: from major0 = 20 with high = 9, drawing starts
        // at step 11.
        first = std::max<int64_t>(first, major0 - high);
        last = std::min<int64_t>(last, major0 - low);
    }
    for (int64_t i = first; i <= last; ++i) {
        // Coordinates span 33 bits each, so the product needs 128.
        __int128 offset = static_cast<__int128>(i) * minorSpan;
        int64_t q = int64_t(offset / n), r = int64_t(offset % n);
        // From (0, 0) to (4, 2), step 1 has remainder 2, a tie, and stays at y = 0; step 2 divides
        // evenly to y = 1. The pixels are (0,0), (1,0), (2,1), (3,1).
        if (2 * r > n) ++q;
        int64_t major = major0 + majorStep * i, minor = minor0 + minorStep * q;
        Plot(xMajor ? major : minor, xMajor ? minor : major, color);
    }
    return TRUE;
}

// Reading goes by the surface alone; unlike SetPixel, it ignores the clip box.
COLORREF CDC::GetPixel(int32_t x, int32_t y) const { return surface_ ? surface_->Pixel(x, y) : CLR_INVALID; }

COLORREF CDC::SetPixel(int32_t x, int32_t y, COLORREF color) {
    if (!surface_ || !clip_.PtInRect(POINT{x, y})) return CLR_INVALID;
    // Only red, green and blue are drawn; the high byte is no color.
    color &= 0x00FFFFFFu;
    surface_->SetPixel(x, y, color);
    return color;
}
