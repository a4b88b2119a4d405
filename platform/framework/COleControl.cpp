// The control base: interfaces, the modified flag, exchanges and drawing.
#include "platform/framework/COleControl.h"

#include <new>

#include "platform/windowing/CFrontEnd.h"

#include "platform/framework/CModuleState.h"
#include "platform/framework/CResetPropExchange.h"
#include "platform/framework/CStoredStatePropExchange.h"

// Implements the interfaces through which a host drives a control. Resetting, loading and saving
// share one routine, DoPropExchange, and differ in the exchange object handed to it; these calls
// and drawing run inside Guarded, which turns exceptions into result codes. Verbs travel as
// messages through OnCmdMsg, and OnProperties passes the control to its site. The site is held by
// a counted reference from SetSite until it is replaced or the control is destroyed.
COleControl::COleControl() { CModuleState::ObjectCreated(); }

COleControl::~COleControl() {
    SetSite(nullptr);
    CModuleState::ObjectDestroyed();
}

HRESULT COleControl::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    if (iid == IID_IPersistStoredState) {
        *object = static_cast<IPersistStoredState*>(this);
    } else if (iid == IID_IPixelView) {
        *object = static_cast<IPixelView*>(this);
    } else if (iid == IID_ISitedObject) {
        *object = static_cast<ISitedObject*>(this);
    } else if (iid == IID_IPropertyPageList) {
        *object = static_cast<IPropertyPageList*>(this);
    } else {
        // The base's answer is returned as it stands; the AddRef below serves just the four
        // interfaces matched above.
        return CTableDispatch::QueryInterface(iid, object);
    }
    AddRef();
    return S_OK;
}

uint32_t COleControl::AddRef() { return CTableDispatch::AddRef(); }

uint32_t COleControl::Release() { return CTableDispatch::Release(); }

// Exceptions never cross an interface: a failing exchange reports E_FAIL
// (or E_OUTOFMEMORY).
template <class F>
static HRESULT Guarded(F&& f) {
    try {
        f();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT COleControl::InitNew() {
    return Guarded([this] { OnResetState(); });
}

HRESULT COleControl::Load(const StoredState& state) {
    return Guarded([&] {
        CLoadPropExchange px(state);
        DoPropExchange(&px);
    });
}

HRESULT COleControl::Save(StoredState& state) {
    return Guarded([&] {
        CSavePropExchange px(state);
        DoPropExchange(&px);
    });
}

// S_FALSE is a success code too, so a caller has to compare with S_OK instead of using SUCCEEDED.
HRESULT COleControl::IsDirty() { return modified_ ? S_OK : S_FALSE; }

HRESULT COleControl::ClearDirty() {
    modified_ = false;
    return S_OK;
}

HRESULT COleControl::Draw(CPixelSurface* surface, const RECT& bounds) {
    if (!surface) return E_POINTER;
    return Guarded([&] {
        CDC dc(surface);
        CRect r(bounds);
        // Clipping first keeps an OnDraw override from painting outside bounds; the same rectangle
        // is then passed as the invalid area, so the whole control is redrawn.
        dc.IntersectClipRect(r);
        OnDraw(&dc, r, r);
    });
}

HRESULT COleControl::SetSite(IControlSite* site) {
    // The new site is referenced before the old one is released, so setting the same site again
    // cannot drop its last reference.
    if (site) site->AddRef();
    IControlSite* old = site_;
    site_ = site;
    if (old) {
        // The front end is withdrawn only if the old site's is still the current one; one
        // installed since by another site stays.
        if (&GetFrontEnd() == old->FrontEnd()) SetFrontEnd(nullptr);
        old->Release();
    }
    if (site && site->FrontEnd()) SetFrontEnd(site->FrontEnd());
    return S_OK;
}

HRESULT COleControl::DoVerb(int32_t verb) {
    Message m{MsgKind::Verb, verb};
    // Preset so that a verb no handler answers reports E_NOTIMPL.
    m.result = E_NOTIMPL;
    OnCmdMsg(m);
    return m.result;
}

HRESULT COleControl::OnProperties() {
    if (!site_) return E_UNEXPECTED;
    IUnknown* self = static_cast<IDispatch*>(this);
    const char* name = GetUserTypeName();
    return site_->ShowPropertyFrame(name ? name : "Control", &self, 1);
}

HRESULT COleControl::GetPages(const CLSID** pages, uint32_t* count) {
    if (!pages || !count) return E_POINTER;
    // The caller gets a pointer into the override's own array, not a copy, so that array must
    // outlive the call. With no pages the count is 0 and the result is still S_OK.
    std::span<const CLSID> ids = GetPropPageIDs();
    *pages = ids.data();
    *count = uint32_t(ids.size());
    return S_OK;
}

void COleControl::InitializeIIDs(const IID* dispatch, const IID* events) {
    if (dispatch) SetDispatchIID(*dispatch);
    if (events) eventsIid_ = *events;
}

bool COleControl::ExchangeVersion(CPropExchange* px, uint32_t defaultVersion, bool convert) {
    if (!px) return false;
    return px->ExchangeVersion(loadedVersion_, defaultVersion, convert);
}

void COleControl::DoPropExchange(CPropExchange* px) {
    // Exchanged through copies so that loaded values pass SetControlSize's check: a stored width
    // of -5 with height 50 is refused as a pair, and both extents keep their former values.
    int32_t cx = extentX_, cy = extentY_;
    PX_Long(px, kExtentXPropName, cx, kDefaultExtentX);
    PX_Long(px, kExtentYPropName, cy, kDefaultExtentY);
    if (px->IsLoading()) SetControlSize(cx, cy);
}

void COleControl::OnResetState() {
    CResetPropExchange px;
    DoPropExchange(&px);
}

void COleControl::OnDraw(CDC* dc, const CRect& bounds, const CRect&) {
    if (dc) dc->FillRect(bounds, GetStockBrush(WHITE_BRUSH));
}

HRESULT COleControl::GetClassID(CLSID* clsid) {
    if (clsid) *clsid = CLSID{};
    return E_NOTIMPL;
}

void COleControl::GetControlSize(int32_t* cx, int32_t* cy) const {
    if (cx) *cx = extentX_;
    if (cy) *cy = extentY_;
}

bool COleControl::SetControlSize(int32_t cx, int32_t cy) {
    if (cx < 0 || cy < 0) return false;
    extentX_ = cx;
    extentY_ = cy;
    return true;
}
