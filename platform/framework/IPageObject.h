// IPageObject and IPageSite: a property page as the property frame sees it,
// and the frame as the page sees it.
//
// The frame creates each page through its class factory, gives it its site
// and the objects it edits, activates it (the page makes its window as a
// child of the frame's and fills it from the first object) when it is first
// shown, asks it to apply, and deactivates and releases it when it closes.
#pragma once

#include <cstdint>

#include "platform/automation/Guid.h"
#include "platform/automation/IUnknown.h"
#include "platform/windowing/CRect.h"

class CFrontEnd;
class CWnd;

inline constexpr IID IID_IPageObject = Guid("{7A3C1E00-5B2D-4F61-9E0A-3D1B7C000023}");
inline constexpr IID IID_IPageSite = Guid("{7A3C1E00-5B2D-4F61-9E0A-3D1B7C000024}");

// OnStatusChange flags.
inline constexpr uint32_t PROPPAGESTATUS_DIRTY = 0x1;

struct PageInfo {
    const char* title;  // the tab's caption; owned by the page
    CSize size;         // pixels
};

struct IPageSite : IUnknown {
    virtual CFrontEnd* FrontEnd() = 0;
    // The page's state changed: PROPPAGESTATUS_DIRTY when it became modified.
    virtual void OnStatusChange(uint32_t flags) = 0;

protected:
    ~IPageSite() = default;
};

struct IPageObject : IUnknown {
    virtual HRESULT SetPageSite(IPageSite* site) = 0;
    // The objects the page edits (each answering IDispatch); 0 releases them.
    virtual HRESULT SetObjects(uint32_t count, IUnknown* const* objects) = 0;
    virtual HRESULT GetPageInfo(PageInfo* info) = 0;
    // Makes the page's window, hidden, at rect of parent's client area and
    // fills it from the first object.
    virtual HRESULT Activate(CWnd* parent, const RECT& rect) = 0;
    // Destroys the page's window.
    virtual HRESULT Deactivate() = 0;
    virtual HRESULT Show(bool visible) = 0;
    // S_OK when modified, S_FALSE when not.
    virtual HRESULT IsPageDirty() = 0;
    // Writes the page's changed values to every object; S_OK when done, or
    // E_FAIL when a value was refused (the page told the user why and keeps
    // its texts).
    virtual HRESULT Apply() = 0;

protected:
    ~IPageObject() = default;
};
