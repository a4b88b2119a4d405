// CPropertyFrame: the property frame a host shows for one or more controls:
// a tab for each of the first control's property pages, the page shown
// below, and OK, Cancel and Apply (enabled once a page is modified).
//
// It asks the first control for its page list (IPropertyPageList), creates
// each page through its class factory (IClassObjectSource: where the host
// gets class objects, usually the control's module), gives every page all
// the controls, activates a page when it is first shown, applies the
// modified pages to every control on OK and Apply, and deactivates and
// releases the pages when it closes.  A page that refuses a value keeps the
// frame open on that page.
//
// The frame runs modally on the current front end; it is a CModalSession
// whose window holds the tabs (kPropertyFrameTabsId), the pages' windows and
// the three buttons.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/automation/IClassFactory.h"
#include "platform/framework/IControlSite.h"
#include "platform/framework/IPageObject.h"
#include "platform/windowing/CFrontEnd.h"
#include "platform/windowing/CWnd.h"

inline constexpr int32_t kPropertyFrameTabsId = 0x3020;

// Where class objects come from (a loaded module's DllGetClassObject).
struct IClassObjectSource {
    virtual HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object) = 0;

protected:
    ~IClassObjectSource() = default;
};

class CPropertyFrame : public CWnd, public CModalSession, public IPageSite {
public:
    // caption: the window's caption; objects: the controls (borrowed for the
    // run, each given to every page).
    CPropertyFrame(std::string caption, std::vector<IUnknown*> objects, IClassObjectSource& source);
    ~CPropertyFrame() override;

    // Creates the pages and runs the frame; IDOK or IDCANCEL, or a failure
    // (no page list, a page that cannot be created) before anything shows.
    HRESULT DoModal(int32_t* result = nullptr);

    // The pages, in tab order, and the one shown.
    int32_t GetPageCount() const { return int32_t(pages_.size()); }
    int32_t GetActivePage() const { return active_; }
    // Shows page index (0-based), activating it the first time.
    void SetActivePage(int32_t index);
    // Applies every modified page; false when one refused (it is shown).
    bool ApplyAll();

    // IPageSite (a stack object: the counts are not kept).
    HRESULT QueryInterface(REFIID iid, void** object) override;
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    CFrontEnd* FrontEnd() override { return &GetFrontEnd(); }
    void OnStatusChange(uint32_t flags) override;

    bool OnChildNotify(Message& message) override;

private:
    struct Page {
        IPageObject* object;
        std::string title;
        CSize size;
        bool activated;
    };

    HRESULT CreatePages();
    void ReleasePages();
    void Layout();
    void End(int32_t result);

    const DialogTemplate& ModalTemplate() const override { return template_; }
    CWnd& ModalWindow() override { return *this; }
    void ModalInit() override;
    void ModalCommand(int32_t id) override;
    bool ModalEnded() const override { return ended_; }
    int32_t ModalResult() const override { return result_; }

    std::string caption_;
    std::vector<IUnknown*> objects_;
    IClassObjectSource& source_;
    DialogTemplate template_{};
    std::vector<Page> pages_;
    CRect pageArea_;
    int32_t active_ = -1;
    bool ended_ = false;
    int32_t result_ = IDCANCEL;
};

// IControlSite for a host: its front end, and the property frame with class
// objects from source.
class CControlSite : public IControlSite {
public:
    CControlSite(CFrontEnd* frontEnd, IClassObjectSource& source) : frontEnd_(frontEnd), source_(source) {}

    // A host's object: the counts are not kept, it outlives its controls.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    CFrontEnd* FrontEnd() override { return frontEnd_; }
    HRESULT ShowPropertyFrame(const char* name, IUnknown* const* objects, uint32_t count) override;

private:
    CFrontEnd* frontEnd_;
    IClassObjectSource& source_;
};
