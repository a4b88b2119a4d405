// CZefaCtrl's life cycle: construction and destruction, the one property
// exchange that serves the host's stored state, the reset and the gallery
// files, the About box, and what the control tells its container about its
// class.
#include "control/CZefaCtrl.h"

#include "control/CZefaApp.h"
#include "control/LockedOutputFile.h"
#include "control/ZefaIds.h"
#include "graphics/ACanvas.h"
#include "platform/framework/CDialog.h"
#include "resources/ZefaResources.h"

namespace {

// The exchange's version: 1.0, the major number in the high half.
constexpr uint32_t kZefaVersion = 0x00010000;

}  // namespace

// The Properties verb goes straight to the base class's handler, so this class has none of its
// own; a further verb would need its own entry here.
const MessageMapEntry CZefaCtrl::messageEntries[] = {
    MapVerb<&COleControl::OnProperties>(OLEIVERB_PROPERTIES),
};

// Linking to the base map by address keeps the framework's own messages reachable when no entry
// here matches.
const MessageMap CZefaCtrl::messageMap{&COleControl::messageMap, messageEntries};

CZefaCtrl::CZefaCtrlFactory CZefaCtrl::factory;

// The class id given here must stay the one that GetClassID and the coclass description give,
// since a host treats all three as the same class.
CZefaCtrl::CZefaCtrlFactory::CZefaCtrlFactory()
    : COleObjectFactory(CLSID_Zefa, &COleObjectFactory::CreateObjectOf<CZefaCtrl>, kZefaCtrlProgId) {}

CZefaCtrl::CZefaCtrl() {
    // The engine keeps a plain pointer to this control's buffer. response is declared before
    // engine, so the engine is destroyed first and the pointer stays valid for the engine's whole
    // life.
    engine.sink = &response;
    engine.SetExitOnRefusal(false);  // Init answers a refused request itself (it delivers first)
    InitializeIIDs(&IID_DZefa, &IID_DZefaEvents);
    // The name belongs to the module, so creating a control clears it for the other controls of
    // the process too.
    ForgetGalleryFileName();
}

CZefaCtrl::~CZefaCtrl() {
    // The last output must leave while its destination is still open, so delivery comes before
    // closing the file. OutputResult follows at once because a destructor can return no status:
    // its message on standard error is the only sign of a failed final write.
    response.Deliver();
    OutputResult();
    ForgetGalleryFileName();
    if (outputFile != nullptr) {
        CloseOutputFile();
        outputFileName.Empty();
    }
    delete canvas;
}

// --- the property exchange --------------------------------------------------

void CZefaCtrl::ExchangeText(CPropExchange* pPX, const char* name, const char* current,
                             const char* defaultValue, void (CZefaCtrl::*put)(const char*)) {
    // Working on a copy keeps the exchange from writing into the field directly: a loaded text
    // reaches the field only through the put handler, which may refuse it and leave the former
    // value.
    CString value(current);
    PX_String(pPX, name, value, defaultValue);
    if (pPX->IsLoading()) (this->*put)(value);
}

void CZefaCtrl::ExchangeLong(CPropExchange* pPX, const char* name, int32_t current, int32_t defaultValue,
                             void (CZefaCtrl::*put)(int32_t)) {
    int32_t value = current;
    PX_Long(pPX, name, value, defaultValue);
    if (pPX->IsLoading()) (this->*put)(value);
}

