// CZefaCtrl: the control a host creates from the coclass Zefa.  It embeds the
// CGI engine that reads the request and writes the response, owns the
// drawing canvas and the output file, and holds the style values that shape
// the markup while UseWebStyleProperties is on.  Hosts reach it only through
// its dispatch interface _DZefa (CZefaCtrlDispatch.cpp) and the framework's
// persistence and view interfaces.
//
// The handlers live in files by concern: CZefaCtrlStyle.cpp (style
// properties), CZefaCtrlRequest.cpp (request and output), CZefaCtrlHtml.cpp
// (tag members), CZefaCtrlDraw.cpp (design-time picture and drawing members),
// CZefaCtrlGallery.cpp (gallery members, with MyPropExchange.h); CZefaCtrl.cpp has the life cycle,
// the property exchange and the About box.
#pragma once

#include <cstdint>
#include <span>

#include "cgi/ACGI.h"
#include "control/ResponseBuffer.h"
#include "platform/automation/TypeInfo.h"
#include "platform/framework/COleControl.h"
#include "platform/framework/COleObjectFactory.h"
#include "platform/framework/CString.h"
#include "platform/framework/IGatheredOutput.h"

class ACanvas;
class AFormItem;
class LockedOutputFile;

class CZefaCtrl : public COleControl, public IGatheredOutput {
public:
    CZefaCtrl();
    ~CZefaCtrl() override;

    // The control's class factory, a static object of the module.
    class CZefaCtrlFactory : public COleObjectFactory {
    public:
        CZefaCtrlFactory();
    };
    static CZefaCtrlFactory factory;

    // The type library ZefaLib and its three type descriptions: the dispatch
    // interface _DZefa, the empty event interface _DZefaEvents and the
    // coclass Zefa.
    static const TypeLibDesc typeLib;
    static const TypeDesc dispatchType;
    static const TypeDesc eventType;
    static const TypeDesc coclassType;

    // Sizes of the style fields: a color text must be shorter than
    // kColorLimit bytes, a file name shorter than kFileNameLimit.
    // The colors a reset gives: black text, blue links ("0xcc0000": low byte
    // red), a white background.
    static constexpr const char* kDefaultTextColor = "0x000000";
    static constexpr const char* kDefaultLinkColor = "0xcc0000";
    static constexpr const char* kDefaultBackgroundColor = "0xffffff";
    static constexpr std::size_t kColorSize = 11;
    static constexpr std::size_t kColorLimit = 10;
    static constexpr std::size_t kHtmlColorSize = 11;
    static constexpr std::size_t kFileNameSize = 200;
    static constexpr std::size_t kFileNameLimit = 200;

    // The HTML form of a color text: six upper-case hex digits, red, green,
    // blue, of the number the text gives in hex (low byte red), read as strtol
    // reads base 16 and limited to the 32-bit signed range.  html receives
    // the digits and a NUL (kHtmlColorSize bytes of room).
    static void ToHtmlColor(const char* text, char* html);

    // Every call's output is delivered before the call returns to the host,
    // unless the host holds it (IGatheredOutput).  The call during which a
    // write of the output failed answers the failure.
    HRESULT Invoke(DISPID id, uint16_t flags, DISPPARAMS* params, VARIANT* result,
                   uint32_t* argError) override;

    // One reference count for all interfaces, IGatheredOutput among them.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    uint32_t AddRef() override { return COleControl::AddRef(); }
    uint32_t Release() override { return COleControl::Release(); }

    // IGatheredOutput (CZefaCtrlRequest.cpp).
    HRESULT HoldOutput(bool hold) override;
    HRESULT DeliverOutput() override;

    // Framework overridables.
    const TypeDesc& GetDispatchDesc() const override { return dispatchType; }
    const TypeLibDesc* GetTypeLibDesc() const override { return &typeLib; }
    void DoPropExchange(CPropExchange* pPX) override;
    void OnResetState() override;
    void OnDraw(CDC* pdc, const CRect& rcBounds, const CRect& rcInvalid) override;
    HRESULT GetClassID(CLSID* clsid) override;
    uint32_t GetMiscStatus() const override;
    const char* GetUserTypeName() const override;
    std::span<const CLSID> GetPropPageIDs() override;

    // One entry: the Properties verb to the framework's own handler.
    static const MessageMap messageMap;
    const MessageMap* GetMessageMap() const override { return &messageMap; }

private:
    // The members as written, read at compile time (MemberTable, DispatchTable.h).
    static const MemberSpec dispatchMembers[];
    static const MessageMapEntry messageEntries[];

