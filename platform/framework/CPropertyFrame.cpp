// The property frame and the host's control site.
#include "platform/framework/CPropertyFrame.h"

#include <algorithm>

namespace {

// The frame's layout in pixels: the tabs above the page, the buttons below.
constexpr int32_t kMargin = 6;
constexpr int32_t kTabHeight = 20;
constexpr int32_t kButtonWidth = 75;
constexpr int32_t kButtonHeight = 23;
constexpr int32_t kButtonGap = 6;

}  // namespace

CPropertyFrame::CPropertyFrame(std::string caption, std::vector<IUnknown*> objects,
                               IClassObjectSource& source)
    : caption_(std::move(caption)), objects_(std::move(objects)), source_(source) {
    // The template borrows caption_'s buffer, so caption_ must stay unchanged for as long as
    // template_ is in use.
    template_.caption = caption_.c_str();
    template_.fontName = "MS Sans Serif";
    template_.fontSize = 8;
    template_.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
}

// After a completed run End has already released the pages, and ReleasePages then finds an empty
// list. The call here matters for a frame that is destroyed with pages still held.
CPropertyFrame::~CPropertyFrame() {
    ReleasePages();
    DestroyWindow();
}

HRESULT CPropertyFrame::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    // IUnknown is answered through the IPageSite base. No AddRef is made, because the frame's
    // lifetime is that of its C++ object.
    if (iid == IID_IUnknown || iid == IID_IPageSite) {
        *object = static_cast<IPageSite*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT CPropertyFrame::CreatePages() {
    // Only the first object decides which pages appear; the others are merely passed on to those
    // pages.
    if (objects_.empty() || !objects_[0]) return E_INVALIDARG;
    IPropertyPageList* list = nullptr;
    HRESULT hr = objects_[0]->QueryInterface(IID_IPropertyPageList, reinterpret_cast<void**>(&list));
    if (FAILED(hr) || !list) return FAILED(hr) ? hr : E_NOINTERFACE;
    const CLSID* ids = nullptr;
    uint32_t count = 0;
    hr = list->GetPages(&ids, &count);
    // The id array belongs to the control, so it is copied before the list is released. A failed
    // GetPages yields an empty range here and returns below, after the release.
    std::vector<CLSID> classes(ids, ids + (SUCCEEDED(hr) ? count : 0));
    list->Release();
    if (FAILED(hr)) return hr;
    for (const CLSID& clsid : classes) {
        IClassFactory* factory = nullptr;
        hr = source_.GetClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
        // Leaving early keeps the pages made so far in pages_; DoModal releases them when this
        // fails.
        if (FAILED(hr) || !factory) return FAILED(hr) ? hr : E_NOINTERFACE;
        IPageObject* page = nullptr;
        hr = factory->CreateInstance(nullptr, IID_IPageObject, reinterpret_cast<void**>(&page));
        factory->Release();
        if (FAILED(hr) || !page) return FAILED(hr) ? hr : E_NOINTERFACE;
        page->SetPageSite(this);
        page->SetObjects(uint32_t(objects_.size()), objects_.data());
        PageInfo info{};
        page->GetPageInfo(&info);
        // The reference from CreateInstance moves into pages_ and is given back in ReleasePages.
        // The title is copied, with null becoming an empty tab text.
        pages_.push_back({page, info.title ? info.title : "", info.size, false});
    }
    return pages_.empty() ? E_FAIL : S_OK;
}

void CPropertyFrame::ReleasePages() {
    std::vector<Page> pages;
    // Emptying pages_ first makes a call that comes back from a closing page see a page count of
    // 0, so SetActivePage ignores it. It also makes a second ReleasePages harmless.
    pages.swap(pages_);
    for (Page& page : pages) {
        // A page that was never shown was never activated, so it skips this step. The rest undoes
        // CreatePages: objects and site are withdrawn while the page's reference is still held.
        if (page.activated) page.object->Deactivate();
        page.object->SetObjects(0, nullptr);
        page.object->SetPageSite(nullptr);
        page.object->Release();
    }
    active_ = -1;
}

// Sizes the frame so that the largest width and the largest height among the pages both fit. With
// a largest page of 300 by 200, the page area is (12, 32) to (312, 232), the frame is 324 wide,
// the buttons start at 244 and the height is 273.
void CPropertyFrame::Layout() {
    CSize pageSize;
    for (const Page& page : pages_) {
        pageSize.cx = std::max(pageSize.cx, page.size.cx);
        pageSize.cy = std::max(pageSize.cy, page.size.cy);
    }
    pageArea_ = CRect(2 * kMargin, kMargin + kTabHeight + kMargin, 2 * kMargin + pageSize.cx,
                      kMargin + kTabHeight + kMargin + pageSize.cy);
    const int32_t width = pageArea_.right + 2 * kMargin;
    const int32_t buttonsTop = pageArea_.bottom + 2 * kMargin;
    const int32_t height = buttonsTop + kButtonHeight + kMargin;
    Create(WindowKind::Dialog, caption_.c_str(), template_.style | WS_VISIBLE, CRect(0, 0, width, height),
           nullptr, 0);

    CWnd* tabs = AddControl(WindowKind::Tabs, nullptr, WS_VISIBLE | WS_TABSTOP,
                            CRect(kMargin, kMargin, width - kMargin, pageArea_.bottom + kMargin),
                            kPropertyFrameTabsId);
    // Tab numbers equal page indexes, which lets a tab change go straight to SetActivePage.
    for (size_t i = 0; i < pages_.size(); ++i) tabs->InsertTab(int32_t(i), pages_[i].title.c_str());

    struct Button {
        const char* text;
        int32_t id;
        WindowKind kind;
        uint32_t style;
    };
    const Button buttons[] = {{"OK", IDOK, WindowKind::DefaultButton, 0},
                              {"Cancel", IDCANCEL, WindowKind::PushButton, 0},
                              {"Apply", kApplyButtonId, WindowKind::PushButton, WS_DISABLED}};
    // The row of buttons is right-aligned: at width 324 it starts at 81, and the third button ends
    // at 318, one margin from the edge.
    int32_t left = width - kMargin - 3 * kButtonWidth - 2 * kButtonGap;
    for (const Button& b : buttons) {
        AddControl(b.kind, b.text, WS_VISIBLE | WS_TABSTOP | b.style,
                   CRect(left, buttonsTop, left + kButtonWidth, buttonsTop + kButtonHeight), b.id);
        left += kButtonWidth + kButtonGap;
    }
    template_.cx = int16_t(width);
    template_.cy = int16_t(height);
}

HRESULT CPropertyFrame::DoModal(int32_t* result) {
    HRESULT hr = CreatePages();
    if (FAILED(hr)) {
        ReleasePages();
        return hr;
    }
    Layout();
    // Both fields are reset before the run because the front end can read them through ModalEnded
    // and ModalResult.
    ended_ = false;
    result_ = IDCANCEL;
    int32_t r = GetFrontEnd().RunModal(*this);
    // A front end may return without having sent a closing command; the pages and window are then
    // torn down here. The caller still receives the value that RunModal returned.
    if (!ended_) End(IDCANCEL);
    if (result) *result = r;
    return S_OK;
}

void CPropertyFrame::ModalInit() { SetActivePage(0); }

void CPropertyFrame::SetActivePage(int32_t index) {
    // Requests for the current page stop here. Since active_ is updated before SetCurSel below, a
    // tab change raised by that call would end here too.
    if (index < 0 || index >= GetPageCount() || index == active_) return;
    // All pages share pageArea_, so the old one is hidden before the new one appears.
    if (active_ >= 0) pages_[size_t(active_)].object->Show(false);
    Page& page = pages_[size_t(index)];
    if (!page.activated) {
        page.object->Activate(this, pageArea_);
        page.activated = true;
    }
    page.object->Show(true);
    active_ = index;
    if (CWnd* tabs = GetDlgItem(kPropertyFrameTabsId)) tabs->SetCurSel(index);
}

// Applies in tab order and stops at the first refusal, without undoing earlier pages. If pages 0
// and 2 are dirty and 2 refuses, page 0's values stay applied, page 2 is shown and the Apply
// button is left as it was.
bool CPropertyFrame::ApplyAll() {
    for (size_t i = 0; i < pages_.size(); ++i) {
        // Only S_OK counts as dirty; S_FALSE and failure codes both skip the page.
        if (pages_[i].object->IsPageDirty() != S_OK) continue;
        if (FAILED(pages_[i].object->Apply())) {
            SetActivePage(int32_t(i));
            return false;
        }
    }
    if (CWnd* apply = GetDlgItem(kApplyButtonId)) apply->EnableWindow(false);
    return true;
}

void CPropertyFrame::OnStatusChange(uint32_t flags) {
    // A status without the dirty bit does not disable Apply, since another page may still be
    // modified. Only a successful ApplyAll disables it.
    if (!(flags & PROPPAGESTATUS_DIRTY)) return;
    if (CWnd* apply = GetDlgItem(kApplyButtonId)) apply->EnableWindow(true);
}

void CPropertyFrame::End(int32_t result) {
    // Set before the teardown, so that a command arriving while pages close is dropped by
    // ModalCommand.
    ended_ = true;
    result_ = result;
    ReleasePages();
    DestroyWindow();
}

void CPropertyFrame::ModalCommand(int32_t id) {
    if (ended_) return;
    if (id == IDOK) {
        // A refused value leaves ended_ false, and the frame stays open.
        if (ApplyAll()) End(IDOK);
    } else if (id == IDCANCEL) {
        End(IDCANCEL);
    } else if (id == kApplyButtonId) {
        ApplyAll();
    }
}

bool CPropertyFrame::OnChildNotify(Message& message) {
    if (message.kind == MsgKind::Clicked) {
        ModalCommand(message.id);
        return true;
    }
    // For a tab change, flags carries the index of the newly selected tab.
    if (message.kind == MsgKind::TabChange && message.id == kPropertyFrameTabsId) {
        SetActivePage(int32_t(message.flags));
        return true;
    }
    return CWnd::OnChildNotify(message);
}

// --- the host's control site ---------------------------------------------------------

HRESULT CControlSite::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IControlSite) {
        *object = static_cast<IControlSite*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT CControlSite::ShowPropertyFrame(const char* name, IUnknown* const* objects, uint32_t count) {
    if (!objects || count == 0) return E_INVALIDARG;
    std::string caption = std::string(name ? name : "Control") + " Properties";
    // The pointers are copied but no references are taken, so the caller must keep the objects
    // alive until this modal call returns.
    CPropertyFrame frame(std::move(caption), std::vector<IUnknown*>(objects, objects + count), source_);
    // S_OK covers both OK and Cancel; the button chosen is not passed on.
    return frame.DoModal();
}
