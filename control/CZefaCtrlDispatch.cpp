// CZefaCtrlDispatch: the dispatch interface _DZefa as the one table of its
// members: identifier, name, type and parameter names of every property and
// method, with the handlers each calls; and the type library ZefaLib that
// holds it; and Invoke, which delivers each call's output as the call ends.
// control/ZefaLib.odl describes the same library as text; the
// control tests check that the two agree member for member.
#include "control/CZefaCtrl.h"

#include "control/ZefaIds.h"
#include "platform/automation/DispatchTable.h"

// A host's call arrives at Invoke with one of these identifiers, and the framework's dispatch
// reaches the handler named in the matching entry through the table that dispatchType publishes.
// Properties take 1 to 41 and methods 42 to 130, while AboutBox uses the standard identifier.
// Hosts may store the numbers, so an existing entry must keep its own and a new member needs an
// unused one. The declared type has to suit the handler: VT_I4 goes with int32_t, VT_I2 with
// int16_t, VT_BSTR with a text. Properties sharing SetNotSupported can be assigned without effect,
// and the gallery commands share one get handler.
constexpr MemberSpec CZefaCtrl::dispatchMembers[] = {
    DispProperty<&CZefaCtrl::GetWebStandardTextColor, &CZefaCtrl::SetWebStandardTextColor>(
        1, "WebStandardTextColor", VT_BSTR),
    DispProperty<&CZefaCtrl::GetWebItalicTextColor, &CZefaCtrl::SetWebItalicTextColor>(
        2, "WebItalicTextColor", VT_BSTR),
    DispProperty<&CZefaCtrl::GetWebBoldTextColor, &CZefaCtrl::SetWebBoldTextColor>(3, "WebBoldTextColor",
                                                                                   VT_BSTR),
    DispProperty<&CZefaCtrl::GetWebUnderlinedTextColor, &CZefaCtrl::SetWebUnderlinedTextColor>(
        4, "WebUnderlinedTextColor", VT_BSTR),
    DispProperty<&CZefaCtrl::GetWebStandardLinkColor, &CZefaCtrl::SetWebStandardLinkColor>(
        5, "WebStandardLinkColor", VT_BSTR),
    DispProperty<&CZefaCtrl::GetWebActiveLinkColor, &CZefaCtrl::SetWebActiveLinkColor>(
        6, "WebActiveLinkColor", VT_BSTR),
    DispProperty<&CZefaCtrl::GetWebVisitedLinkColor, &CZefaCtrl::SetWebVisitedLinkColor>(
        7, "WebVisitedLinkColor", VT_BSTR),
    DispProperty<&CZefaCtrl::GetWebBackgroundImage, &CZefaCtrl::SetWebBackgroundImage>(
        8, "WebBackgroundImage", VT_BSTR),
    DispProperty<&CZefaCtrl::GetWebBackgroundSound, &CZefaCtrl::SetWebBackgroundSound>(
        9, "WebBackgroundSound", VT_BSTR),
    DispProperty<&CZefaCtrl::GetWebBackgroundSoundLoop, &CZefaCtrl::SetWebBackgroundSoundLoop>(
        10, "WebBackgroundSoundLoop", VT_I4),
    DispProperty<&CZefaCtrl::GetWebBackgroundColor, &CZefaCtrl::SetWebBackgroundColor>(
        11, "WebBackgroundColor", VT_BSTR),
    DispProperty<&CZefaCtrl::GetWebBodyRightMargin, &CZefaCtrl::SetWebBodyRightMargin>(
        12, "WebBodyRightMargin", VT_I4),
    DispProperty<&CZefaCtrl::GetWebBodyLeftMargin, &CZefaCtrl::SetWebBodyLeftMargin>(13, "WebBodyLeftMargin",
                                                                                     VT_I4),
    DispProperty<&CZefaCtrl::GetHTMLOut, &CZefaCtrl::SetHTMLOut>(14, "HTMLOut", VT_BSTR),
    DispProperty<&CZefaCtrl::GetUseWebStyleProperties, &CZefaCtrl::SetUseWebStyleProperties>(
        15, "UseWebStyleProperties", VT_BOOL),
    DispProperty<&CZefaCtrl::GetAuthType, &CZefaCtrl::SetNotSupported>(16, "AuthType", VT_BSTR),
    DispProperty<&CZefaCtrl::GetContentLength, &CZefaCtrl::SetNotSupported>(17, "ContentLength", VT_BSTR),
    DispProperty<&CZefaCtrl::GetContentType, &CZefaCtrl::SetNotSupported>(18, "ContentType", VT_BSTR),
    DispProperty<&CZefaCtrl::GetGatewayInterface, &CZefaCtrl::SetNotSupported>(19, "GatewayInterface",
                                                                               VT_BSTR),
    DispProperty<&CZefaCtrl::GetHTTPAccept, &CZefaCtrl::SetNotSupported>(20, "HTTPAccept", VT_BSTR),
    DispProperty<&CZefaCtrl::GetHTTPUserAgent, &CZefaCtrl::SetNotSupported>(21, "HTTPUserAgent", VT_BSTR),
    DispProperty<&CZefaCtrl::GetPathInfo, &CZefaCtrl::SetNotSupported>(22, "PathInfo", VT_BSTR),
    DispProperty<&CZefaCtrl::GetPathTranslated, &CZefaCtrl::SetNotSupported>(23, "PathTranslated", VT_BSTR),
    DispProperty<&CZefaCtrl::GetQueryString, &CZefaCtrl::SetNotSupported>(24, "QueryString", VT_BSTR),
    DispProperty<&CZefaCtrl::GetRemoteAddr, &CZefaCtrl::SetNotSupported>(25, "RemoteAddr", VT_BSTR),
    DispProperty<&CZefaCtrl::GetRemoteHost, &CZefaCtrl::SetNotSupported>(26, "RemoteHost", VT_BSTR),
    DispProperty<&CZefaCtrl::GetRemoteIdent, &CZefaCtrl::SetNotSupported>(27, "RemoteIdent", VT_BSTR),
    DispProperty<&CZefaCtrl::GetRequestMethod, &CZefaCtrl::SetNotSupported>(28, "RequestMethod", VT_BSTR),
    DispProperty<&CZefaCtrl::GetRemoteUser, &CZefaCtrl::SetNotSupported>(29, "RemoteUser", VT_BSTR),
    DispProperty<&CZefaCtrl::GetScriptName, &CZefaCtrl::SetNotSupported>(30, "ScriptName", VT_BSTR),
    DispProperty<&CZefaCtrl::GetServerName, &CZefaCtrl::SetNotSupported>(31, "ServerName", VT_BSTR),
    DispProperty<&CZefaCtrl::GetServerPort, &CZefaCtrl::SetNotSupported>(32, "ServerPort", VT_BSTR),
    DispProperty<&CZefaCtrl::GetServerProtocol, &CZefaCtrl::SetNotSupported>(33, "ServerProtocol", VT_BSTR),
    DispProperty<&CZefaCtrl::GetServerSoftware, &CZefaCtrl::SetNotSupported>(34, "ServerSoftware", VT_BSTR),
    DispProperty<&CZefaCtrl::GetWebStyleGalleryFileName, &CZefaCtrl::SetWebStyleGalleryFileName>(
        35, "WebStyleGalleryFileName", VT_BSTR),
    DispProperty<&CZefaCtrl::GetGalleryCommand, &CZefaCtrl::SetWebStyleGalleryFileSave>(
        36, "WebStyleGalleryFileSave", VT_BOOL),
    DispProperty<&CZefaCtrl::GetGalleryCommand, &CZefaCtrl::SetWebStyleGalleryFileLoad>(
        37, "WebStyleGalleryFileLoad", VT_BOOL),
    DispProperty<&CZefaCtrl::GetGalleryCommand, &CZefaCtrl::SetWebStylegallerySaveAs>(
        38, "WebStylegallerySaveAs", VT_BOOL),
    DispProperty<&CZefaCtrl::GetWebPageHeader, &CZefaCtrl::SetWebPageHeader>(39, "WebPageHeader", VT_BSTR),
    DispProperty<&CZefaCtrl::GetWebPageFooter, &CZefaCtrl::SetWebPageFooter>(40, "WebPageFooter", VT_BSTR),
    DispProperty<&CZefaCtrl::GetOutputFile, &CZefaCtrl::SetOutputFile>(41, "OutputFile", VT_BSTR),

    DispMethod<&CZefaCtrl::DoAuthor>(42, "DoAuthor", VT_VOID, {{"htmlText", VT_BSTR}}),
    DispMethod<&CZefaCtrl::DoBI>(43, "DoBI", VT_VOID, {{"htmlText", VT_BSTR}}),
    DispMethod<&CZefaCtrl::DoBIU>(44, "DoBIU", VT_VOID, {{"htmlText", VT_BSTR}}),
    DispMethod<&CZefaCtrl::DoBold>(45, "DoBold", VT_VOID, {{"htmlText", VT_BSTR}}),
    DispMethod<&CZefaCtrl::DoBreak>(46, "DoBreak", VT_VOID),
    DispMethod<&CZefaCtrl::DoBU>(47, "DoBU", VT_VOID, {{"htmlText", VT_BSTR}}),
    DispMethod<&CZefaCtrl::DoCentered>(48, "DoCentered", VT_VOID, {{"htmlText", VT_BSTR}}),
    DispMethod<&CZefaCtrl::DoCitation>(49, "DoCitation", VT_VOID, {{"htmlText", VT_BSTR}}),
    DispMethod<&CZefaCtrl::DoComment>(50, "DoComment", VT_VOID, {{"htmlText", VT_BSTR}}),
    DispMethod<&CZefaCtrl::DoDef>(51, "DoDef", VT_VOID, {{"htnltext", VT_BSTR}}),
    DispMethod<&CZefaCtrl::DoDeleted>(52, "DoDeleted", VT_VOID, {{"htmlText", VT_BSTR}}),
    DispMethod<&CZefaCtrl::DoFixedFont>(53, "DoFixedFont", VT_VOID, {{"htnltext", VT_BSTR}}),
    DispMethod<&CZefaCtrl::DoInserted>(54, "DoInserted", VT_VOID, {{"htmlText", VT_BSTR}}),
    DispMethod<&CZefaCtrl::DoItalic>(55, "DoItalic", VT_VOID, {{"htmlText", VT_BSTR}}),
    DispMethod<&CZefaCtrl::DoIU>(56, "DoIU", VT_VOID, {{"htmlText", VT_BSTR}}),
    DispMethod<&CZefaCtrl::DoListItem>(57, "DoListItem", VT_VOID, {{"htmlText", VT_BSTR}}),
    DispMethod<&CZefaCtrl::DoParagraph>(58, "DoParagraph", VT_VOID,
                                        {{"Align", VT_I2}, {"htmlText", VT_BSTR}}),
    DispMethod<&CZefaCtrl::DoPerson>(59, "DoPerson", VT_VOID, {{"htmlText", VT_BSTR}}),
    DispMethod<&CZefaCtrl::DoStrikeThrough>(60, "DoStrikeThrough", VT_VOID, {{"htmlText", VT_BSTR}}),
    DispMethod<&CZefaCtrl::DoSub>(61, "DoSub", VT_VOID, {{"htmlText", VT_BSTR}}),
    DispMethod<&CZefaCtrl::DoSup>(62, "DoSup", VT_VOID, {{"htmlText", VT_BSTR}}),
    DispMethod<&CZefaCtrl::DoTag>(63, "DoTag", VT_VOID, {{"ATag", VT_BSTR}, {"htmlText", VT_BSTR}}),
    DispMethod<&CZefaCtrl::DoTitle>(64, "DoTitle", VT_VOID, {{"htmlText", VT_BSTR}}),
    DispMethod<&CZefaCtrl::DoUnderlined>(65, "DoUnderlined", VT_VOID, {{"htmlText", VT_BSTR}}),
    DispMethod<&CZefaCtrl::EndAuthor>(66, "EndAuthor", VT_VOID),
    DispMethod<&CZefaCtrl::EndBody>(67, "EndBody", VT_VOID),
    DispMethod<&CZefaCtrl::EndBold>(68, "EndBold", VT_VOID),
    DispMethod<&CZefaCtrl::EndCentered>(69, "EndCentered", VT_VOID),
    DispMethod<&CZefaCtrl::EndCitation>(70, "EndCitation", VT_VOID),
    DispMethod<&CZefaCtrl::EndComment>(71, "EndComment", VT_VOID),
    DispMethod<&CZefaCtrl::EndDef>(72, "EndDef", VT_VOID),
    DispMethod<&CZefaCtrl::EndDeleted>(73, "EndDeleted", VT_VOID),
    DispMethod<&CZefaCtrl::EndFixedFont>(74, "EndFixedFont", VT_VOID),
    DispMethod<&CZefaCtrl::EndHead>(75, "EndHead", VT_VOID),
    DispMethod<&CZefaCtrl::EndHtml>(76, "EndHtml", VT_VOID),
    DispMethod<&CZefaCtrl::EndInserted>(77, "EndInserted", VT_VOID),
    DispMethod<&CZefaCtrl::EndItalic>(78, "EndItalic", VT_VOID),
    DispMethod<&CZefaCtrl::EndParagraph>(79, "EndParagraph", VT_VOID),
    DispMethod<&CZefaCtrl::EndPerson>(80, "EndPerson", VT_VOID),
    DispMethod<&CZefaCtrl::EndScript>(81, "EndScript", VT_VOID),
    DispMethod<&CZefaCtrl::EndStrikeThrough>(82, "EndStrikeThrough", VT_VOID),
    DispMethod<&CZefaCtrl::EndSub>(83, "EndSub", VT_VOID),
    DispMethod<&CZefaCtrl::EndSup>(84, "EndSup", VT_VOID),
    DispMethod<&CZefaCtrl::EndTitle>(85, "EndTitle", VT_VOID),
    DispMethod<&CZefaCtrl::EndUL>(86, "EndUL", VT_VOID),
    DispMethod<&CZefaCtrl::EndUnderlined>(87, "EndUnderlined", VT_VOID),
    DispMethod<&CZefaCtrl::EndTag>(88, "EndTag", VT_VOID, {{"ATag", VT_BSTR}}),
    DispMethod<&CZefaCtrl::GetValByName>(89, "GetValByName", VT_BSTR, {{"VName", VT_BSTR}}),
    DispMethod<&CZefaCtrl::HRule>(90, "HRule", VT_VOID),
    DispMethod<&CZefaCtrl::Init>(91, "Init", VT_VOID),
    DispMethod<&CZefaCtrl::InitEncryption>(92, "InitEncryption", VT_VOID),
    DispMethod<&CZefaCtrl::mimeHTML>(93, "mimeHTML", VT_VOID),
    DispMethod<&CZefaCtrl::StartAuthor>(94, "StartAuthor", VT_VOID),
    DispMethod<&CZefaCtrl::StartBody>(95, "StartBody", VT_VOID),
    DispMethod<&CZefaCtrl::StartBold>(96, "StartBold", VT_VOID),
    DispMethod<&CZefaCtrl::StartCentered>(97, "StartCentered", VT_VOID),
    DispMethod<&CZefaCtrl::StartCitation>(98, "StartCitation", VT_VOID),
    DispMethod<&CZefaCtrl::StartComment>(99, "StartComment", VT_VOID),
    DispMethod<&CZefaCtrl::StartDef>(100, "StartDef", VT_VOID),
    DispMethod<&CZefaCtrl::StartDeleted>(101, "StartDeleted", VT_VOID),
    DispMethod<&CZefaCtrl::StartFixedFont>(102, "StartFixedFont", VT_VOID),
    DispMethod<&CZefaCtrl::StartHead>(103, "StartHead", VT_VOID),
    DispMethod<&CZefaCtrl::StartHTML>(104, "StartHTML", VT_VOID),
    DispMethod<&CZefaCtrl::StartInserted>(105, "StartInserted", VT_VOID),
    DispMethod<&CZefaCtrl::StartItalic>(106, "StartItalic", VT_VOID),
    DispMethod<&CZefaCtrl::StartPerson>(107, "StartPerson", VT_VOID),
    DispMethod<&CZefaCtrl::StartScript>(108, "StartScript", VT_VOID),
    DispMethod<&CZefaCtrl::StartStrikeThrough>(109, "StartStrikeThrough", VT_VOID),
    DispMethod<&CZefaCtrl::StartSub>(110, "StartSub", VT_VOID),
    DispMethod<&CZefaCtrl::StartSup>(111, "StartSup", VT_VOID),
    DispMethod<&CZefaCtrl::StartTag>(112, "StartTag", VT_VOID, {{"ATag", VT_BSTR}}),
    DispMethod<&CZefaCtrl::StartTitle>(113, "StartTitle", VT_VOID),
    DispMethod<&CZefaCtrl::StartUL>(114, "StartUL", VT_VOID),
    DispMethod<&CZefaCtrl::StartUnderlined>(115, "StartUnderlined", VT_VOID),
    DispMethod<&CZefaCtrl::StartParagraph>(116, "StartParagraph", VT_VOID, {{"Align", VT_I2}}),
    DispMethod<&CZefaCtrl::SetCanvasSize>(117, "SetCanvasSize", VT_BOOL,
                                          {{"width", VT_I4}, {"height", VT_I2}}),
    DispMethod<&CZefaCtrl::SetPen>(118, "SetPen", VT_BOOL, {{"x", VT_I4}, {"y", VT_I4}}),
    DispMethod<&CZefaCtrl::DrawTo>(119, "DrawTo", VT_BOOL, {{"x", VT_I4}, {"y", VT_I4}}),
    DispMethod<&CZefaCtrl::InitXBM>(120, "InitXBM", VT_BOOL),
    DispMethod<&CZefaCtrl::OutXBM>(121, "OutXBM", VT_BOOL),
    DispMethod<&CZefaCtrl::MovePen>(122, "MovePen", VT_BOOL, {{"x", VT_I4}, {"y", VT_I4}}),
    DispMethod<&CZefaCtrl::GetNextValByName>(123, "GetNextValByName", VT_BSTR, {{"Name", VT_BSTR}}),
    DispMethod<&CZefaCtrl::NextValExists>(124, "NextValExists", VT_BOOL, {{"VName", VT_BSTR}}),
    DispMethod<&CZefaCtrl::SaveGallery>(125, "SaveGallery", VT_BOOL),
    DispMethod<&CZefaCtrl::LoadGallery>(126, "LoadGallery", VT_BOOL),
    DispMethod<&CZefaCtrl::StartOL>(127, "StartOL", VT_BOOL),
    DispMethod<&CZefaCtrl::EndOL>(128, "EndOL", VT_BOOL),
    DispMethod<&CZefaCtrl::FileOut>(129, "FileOut", VT_VOID, {{"FileName", VT_BSTR}}),
    DispMethod<&CZefaCtrl::FileOutAs>(
        130, "FileOutAs", VT_VOID, {{"FileName", VT_BSTR}, {"MimeType", VT_BSTR}, {"MimeSubType", VT_BSTR}}),
    DispMethod<&CZefaCtrl::AboutBox>(DISPID_ABOUTBOX, "AboutBox", VT_VOID),
};

