// CZefaCtrl's gallery members.  The current gallery file name is the
// module's (CZefaApp.h); saving and loading the style to and from a gallery
// file are not built yet: SaveGallery and LoadGallery answer false and the
// three command properties perform nothing but mark the control modified.
#include "control/CZefaCtrl.h"

#include "control/CZefaApp.h"

BSTR CZefaCtrl::GetWebStyleGalleryFileName() {
    return SysAllocString(galleryFileName != nullptr ? galleryFileName->GetString() : "");
}

void CZefaCtrl::SetWebStyleGalleryFileName(const char* name) {
    if (galleryFileName == nullptr) galleryFileName = new (std::nothrow) CString;
    if (galleryFileName != nullptr) *galleryFileName = name;
    SetModifiedFlag(true);
}

BOOL CZefaCtrl::GetGalleryCommand() { return FALSE; }

void CZefaCtrl::SetWebStyleGalleryFileSave(BOOL /*value*/) { SetModifiedFlag(true); }

void CZefaCtrl::SetWebStyleGalleryFileLoad(BOOL /*value*/) { SetModifiedFlag(true); }

void CZefaCtrl::SetWebStylegallerySaveAs(BOOL /*value*/) { SetModifiedFlag(true); }

BOOL CZefaCtrl::SaveGallery() { return FALSE; }

BOOL CZefaCtrl::LoadGallery() { return FALSE; }
