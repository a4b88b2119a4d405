// COlePropertyPage: the base of a property page: a child dialog on a
// template with a tab caption, reached by the property frame through
// IPageObject, that edits the properties of the selected controls by name
// through their dispatch interfaces.
//
// A page's DoDataExchange binds each edit to a property:
//
//   DDP_Text(pDX, IDC_COLOR, m_color, "Color");
//   DDX_Text(pDX, IDC_COLOR, m_color);
//   ...
//   DDP_PostProcessing(pDX);
//
// Filling (when the page is activated) reads each property of the first
// control into its field, and DDX_Text puts the field into its edit.
// Applying reads the edits into the fields and then, in DDP_PostProcessing,
// converts the field of every edit changed since the page was filled to the
// property's type and writes it to every control through the property's put
// handler.  A text the property's type cannot take is refused before
// anything is written: the user is told which property, the page keeps its
// texts and stays modified.
//
// Any change of an edit's text after filling (typed, or written by the
// page's own code) marks the page modified, which enables the frame's Apply.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/automation/IDispatch.h"
#include "platform/framework/CDialog.h"
#include "platform/framework/CString.h"
#include "platform/framework/IPageObject.h"

class COlePropertyPage : public IPageObject, public CDialog {
public:
    // On a page template (WS_CHILD) with the tab caption (not copied).
    COlePropertyPage(const DialogTemplate& page, const char* caption);
    ~COlePropertyPage() override;

    // IUnknown: IID_IUnknown and IID_IPageObject; the last Release deletes.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    // IPageObject.
    HRESULT SetPageSite(IPageSite* site) override;
    HRESULT SetObjects(uint32_t count, IUnknown* const* objects) override;
    HRESULT GetPageInfo(PageInfo* info) override;
    HRESULT Activate(CWnd* parent, const RECT& rect) override;
    HRESULT Deactivate() override;
    HRESULT Show(bool visible) override;
    HRESULT IsPageDirty() override;
    HRESULT Apply() override;

    // Marks the page modified (the frame enables Apply) or not.
    void SetModifiedFlag(bool modified = true);
    bool IsModified() const { return modified_; }

    // The controls the page edits.
    const std::vector<IDispatch*>& GetObjects() const { return objects_; }
    const char* GetCaption() const { return caption_; }

    bool OnChildNotify(Message& message) override;

private:
    friend void DDP_Text(CDataExchange* pDX, int32_t id, CString& member, const char* propName);
    friend void DDP_PostProcessing(CDataExchange* pDX);

    struct PendingProperty {
        std::string name;
        CString* value;
        int32_t id;
    };
    struct PropertyType {
        std::string name;
        VARTYPE type;
    };
    VARTYPE TypeOf(const std::string& name) const;
    void ClearObjects();

    const char* caption_;
    uint32_t refs_ = 1;
    IPageSite* site_ = nullptr;
    std::vector<IDispatch*> objects_;
    bool modified_ = false;
    bool filling_ = false;
    std::set<int32_t> changed_;
    std::vector<PendingProperty> pending_;
    std::vector<PropertyType> types_;
};

// Loading: member receives property propName of the first control as text
// (its type is remembered for applying).  Saving: the edit id's field is
// noted for DDP_PostProcessing.
void DDP_Text(CDataExchange* pDX, int32_t id, CString& member, const char* propName);
// Saving: writes the noted fields whose edits changed, converted, to every
// control; on a value refused the exchange fails and the user is told.
void DDP_PostProcessing(CDataExchange* pDX);
