// CRect: points, sizes and rectangles in device or dialog coordinates, with
// the rectangle helpers the drawing and page code use.
//
// A rectangle covers [left, right) x [top, bottom): the right and bottom
// edges are outside, so a 10 x 10 rectangle at the origin is (0, 0, 10, 10).
#pragma once

#include <cstdint>

#include "platform/automation/AutomationTypes.h"

struct POINT {
    int32_t x;
    int32_t y;
};

struct SIZE {
    int32_t cx;
    int32_t cy;
};

struct RECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

class CPoint : public POINT {
public:
    constexpr CPoint() : POINT{0, 0} {}
    constexpr CPoint(int32_t px, int32_t py) : POINT{px, py} {}
    constexpr CPoint(POINT p) : POINT(p) {}
    constexpr bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
};

class CSize : public SIZE {
public:
    constexpr CSize() : SIZE{0, 0} {}
    constexpr CSize(int32_t w, int32_t h) : SIZE{w, h} {}
    constexpr bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
};

class CRect : public RECT {
public:
    constexpr CRect() : RECT{0, 0, 0, 0} {}
    constexpr CRect(int32_t l, int32_t t, int32_t r, int32_t b) : RECT{l, t, r, b} {}
    constexpr CRect(const RECT& r) : RECT(r) {}
    constexpr int32_t Width() const { return right - left; }
    constexpr int32_t Height() const { return bottom - top; }
    constexpr CSize Size() const { return CSize(Width(), Height()); }
    constexpr CPoint TopLeft() const { return CPoint(left, top); }
    constexpr CPoint BottomRight() const { return CPoint(right, bottom); }
    // No area: right <= left or bottom <= top.
    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    constexpr bool PtInRect(POINT p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    constexpr bool operator==(const CRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// The window functions of the same names.
BOOL SetRect(RECT* rect, int32_t left, int32_t top, int32_t right, int32_t bottom);
BOOL SetRectEmpty(RECT* rect);
BOOL IsRectEmpty(const RECT* rect);
BOOL PtInRect(const RECT* rect, POINT point);
// The smallest rectangle holding both; an empty one is ignored.  Returns
// FALSE (and an empty *dst) when both are empty.
BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b);
// The common part; FALSE (and an empty *dst) when they do not overlap.
BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b);
BOOL OffsetRect(RECT* rect, int32_t dx, int32_t dy);
