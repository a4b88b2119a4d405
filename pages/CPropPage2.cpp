// The background page: three edits bound to three properties.
#include "pages/CPropPage2.h"

#include "control/ZefaIds.h"
#include "resources/ZefaResources.h"

// Shows the background settings as plain text edits and carries each text between its edit and a
// named property of the control. The factory creates the page by its class id, and DoDataExchange
// then serves both directions, loading and saving.
CPropPage2::CPropPage2Factory CPropPage2::factory;

CPropPage2::CPropPage2Factory::CPropPage2Factory()
    : COleObjectFactory(CLSID_PropPage2, &COleObjectFactory::CreateObjectAs<CPropPage2, IPageObject>,
                        "Zefa.CPropPage2") {}

CPropPage2::CPropPage2()
    : COlePropertyPage(backgroundPageTemplate, LoadResourceString(IDS_PROPPAGE2_CAPTION)) {}

HRESULT CPropPage2::GetClassID(CLSID* clsid) {
    if (!clsid) return E_POINTER;
    *clsid = CLSID_PropPage2;
    return S_OK;
}

void CPropPage2::DoDataExchange(CDataExchange* pDX) {
    // For each field the property line comes before the edit line: on loading, the member must
    // hold the property's text before the edit is filled from it.
    DDP_Text(pDX, IDC_BACKGROUND_IMAGE, backgroundImageFile, "WebBackgroundImage");
    DDX_Text(pDX, IDC_BACKGROUND_IMAGE, backgroundImageFile);
    DDP_Text(pDX, IDC_BACKGROUND_SOUND, backgroundSoundFile, "WebBackgroundSound");
    DDX_Text(pDX, IDC_BACKGROUND_SOUND, backgroundSoundFile);
    DDP_Text(pDX, IDC_SOUND_REPLAYS, replays, "WebBackgroundSoundLoop");
    DDX_Text(pDX, IDC_SOUND_REPLAYS, replays);
    DDP_PostProcessing(pDX);
}
