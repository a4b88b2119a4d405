// CDC: a device context over a pixel surface: the selected pen and brush, the
// current position, and the drawing calls OnDraw and the pages use.
//
// Lines are drawn as the platform draws them: from the current position up
// to, but not including, the end point, which becomes the new position.
// Everything outside the clip box (at first the whole surface) is clipped.
#pragma once

#include <cstdint>

#include "platform/windowing/CGdiObject.h"
#include "platform/windowing/CPixelSurface.h"
#include "platform/windowing/CRect.h"

class CDC {
public:
    // Draws on surface (not owned), with the stock black pen and white brush
    // selected and the position at (0, 0).
    explicit CDC(CPixelSurface* surface);
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    CPixelSurface* Surface() const { return surface_; }

    // Selects an object and returns the one it replaces (null for null).
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    // Selects a stock object; returns the replaced object of its kind, or
    // null for an unknown number.
    CGdiObject* SelectStockObject(int object);
    // Selects a previously returned object again, whatever its kind.
    CGdiObject* SelectObject(CGdiObject* object);
    CPen* GetCurrentPen() const { return pen_; }
    CBrush* GetCurrentBrush() const { return brush_; }

    // Paints [left, right) x [top, bottom) with brush (not the selected one).
    void FillRect(const RECT& rect, CBrush* brush);
    void FillSolidRect(const RECT& rect, COLORREF color);
    // Outlines the rectangle with the selected pen and fills it with the
    // selected brush.
    void Rectangle(const RECT& rect);

    // Moves the current position; returns the previous one.
    CPoint MoveTo(int32_t x, int32_t y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    // Draws with the selected pen from the current position to (x, y), end
    // point excluded, and moves there.
    BOOL LineTo(int32_t x, int32_t y);
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    CPoint GetCurrentPosition() const { return position_; }

    // CLR_INVALID outside the surface.
    COLORREF GetPixel(int32_t x, int32_t y) const;
    // Returns the color set (its high byte dropped), or CLR_INVALID outside
    // the clip box.
    COLORREF SetPixel(int32_t x, int32_t y, COLORREF color);

    // Narrows the clip box to its common part with rect (a container limits
    // a control's drawing to the control's bounds).
    void IntersectClipRect(const RECT& rect);
    CRect GetClipBox() const { return clip_; }

private:
    void Plot(int64_t x, int64_t y, COLORREF color);

    CPixelSurface* surface_;
    CRect clip_;
    CPen* pen_;
    CBrush* brush_;
    CPoint position_;
};
