// Property pages: the page object, and the exchange between its edits and
// the properties of the controls it edits.
#include "platform/framework/COlePropertyPage.h"

#include <algorithm>
#include <cstdio>

#include "platform/automation/HResult.h"
#include "platform/automation/Variant.h"
#include "platform/framework/CModuleState.h"

// Runs a property page from activation to apply. Activate builds the window and fills the edits
// from the first control; later edit changes are recorded by id in changed_ and mark the page
// modified. Apply runs the data exchange in the saving direction, where DDP_Text only queues the
// fields and DDP_PostProcessing converts the changed ones and writes them to the controls. The
// property types that DDP_Text remembers while filling steer that conversion, so filling has to
// come before applying.
COlePropertyPage::COlePropertyPage(const DialogTemplate& page, const char* caption)
    : CDialog(page), caption_(caption ? caption : "") {
    CModuleState::ObjectCreated();
}

COlePropertyPage::~COlePropertyPage() {
    DestroyWindow();
    ClearObjects();
    if (site_) site_->Release();
    CModuleState::ObjectDestroyed();
}

HRESULT COlePropertyPage::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IPageObject) {
        *object = static_cast<IPageObject*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

uint32_t COlePropertyPage::AddRef() { return ++refs_; }

uint32_t COlePropertyPage::Release() {
    // The count is kept in a local because no member may be read after the delete.
    uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
}

HRESULT COlePropertyPage::SetPageSite(IPageSite* site) {
    // Referencing the new site before releasing the old one makes it harmless to pass the same
    // site twice.
    if (site) site->AddRef();
    if (site_) site_->Release();
    site_ = site;
    // The page's own dialogs (a palette, a file dialog, a message) go where
    // the frame's do.
    if (site && site->FrontEnd()) SetFrontEnd(site->FrontEnd());
    return S_OK;
}

void COlePropertyPage::ClearObjects() {
    for (IDispatch* d : objects_) d->Release();
    objects_.clear();
}

HRESULT COlePropertyPage::SetObjects(uint32_t count, IUnknown* const* objects) {
    ClearObjects();
    // A null array just empties the selection, whatever count says.
    for (uint32_t i = 0; i < count && objects; ++i) {
        IDispatch* d = nullptr;
        // Objects without a dispatch interface are skipped, so the page may hold fewer than count.
        // The reference gained by each successful query belongs to objects_ until ClearObjects
        // releases it.
        if (objects[i] &&
            SUCCEEDED(objects[i]->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d))) && d)
            objects_.push_back(d);
    }
    return S_OK;
}

HRESULT COlePropertyPage::GetPageInfo(PageInfo* info) {
    if (!info) return E_POINTER;
    info->title = caption_;
    // Dialog units depend on the template's font, so its base units are fetched before the size is
    // converted to pixels.
    CSize units = GetFrontEnd().DialogBaseUnits(template_->fontName, template_->fontSize);
    info->size =
        CSize(DialogUnitsToPixelsX(template_->cx, units.cx), DialogUnitsToPixelsY(template_->cy, units.cy));
    return S_OK;
}

HRESULT COlePropertyPage::Activate(CWnd* parent, const RECT& rect) {
    if (!parent) return E_POINTER;
    CreateFromTemplate(*template_, parent, CPoint(rect.left, rect.top));
    SetWindowText(caption_);
    // Filling the edits raises change notices of its own; while this flag is set, OnChildNotify
    // does not take them for the user's changes.
    filling_ = true;
    OnInitDialog();
    filling_ = false;
    changed_.clear();
    return S_OK;
}

HRESULT COlePropertyPage::Deactivate() {
    DestroyWindow();
    return S_OK;
}

HRESULT COlePropertyPage::Show(bool visible) {
    ShowWindow(visible ? SW_SHOW : SW_HIDE);
    return S_OK;
}

HRESULT COlePropertyPage::IsPageDirty() { return modified_ ? S_OK : S_FALSE; }

HRESULT COlePropertyPage::Apply() {
    // An unmodified page, or one without a window, has no edits to read and counts as applied.
    if (!modified_ || !IsCreated()) return S_OK;
    // On failure the return comes before the two resets below, so the changed ids and the modified
    // flag survive for another attempt.
    if (!UpdateData(true)) return E_FAIL;
    changed_.clear();
    modified_ = false;
    return S_OK;
}

void COlePropertyPage::SetModifiedFlag(bool modified) {
    modified_ = modified;
    // The site hears only of a page becoming modified; clearing the flag sends it nothing.
    if (modified && site_) site_->OnStatusChange(PROPPAGESTATUS_DIRTY);
}

bool COlePropertyPage::OnChildNotify(Message& message) {
    if (message.kind == MsgKind::EditChange && !filling_) {
        changed_.insert(message.id);
        SetModifiedFlag(true);
    }
    return CDialog::OnChildNotify(message);
}

VARTYPE COlePropertyPage::TypeOf(const std::string& name) const {
    for (const PropertyType& t : types_)
        if (t.name == name) return t.type;
    // A property whose type was never read is treated as text and so written unconverted.
    return VT_BSTR;
}

// --- the property exchange ----------------------------------------------------------

