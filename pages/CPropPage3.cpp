// The includes page: two edits bound to two properties, and the file dialog
// behind each "Browse..." button.
#include "pages/CPropPage3.h"

#include "control/ZefaIds.h"
#include "platform/framework/CFileDialog.h"
#include "resources/ZefaResources.h"

// Links two file names to control properties and lets a dialog fill in either one. A button click
// goes through the message map to its handler, which calls Browse with its own filter and edit.
// Browse changes only the edit's text; the members and the control's properties follow when
// DoDataExchange next runs to save.
const MessageMapEntry CPropPage3::messageEntries[] = {
    MapClicked<&CPropPage3::OnBrowseHeader>(IDC_BROWSE_HEADER),
    MapClicked<&CPropPage3::OnBrowseFooter>(IDC_BROWSE_FOOTER),
};

// Messages without an entry here go on to the base page's map.
const MessageMap CPropPage3::messageMap{&COlePropertyPage::messageMap, messageEntries};

CPropPage3::CPropPage3Factory CPropPage3::factory;

CPropPage3::CPropPage3Factory::CPropPage3Factory()
    : COleObjectFactory(CLSID_PropPage3, &COleObjectFactory::CreateObjectAs<CPropPage3, IPageObject>,
                        "Zefa.CPropPage3") {}

CPropPage3::CPropPage3()
    : COlePropertyPage(includesPageTemplate, LoadResourceString(IDS_PROPPAGE3_CAPTION)) {}

HRESULT CPropPage3::GetClassID(CLSID* clsid) {
    if (!clsid) return E_POINTER;
    *clsid = CLSID_PropPage3;
    return S_OK;
}

void CPropPage3::DoDataExchange(CDataExchange* pDX) {
    DDP_Text(pDX, IDC_PAGE_HEADER, pageHeaderFile, "WebPageHeader");
    DDX_Text(pDX, IDC_PAGE_HEADER, pageHeaderFile);
    DDP_Text(pDX, IDC_PAGE_FOOTER, pageFooterFile, "WebPageFooter");
    DDX_Text(pDX, IDC_PAGE_FOOTER, pageFooterFile);
    DDP_PostProcessing(pDX);
}

void CPropPage3::Browse(const char* filter, int32_t edit) {
    // The flags let the dialog accept only an existing file on an existing path.
    CFileDialog dialog(true, "*.htmf", nullptr, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                       filter, nullptr);
    // Leaving the dialog without OK keeps the edit's text as it was.
    if (dialog.DoModal() != IDOK) return;
    CString path = dialog.GetPathName();
    if (!path.IsEmpty()) SetDlgItemText(edit, path);
}

void CPropPage3::OnBrowseHeader() {
    // A filter is a label and a pattern separated by a bar, with a double bar at the end.
    Browse("WebPageHeader File Selection (*.htmf)|*.htmf||", IDC_PAGE_HEADER);
}

void CPropPage3::OnBrowseFooter() {
    Browse("WebPageFooter File Selection (*.htmf)|*.htmf||", IDC_PAGE_FOOTER);
}
