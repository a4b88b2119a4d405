// CZefaCtrl's gallery members: the control's style saved to and loaded from
// a gallery file through its one property exchange, run against a
// MyPropExchange while the module's gallery-exchange flag is set.  The file
// is the module's current gallery file name (CZefaApp.h); without one, the
// file dialogs ask for it.
#include "control/CZefaCtrl.h"

#include <new>

#include "control/CZefaApp.h"
#include "control/MyPropExchange.h"
#include "platform/framework/CFileDialog.h"

namespace {

constexpr const char* kGalleryExtension = "*.ini";
constexpr const char* kGalleryFilter = "WebStyle Gallery Initialization Files (*.ini)|*.ini||";
constexpr const char* kLoadTitle = "Load WebStyle Gallery File...";
constexpr uint32_t kSaveDialogFlags = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;                      // 0x804
constexpr uint32_t kOpenDialogFlags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;  // 0x1804

// The current gallery file name, created empty when it is absent; false
// when it cannot be created.
bool HaveGalleryFileName() {
    if (galleryFileName == nullptr) galleryFileName = new (std::nothrow) CString;
    return galleryFileName != nullptr;
}

// Asks for a gallery file; on OK the chosen path becomes the current name.
bool AskForGalleryFile(bool open) {
    CFileDialog dialog(open, kGalleryExtension, nullptr, open ? kOpenDialogFlags : kSaveDialogFlags,
                       kGalleryFilter, nullptr);
    if (open) dialog.m_ofn.lpstrTitle = kLoadTitle;
    if (dialog.DoModal() != IDOK) return false;
    *galleryFileName = dialog.GetPathName();
    return true;
}

}  // namespace

void CZefaCtrl::ExchangeGallery(bool load) {
    MyPropExchange exchange(load);
    galleryExchange = true;
    DoPropExchange(&exchange);
    // A file that cannot be written is left as it was; the save still counts.
    if (!load) exchange.WriteToFile();
}

BOOL CZefaCtrl::RunGallery(bool load) {
    if (!HaveGalleryFileName()) return FALSE;
    if (galleryFileName->IsEmpty() && (!AskForGalleryFile(load) || galleryFileName->IsEmpty())) return FALSE;
    ExchangeGallery(load);
    return TRUE;
}

BOOL CZefaCtrl::SaveGallery() { return RunGallery(false); }

BOOL CZefaCtrl::LoadGallery() { return RunGallery(true); }

BSTR CZefaCtrl::GetWebStyleGalleryFileName() {
    return SysAllocString(galleryFileName != nullptr ? galleryFileName->GetString() : "");
}

void CZefaCtrl::SetWebStyleGalleryFileName(const char* name) {
    if (HaveGalleryFileName()) *galleryFileName = name;
    SetModifiedFlag(true);
}

BOOL CZefaCtrl::GetGalleryCommand() { return FALSE; }

void CZefaCtrl::SetWebStyleGalleryFileSave(BOOL value) {
    if (value) SaveGallery();
    SetModifiedFlag(true);
}

void CZefaCtrl::SetWebStyleGalleryFileLoad(BOOL value) {
    if (value) LoadGallery();
    SetModifiedFlag(true);
}

void CZefaCtrl::SetWebStylegallerySaveAs(BOOL value) {
    if (!value) {
        SetModifiedFlag(true);
        return;
    }
    // Always asks; a cancel leaves the name and the control as they were.
    if (!HaveGalleryFileName() || !AskForGalleryFile(false) || galleryFileName->IsEmpty()) return;
    ExchangeGallery(false);
    SetModifiedFlag(true);
}