namespace {

HRESULT BindProperty(IDispatch* object, const char* name, DISPID* id) {
    return object->GetIDsOfNames(&name, 1, id);
}

// An error code as 0x8002000A; the names of the codes stay out of the module.
std::string Hex(HRESULT hr) {
    // Ten characters and the terminator need 11 bytes, so 16 is enough.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", uint32_t(hr));
    return text;
}

// Why a text cannot become a value of type, for the message to the user.
std::string WhyRefused(HRESULT hr, VARTYPE type) {
    // Overflow is tested before the type, so a number too large for VT_I2 is reported as out of
    // range and not as "not a whole number".
    if (hr == DISP_E_OVERFLOW)
        return type == VT_I2 ? "is outside the 16-bit range" : "is outside the 32-bit range";
    if (type == VT_BOOL) return "is not True or False";
    if (type == VT_I2 || type == VT_I4) return "is not a whole number";
    return "cannot be taken (error " + Hex(hr) + ")";
}

}  // namespace

void DDP_Text(CDataExchange* pDX, int32_t id, CString& member, const char* propName) {
    // The cast is unchecked: the dialog behind pDX must be a COlePropertyPage.
    auto* page = static_cast<COlePropertyPage*>(pDX->m_pDlgWnd);
    if (!propName) return;
    if (pDX->m_bSaveAndValidate) {
        // Only the field's address is queued, because the DDX_Text that follows has yet to read
        // the edit into it. The field must therefore still exist when DDP_PostProcessing runs.
        page->pending_.push_back({propName, &member, id});
        return;
    }
    if (page->objects_.empty()) return;
    IDispatch* first = page->objects_.front();
    DISPID dispid = DISPID_UNKNOWN;
    if (FAILED(BindProperty(first, propName, &dispid))) return;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT value;
    VariantInit(&value);
    if (FAILED(first->Invoke(dispid, DISPATCH_PROPERTYGET, &none, &value, nullptr))) return;
    // Taken before the conversion to text below, which changes value.vt.
    const VARTYPE type = value.vt;
    auto known = std::find_if(page->types_.begin(), page->types_.end(),
                              [&](const COlePropertyPage::PropertyType& t) { return t.name == propName; });
    if (known == page->types_.end())
        page->types_.push_back({propName, type});
    else
        known->type = type;
    if (type == VT_BSTR) {
        // Built from the stored length, so a string with embedded null characters arrives whole.
        member = CString(value.bstrVal ? std::string(value.bstrVal, SysStringByteLen(value.bstrVal))
                                       : std::string());
    } else if (SUCCEEDED(VariantChangeType(&value, &value, VT_BSTR)) && value.bstrVal) {
        member = CString(value.bstrVal);
    }
    VariantClear(&value);
}

void DDP_PostProcessing(CDataExchange* pDX) {
    auto* page = static_cast<COlePropertyPage*>(pDX->m_pDlgWnd);
    std::vector<COlePropertyPage::PendingProperty> pending;
    // Swapping empties the page's queue on every path out, so entries from a failed exchange
    // cannot turn up in the next one.
    pending.swap(page->pending_);
    if (!pDX->m_bSaveAndValidate) return;

    struct Write {
        std::string name;
        VARIANT value;
    };
    std::vector<Write> writes;
    auto clear = [&] {
        for (Write& w : writes) VariantClear(&w.value);
    };
    // Every value converted first, so that a refused one leaves every
    // control as it was.
    for (const COlePropertyPage::PendingProperty& p : pending) {
        // Untouched edits are left out. With several controls selected the edits show the first
        // one's values, and writing them all would overwrite differences in the others.
        if (!page->changed_.count(p.id)) continue;
        const VARTYPE type = page->TypeOf(p.name);
        VARIANT value = VariantFromTextLen(p.value->GetString(), uint32_t(p.value->GetLength()));
        // Text needs no conversion. For a VT_I2 property "12" becomes the number 12, while "70000"
        // exceeds 32767 and is refused.
        HRESULT hr = type == VT_BSTR ? S_OK : VariantChangeType(&value, &value, type);
        if (FAILED(hr)) {
            VariantClear(&value);
            // Frees the values converted before the refused one, which is not yet in writes and
            // was cleared separately.
            clear();
            std::string message =
                "Cannot apply " + p.name + ": \"" + p.value->str() + "\" " + WhyRefused(hr, type) + ".";
            GetFrontEnd().ShowMessage(page, message.c_str());
            pDX->Fail();
            return;
        }
        writes.push_back({p.name, value});
    }
    for (Write& w : writes) {
        for (IDispatch* object : page->objects_) {
            // Looked up afresh for each control, since different classes may give the same name
            // different ids.
            DISPID dispid = DISPID_UNKNOWN;
            HRESULT hr = BindProperty(object, w.name.c_str(), &dispid);
            VARIANT arg;
            VariantInit(&arg);
            if (SUCCEEDED(hr)) hr = VariantCopy(&arg, &w.value);
            // A property put passes its new value as a named argument under this reserved id.
            DISPID named = DISPID_PROPERTYPUT;
            DISPPARAMS params{&arg, &named, 1, 1};
            if (SUCCEEDED(hr)) hr = object->Invoke(dispid, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr);
            VariantClear(&arg);
            if (FAILED(hr)) {
                std::string message =
                    "Cannot apply " + w.name + ": the control refused it (error " + Hex(hr) + ").";
                GetFrontEnd().ShowMessage(page, message.c_str());
                pDX->Fail();
            }
        }
    }
    clear();
}
