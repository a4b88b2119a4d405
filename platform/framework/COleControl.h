// COleControl: the base of a control: one object reached through IDispatch
// (its member table, CTableDispatch), IPersistStoredState, IPixelView,
// ISitedObject and IPropertyPageList, with the modified flag, the property
// exchange, the drawing overridables and the verbs of its message map.
//
// A verb reaches the handler the control's message map binds to it
// (MapVerb); OnProperties, the framework's handler of the Properties verb,
// asks the control's site to show the property frame on the control.
//
// A control overrides GetDispatchDesc (its member table), DoPropExchange,
// usually OnResetState and OnDraw, and calls InitializeIIDs in its
// constructor.  The framework resets a new control (InitNew: OnResetState)
// or loads it (Load: DoPropExchange with a loading exchange) before its host
// uses it, and saves it with a saving exchange.
#pragma once

#include <cstdint>
#include <span>

#include "platform/automation/CTableDispatch.h"
#include "platform/framework/CPropExchange.h"
#include "platform/framework/IControlSite.h"
#include "platform/framework/IPersistStoredState.h"
#include "platform/framework/IPixelView.h"
#include "platform/windowing/CCmdTarget.h"
#include "platform/windowing/CDC.h"
#include "platform/windowing/CRect.h"

// Names of the framework's own values in a stored state.
inline constexpr const char* kExtentXPropName = "_ExtentX";
inline constexpr const char* kExtentYPropName = "_ExtentY";
// The extent of a new control, in pixels.
inline constexpr int32_t kDefaultExtentX = 100;
inline constexpr int32_t kDefaultExtentY = 50;

class COleControl : public CTableDispatch,
                    public IPersistStoredState,
                    public IPixelView,
                    public ISitedObject,
                    public IPropertyPageList,
                    public CCmdTarget {
public:
    COleControl();
    ~COleControl() override;

    // One reference count for all interfaces.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    // IPersistStoredState.
    HRESULT InitNew() override;
    HRESULT Load(const StoredState& state) override;
    HRESULT Save(StoredState& state) override;
    HRESULT IsDirty() override;
    HRESULT ClearDirty() override;

    // IPixelView: OnDraw on a device context over surface.
    HRESULT Draw(CPixelSurface* surface, const RECT& bounds) override;

    // ISitedObject.  A site's front end becomes the module's (the control's
    // dialogs run on it) until the site is taken away.
    HRESULT SetSite(IControlSite* site) override;
    HRESULT DoVerb(int32_t verb) override;
    IControlSite* GetSite() const { return site_; }
    // The Properties verb's handler: the site shows the property frame.
    HRESULT OnProperties();

    // IPropertyPageList: GetPropPageIDs.
    HRESULT GetPages(const CLSID** pages, uint32_t* count) override;

    // Declares the control's dispatch interface (also answered by
    // QueryInterface, as IDispatch) and its event interface.
    void InitializeIIDs(const IID* dispatch, const IID* events);
    const IID& GetEventsIID() const { return eventsIid_; }

    // Marks the control modified (or not) for its container.
    void SetModifiedFlag(bool modified = true) { modified_ = modified; }
    bool IsModified() const { return modified_; }

    // The version step of an exchange; the version found is kept
    // (GetLoadedVersion).  Returns the exchange's answer.
    bool ExchangeVersion(CPropExchange* px, uint32_t defaultVersion, bool convert = true);
    uint32_t GetLoadedVersion() const { return loadedVersion_; }

    // The framework's own values: "_ExtentX" and "_ExtentY".  A control's
    // override calls this after its version step, then exchanges its own.
    virtual void DoPropExchange(CPropExchange* px);
    // Runs DoPropExchange with a CResetPropExchange.
    virtual void OnResetState();
    // Draws the control; the base fills bounds with white.
    virtual void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid);

    // Queries a container or registration may ask.
    virtual HRESULT GetClassID(CLSID* clsid);  // E_NOTIMPL unless overridden
    virtual uint32_t GetMiscStatus() const { return 0; }
    virtual const char* GetUserTypeName() const { return nullptr; }
    virtual std::span<const CLSID> GetPropPageIDs() { return {}; }

    // The control's extent in pixels.
    void GetControlSize(int32_t* cx, int32_t* cy) const;
    bool SetControlSize(int32_t cx, int32_t cy);

private:
    IControlSite* site_ = nullptr;
    IID eventsIid_ = IID_NULL;
    bool modified_ = false;
    uint32_t loadedVersion_ = 0;
    int32_t extentX_ = kDefaultExtentX;
    int32_t extentY_ = kDefaultExtentY;
};