    // --- style properties (CZefaCtrlStyle.cpp) ---
    BSTR GetWebStandardTextColor();
    void SetWebStandardTextColor(const char* text);
    BSTR GetWebItalicTextColor();
    void SetWebItalicTextColor(const char* text);
    BSTR GetWebBoldTextColor();
    void SetWebBoldTextColor(const char* text);
    BSTR GetWebUnderlinedTextColor();
    void SetWebUnderlinedTextColor(const char* text);
    BSTR GetWebStandardLinkColor();
    void SetWebStandardLinkColor(const char* text);
    BSTR GetWebActiveLinkColor();
    void SetWebActiveLinkColor(const char* text);
    BSTR GetWebVisitedLinkColor();
    void SetWebVisitedLinkColor(const char* text);
    BSTR GetWebBackgroundColor();
    void SetWebBackgroundColor(const char* text);
    BSTR GetWebBackgroundImage();
    void SetWebBackgroundImage(const char* text);
    BSTR GetWebBackgroundSound();
    void SetWebBackgroundSound(const char* text);
    BSTR GetWebPageHeader();
    void SetWebPageHeader(const char* text);
    BSTR GetWebPageFooter();
    void SetWebPageFooter(const char* text);
    int32_t GetWebBackgroundSoundLoop();
    void SetWebBackgroundSoundLoop(int32_t value);
    int32_t GetWebBodyRightMargin();
    void SetWebBodyRightMargin(int32_t value);
    int32_t GetWebBodyLeftMargin();
    void SetWebBodyLeftMargin(int32_t value);
    BOOL GetUseWebStyleProperties();
    void SetUseWebStyleProperties(BOOL value);
    void PutColor(char* color, char* htmlColor, const char* text);
    void PutFileName(char* field, const char* text);

    // --- request and output (CZefaCtrlRequest.cpp) ---
    void Init();
    void InitEncryption();
    void mimeHTML();
    BSTR GetHTMLOut();
    void SetHTMLOut(const char* text);
    BSTR GetOutputFile();
    void SetOutputFile(const char* name);
    BSTR GetValByName(const char* VName);
    BSTR GetNextValByName(const char* Name);
    BOOL NextValExists(const char* VName);
    void FileOut(const char* FileName);
    void FileOutAs(const char* FileName, const char* MimeType, const char* MimeSubType);
    BSTR GetAuthType();
    BSTR GetContentLength();
    BSTR GetContentType();
    BSTR GetGatewayInterface();
    BSTR GetHTTPAccept();
    BSTR GetHTTPUserAgent();
    BSTR GetPathInfo();
    BSTR GetPathTranslated();
    BSTR GetQueryString();
    BSTR GetRemoteAddr();
    BSTR GetRemoteHost();
    BSTR GetRemoteIdent();
    BSTR GetRequestMethod();
    BSTR GetRemoteUser();
    BSTR GetScriptName();
    BSTR GetServerName();
    BSTR GetServerPort();
    BSTR GetServerProtocol();
    BSTR GetServerSoftware();
    // The one put handler of the CGI-variable properties: accepts and ignores.
    void SetNotSupported(const char* value);
    static BSTR GetEnvironmentText(const char* variable);
    // Closes and destroys the output file and returns the output to standard output.
    void CloseOutputFile();
    // S_OK while all output was written; otherwise the failure, said on
    // standard error the first time it is seen.
    HRESULT OutputResult();

    // --- HTML members (CZefaCtrlHtml.cpp) ---
    void DoAuthor(const char* htmlText);
    void DoBI(const char* htmlText);
    void DoBIU(const char* htmlText);
    void DoBold(const char* htmlText);
    void DoBreak();
    void DoBU(const char* htmlText);
    void DoCentered(const char* htmlText);
    void DoCitation(const char* htmlText);
    void DoComment(const char* htmlText);
    void DoDef(const char* htnltext);
    void DoDeleted(const char* htmlText);
    void DoFixedFont(const char* htnltext);
    void DoInserted(const char* htmlText);
    void DoItalic(const char* htmlText);
    void DoIU(const char* htmlText);
    void DoListItem(const char* htmlText);
    void DoParagraph(int16_t Align, const char* htmlText);
    void DoPerson(const char* htmlText);
    void DoStrikeThrough(const char* htmlText);
    void DoSub(const char* htmlText);
    void DoSup(const char* htmlText);
    void DoTag(const char* ATag, const char* htmlText);
    void DoTitle(const char* htmlText);
    void DoUnderlined(const char* htmlText);
    void EndAuthor();
    void EndBody();
    void EndBold();
    void EndCentered();
    void EndCitation();
    void EndComment();
    void EndDef();
    void EndDeleted();
    void EndFixedFont();
    void EndHead();
    void EndHtml();
    void EndInserted();
    void EndItalic();
    void EndParagraph();
    void EndPerson();
    void EndScript();
    void EndStrikeThrough();
    void EndSub();
    void EndSup();
    void EndTitle();
    void EndUL();
    void EndUnderlined();
    void EndTag(const char* ATag);
    void HRule();
    void StartAuthor();
    void StartBody();
    void StartBold();
    void StartCentered();
    void StartCitation();
    void StartComment();
    void StartDef();
    void StartDeleted();
    void StartFixedFont();
    void StartHead();
    void StartHTML();
    void StartInserted();
    void StartItalic();
    void StartPerson();
    void StartScript();
    void StartStrikeThrough();
    void StartSub();
    void StartSup();
    void StartTag(const char* ATag);
    void StartTitle();
    void StartUL();
    void StartUnderlined();
    void StartParagraph(int16_t Align);
    BOOL StartOL();
    BOOL EndOL();
    void WrapInTag(const char* tag, const char* htmlText);
    void StartStyled(const char* tag, const char* htmlColor);
    void EndStyled(const char* tag);