// This wraps the framework's dispatch so that the handlers need not deliver output or report write
// errors themselves: they write to the engine's stream, and the end of the call takes care of
// both. The steps depend on their order. The handler has to run before there is anything to
// deliver, and delivery has to come before the check, or a write that fails now would be noticed
// only in a later call. Handlers called from inside the control, not through Invoke, get neither
// step until the enclosing call ends.
HRESULT CZefaCtrl::Invoke(DISPID id, uint16_t flags, DISPPARAMS* params, VARIANT* result,
                          uint32_t* argError) {
    // The result is kept rather than returned at once, because even a failed call may have written
    // something before it failed, and that output still has to go out in its proper order. An
    // unknown identifier or a wrong argument count therefore passes through the same two steps
    // below and then answers its own error code.
    HRESULT hr = COleControl::Invoke(id, flags, params, result, argError);
    // With no hold in force, StartBold followed by EndBold makes two deliveries, one as each call
    // ends. Under a hold both texts stay in the buffer, and this line leaves them there for
    // whoever asked for the hold to release through IGatheredOutput. The test comes after the
    // handler has run, so a hold that begins or ends during the call already counts for that same
    // call.
    if (!response.Holding()) response.Deliver();
    // The flag is read before OutputResult can raise it, which makes a failure show in exactly one
    // call. Suppose the second of three calls fails to write: the first finds the flag down and
    // gets S_OK, the second also finds it down, and OutputResult reports the failure and returns
    // it. The third finds the flag up, skips the check and takes S_OK. Without this test each
    // later call would answer the old failure, even one that only reads a property.
    HRESULT written = outputFailureSaid ? S_OK : OutputResult();
    // A write failure takes precedence over the handler's own answer, whether that was a success
    // or an error, since lost output would otherwise go unnoticed by the host. When the output is
    // in order, hr goes back unchanged, so success codes other than S_OK and the dispatch error
    // codes keep their meaning.
    return FAILED(written) ? written : hr;
}