void CZefaCtrl::DoPropExchange(CPropExchange* pPX) {
    // A gallery run leaves out the version, the framework's own properties and
    // UseWebStyleProperties. In a full run the version comes first, so that it is known before the
    // properties that follow it.
    if (!galleryExchange) {
        ExchangeVersion(pPX, kZefaVersion, true);
        COleControl::DoPropExchange(pPX);
    }

    // This value stands outside both gallery tests, so a gallery run exchanges the output file
    // name along with the style values.
    ExchangeText(pPX, "OutputFile", outputFileName, "", &CZefaCtrl::SetOutputFile);
    ExchangeText(pPX, "WebStandardTextColor", standardTextColor, kDefaultTextColor,
                 &CZefaCtrl::SetWebStandardTextColor);
    ExchangeText(pPX, "WebBoldTextColor", boldTextColor, kDefaultTextColor, &CZefaCtrl::SetWebBoldTextColor);
    ExchangeText(pPX, "WebItalicTextColor", italicTextColor, kDefaultTextColor,
                 &CZefaCtrl::SetWebItalicTextColor);
    ExchangeText(pPX, "WebUnderlinedTextColor", underlinedTextColor, kDefaultTextColor,
                 &CZefaCtrl::SetWebUnderlinedTextColor);
    ExchangeText(pPX, "WebStandardLinkColor", standardLinkColor, kDefaultLinkColor,
                 &CZefaCtrl::SetWebStandardLinkColor);
    ExchangeText(pPX, "WebActiveLinkColor", activeLinkColor, kDefaultLinkColor,
                 &CZefaCtrl::SetWebActiveLinkColor);
    ExchangeText(pPX, "WebVisitedLinkColor", visitedLinkColor, kDefaultLinkColor,
                 &CZefaCtrl::SetWebVisitedLinkColor);
    ExchangeText(pPX, "WebBackgroundColor", backgroundColor, kDefaultBackgroundColor,
                 &CZefaCtrl::SetWebBackgroundColor);
    ExchangeText(pPX, "WebBackgroundImage", backgroundImageFile, "", &CZefaCtrl::SetWebBackgroundImage);
    ExchangeText(pPX, "WebBackgroundSound", backgroundSoundFile, "", &CZefaCtrl::SetWebBackgroundSound);
    ExchangeText(pPX, "WebPageHeader", pageHeaderFile, "", &CZefaCtrl::SetWebPageHeader);
    ExchangeText(pPX, "WebPageFooter", pageFooterFile, "", &CZefaCtrl::SetWebPageFooter);

    // The default -1 matches the field's initial value, so a stored state without this entry loads
    // the same number a new control has.
    ExchangeLong(pPX, "WebBackgroundSoundLoop", backgroundSoundLoop, -1,
                 &CZefaCtrl::SetWebBackgroundSoundLoop);
    ExchangeLong(pPX, "WebBodyLeftMargin", bodyLeftMargin, -1, &CZefaCtrl::SetWebBodyLeftMargin);
    ExchangeLong(pPX, "WebBodyRightMargin", bodyRightMargin, -1, &CZefaCtrl::SetWebBodyRightMargin);

    if (!galleryExchange) {
        BOOL value = useWebStyle;
        PX_Bool(pPX, "UseWebStyleProperties", value, FALSE);
        if (pPX->IsLoading()) SetUseWebStyleProperties(value);
    }

    // The flag serves one run only. Clearing it here makes the next exchange a full one again
    // unless the gallery code raises it anew.
    galleryExchange = false;
    SetModifiedFlag(true);
}

void CZefaCtrl::OnResetState() { COleControl::OnResetState(); }

// --- the About box ----------------------------------------------------------

void CZefaCtrl::AboutBox() {
    CDialog about(IDD_ABOUTBOX_ZEFA);
    about.DoModal();
}

// --- what the container asks -------------------------------------------------

HRESULT CZefaCtrl::GetClassID(CLSID* clsid) {
    if (clsid == nullptr) return E_POINTER;
    *clsid = CLSID_Zefa;
    return S_OK;
}

uint32_t CZefaCtrl::GetMiscStatus() const { return kZefaMiscStatus; }

const char* CZefaCtrl::GetUserTypeName() const { return LoadResourceString(IDS_ZEFA); }

std::span<const CLSID> CZefaCtrl::GetPropPageIDs() { return kZefaPropPages; }