    // --- drawing members (CZefaCtrlDraw.cpp) ---
    BOOL SetCanvasSize(int32_t width, int16_t height);
    BOOL SetPen(int32_t x, int32_t y);
    BOOL DrawTo(int32_t x, int32_t y);
    BOOL InitXBM();
    BOOL OutXBM();
    BOOL MovePen(int32_t x, int32_t y);

    // --- gallery members (CZefaCtrlGallery.cpp) ---
    BSTR GetWebStyleGalleryFileName();
    void SetWebStyleGalleryFileName(const char* name);
    // The one get handler of the three gallery command properties: false.
    BOOL GetGalleryCommand();
    void SetWebStyleGalleryFileSave(BOOL value);
    void SetWebStyleGalleryFileLoad(BOOL value);
    void SetWebStylegallerySaveAs(BOOL value);
    BOOL SaveGallery();
    BOOL LoadGallery();
    // SaveGallery and LoadGallery: the current name (asked for when empty),
    // then the exchange.
    BOOL RunGallery(bool load);
    // The property exchange against the current gallery file.
    void ExchangeGallery(bool load);

    // --- life cycle (CZefaCtrl.cpp) ---
    void AboutBox();
    // One value of the exchange, through a temporary that a load hands to
    // the property's own put handler.
    void ExchangeText(CPropExchange* pPX, const char* name, const char* current, const char* defaultValue,
                      void (CZefaCtrl::*put)(const char*));
    void ExchangeLong(CPropExchange* pPX, const char* name, int32_t current, int32_t defaultValue,
                      void (CZefaCtrl::*put)(int32_t));

    // --- fields ---
    ACanvas* canvas = nullptr;         // owned; null until InitXBM
    AFormItem* fieldCursor = nullptr;  // the field found last by the field walk
    // The style fields start at the exchange's defaults (DoPropExchange), so
    // a stored or gallery value that its put handler refuses leaves a usable
    // default rather than an empty text.
    char htmlStandardTextColor[kHtmlColorSize] = "000000";
    char htmlUnderlinedTextColor[kHtmlColorSize] = "000000";
    char htmlItalicTextColor[kHtmlColorSize] = "000000";
    char htmlBoldTextColor[kHtmlColorSize] = "000000";
    char htmlStandardLinkColor[kHtmlColorSize] = "0000CC";
    char htmlActiveLinkColor[kHtmlColorSize] = "0000CC";
    char htmlVisitedLinkColor[kHtmlColorSize] = "0000CC";
    char htmlBackgroundColor[kHtmlColorSize] = "FFFFFF";
    char pageHeaderFile[kFileNameSize] = {};
    char pageFooterFile[kFileNameSize] = {};
    char standardTextColor[kColorSize] = "0x000000";
    char underlinedTextColor[kColorSize] = "0x000000";
    char italicTextColor[kColorSize] = "0x000000";
    char boldTextColor[kColorSize] = "0x000000";
    char standardLinkColor[kColorSize] = "0xcc0000";
    char activeLinkColor[kColorSize] = "0xcc0000";
    char visitedLinkColor[kColorSize] = "0xcc0000";
    char backgroundColor[kColorSize] = "0xffffff";
    char backgroundImageFile[kFileNameSize] = {};
    char backgroundSoundFile[kFileNameSize] = {};
    int32_t backgroundSoundLoop = -1;
    int32_t bodyLeftMargin = -1;
    int32_t bodyRightMargin = -1;
    BOOL useWebStyle = FALSE;
    ResponseBuffer response;                 // the engine's sink: standard output or the output file
    ACGI engine;                             // all output goes through its stream
    bool outputFailureSaid = false;          // OutputResult has reported the failed write
    CString outputFileName;                  // OutputFile
    LockedOutputFile* outputFile = nullptr;  // owned; the open output file, or null
};