// Members, index and call function all come from the same MemberTable instance, so what a host
// reads about a member and what a call to it does cannot drift apart. The array is a template
// argument and must be a complete constant by this point, which is why the table stands above. The
// empty braces are the list of implemented interfaces, which only a coclass fills. The hidden flag
// keeps the interface out of object browsers but does not restrict calls.
const TypeDesc CZefaCtrl::dispatchType = {
    TypeKind::Dispatch,
    "_DZefa",
    IID_DZefa,
    "Dispatch interface for Zefa Control",
    TYPEFLAG_HIDDEN,
    MemberTable<CZefaCtrl::dispatchMembers>::members,
    {},
    &MemberTable<CZefaCtrl::dispatchMembers>::index,
    &MemberTable<CZefaCtrl::dispatchMembers>::Invoke,
};

// The interface has no events, yet it needs a description: the constructor passes its identifier
// to InitializeIIDs, and the coclass names it as the source, so a host that looks for an event
// interface finds one with an empty member list. The index and call function are left out and take
// their defaults, because a host, not this control, implements an event interface.
const TypeDesc CZefaCtrl::eventType = {
    TypeKind::Dispatch, "_DZefaEvents", IID_DZefaEvents, "Event interface for Zefa Control", 0, {}, {},
};

namespace {
// Both entries can be marked as default because the source flag puts them in opposite directions.
// The first is the interface a host gets when it asks for the object itself; the second is the one
// a host implements to listen to the control. Without the source flag, the event interface would
// be described as something the control implements.
constexpr ImplTypeDesc kZefaInterfaces[] = {
    {&CZefaCtrl::dispatchType, IMPLTYPEFLAG_DEFAULT},
    {&CZefaCtrl::eventType, IMPLTYPEFLAG_DEFAULT | IMPLTYPEFLAG_SOURCE},
};
// Only addresses are stored here, so coclassType can be listed although its definition comes
// further down. A type missing from this list would be absent from the library's description, even
// if the coclass still pointed to it.
constexpr const TypeDesc* kZefaTypes[] = {&CZefaCtrl::dispatchType, &CZefaCtrl::eventType,
                                          &CZefaCtrl::coclassType};
}  // namespace

// The empty braces are in the place where dispatchType has its members: a coclass has none of its
// own and offers only the interfaces listed after them. The creatable flag tells clients that they
// may make an instance by class id, and the control flag tells design tools that it belongs among
// the controls they offer to place on a form.
const TypeDesc CZefaCtrl::coclassType = {
    TypeKind::CoClass, "Zefa", CLSID_Zefa, "Zefa Control", TYPEFLAG_CREATABLE | TYPEFLAG_CONTROL, {},
    kZefaInterfaces,
};

// This is the root of the descriptions: GetTypeLibDesc hands out its address, and from it a reader
// reaches the three types, then through the coclass the two interfaces, and through _DZefa the
// member table. A registered library is identified by its id together with the major and minor
// number, so these must match what hosts were built against.
const TypeLibDesc CZefaCtrl::typeLib = {
    "ZefaLib", LIBID_ZefaLib, kZefaLibMajor, kZefaLibMinor, "Zefa OLE Control module", kZefaTypes,
};
