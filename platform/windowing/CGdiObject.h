// CGdiObject: the drawing objects a device context selects: pens (outline)
// and brushes (fill), and the platform's stock objects.
//
// Stock objects are constant data that live as long as the program; they are
// never destroyed.
#pragma once

#include <cstdint>

#include "platform/windowing/CPixelSurface.h"

enum class GdiKind : uint8_t { Pen, Brush };

class CGdiObject {
public:
    constexpr GdiKind Kind() const { return kind_; }

protected:
    constexpr explicit CGdiObject(GdiKind kind) : kind_(kind) {}

private:
    GdiKind kind_;
};

enum PenStyle : uint8_t { PS_SOLID = 0, PS_NULL = 5 };

class CPen : public CGdiObject {
public:
    // Only width 1 is drawn as such; wider pens draw one pixel wide for now.
    constexpr CPen(PenStyle style, int32_t width, COLORREF color)
        : CGdiObject(GdiKind::Pen), style_(style), width_(width), color_(color) {}
    constexpr PenStyle Style() const { return style_; }
    constexpr int32_t Width() const { return width_; }
    constexpr COLORREF Color() const { return color_; }

private:
    PenStyle style_;
    int32_t width_;
    COLORREF color_;
};

class CBrush : public CGdiObject {
public:
    constexpr explicit CBrush(COLORREF color) : CGdiObject(GdiKind::Brush), color_(color), hollow_(false) {}
    // A brush that paints nothing.
    static constexpr CBrush Hollow() { return CBrush(); }
    constexpr COLORREF Color() const { return color_; }
    constexpr bool IsHollow() const { return hollow_; }

private:
    constexpr CBrush() : CGdiObject(GdiKind::Brush), color_(0), hollow_(true) {}
    COLORREF color_;
    bool hollow_;
};

// Stock object numbers.
enum StockObject : int {
    WHITE_BRUSH = 0,
    LTGRAY_BRUSH = 1,
    GRAY_BRUSH = 2,
    DKGRAY_BRUSH = 3,
    BLACK_BRUSH = 4,
    NULL_BRUSH = 5,
    WHITE_PEN = 6,
    BLACK_PEN = 7,
    NULL_PEN = 8,
};

// The stock object of that number, or null for an unknown number.
CGdiObject* GetStockObject(int object);
// Typed forms: null when the number names no pen (no brush).
CPen* GetStockPen(int object);
CBrush* GetStockBrush(int object);
