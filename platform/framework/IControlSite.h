// The interfaces between a control and the host that sites it at design
// time:
//
//   IControlSite       the host's side: its front end, and the property
//                      frame it shows for a control;
//   ISitedObject       the control's side: it is given its site and runs
//                      verbs (the Properties verb opens the property frame);
//   IPropertyPageList  the control's list of property pages, by class.
//
// A control given a site shows its dialogs through the site's front end, so
// a host that loads the module decides how dialogs reach the user.
#pragma once

#include <cstdint>

#include "platform/automation/Guid.h"
#include "platform/automation/IUnknown.h"

class CFrontEnd;

inline constexpr IID IID_IControlSite = Guid("{7A3C1E00-5B2D-4F61-9E0A-3D1B7C000020}");
inline constexpr IID IID_ISitedObject = Guid("{7A3C1E00-5B2D-4F61-9E0A-3D1B7C000021}");
inline constexpr IID IID_IPropertyPageList = Guid("{7A3C1E00-5B2D-4F61-9E0A-3D1B7C000022}");

// The standard verbs.
inline constexpr int32_t OLEIVERB_PRIMARY = 0;
inline constexpr int32_t OLEIVERB_PROPERTIES = -7;

struct IControlSite : IUnknown {
    // The front end the control's dialogs run on (not owned), or null for
    // the module's own headless one.
    virtual CFrontEnd* FrontEnd() = 0;
    // Shows the property frame for count objects, titled after name (the
    // first object's user type name), until the designer closes it.
    virtual HRESULT ShowPropertyFrame(const char* name, IUnknown* const* objects, uint32_t count) = 0;

protected:
    ~IControlSite() = default;
};

struct ISitedObject : IUnknown {
    // The control keeps the site (with a reference) until given another or null.
    virtual HRESULT SetSite(IControlSite* site) = 0;
    // Runs verb; E_NOTIMPL when the control binds no handler to it.
    virtual HRESULT DoVerb(int32_t verb) = 0;

protected:
    ~ISitedObject() = default;
};

struct IPropertyPageList : IUnknown {
    // The class identifiers of the control's pages, in the order shown; the
    // list belongs to the control and stays valid while it lives.
    virtual HRESULT GetPages(const CLSID** pages, uint32_t* count) = 0;

protected:
    ~IPropertyPageList() = default;
};
