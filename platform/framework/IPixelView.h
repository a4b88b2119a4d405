// IPixelView: how a container asks an object to draw its picture onto a
// pixel surface (a design-time view, or a test looking at the pixels).
#pragma once

#include "platform/automation/IUnknown.h"
#include "platform/windowing/CPixelSurface.h"
#include "platform/windowing/CRect.h"

inline constexpr IID IID_IPixelView = Guid("{7A3C1E00-5B2D-4F61-9E0A-3D1B7C000011}");

struct IPixelView : IUnknown {
    // Draws into bounds of surface, clipped to them; the whole bounds count
    // as invalid.
    virtual HRESULT Draw(CPixelSurface* surface, const RECT& bounds) = 0;

protected:
    ~IPixelView() = default;
};
