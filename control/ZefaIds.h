// ZefaIds: the fixed identifiers of the control module: its type library,
// the control's dispatch and event interfaces, and its four classes.  Hosts
// that create the control without a registry use them too.
#pragma once

#include "platform/automation/Guid.h"

inline constexpr GUID LIBID_ZefaLib = Guid("{4B7A6707-2F11-4DCF-A63D-0CD14561EF1D}");
inline constexpr IID IID_DZefa = Guid("{FC0EF513-DD1A-460E-A5D9-FAB1C6290ADD}");
inline constexpr IID IID_DZefaEvents = Guid("{C047EA0C-9990-4C45-8CF7-AA8AF8BA2386}");
inline constexpr CLSID CLSID_Zefa = Guid("{D303FD0B-A069-4A9A-934B-21E15CACD11C}");
inline constexpr CLSID CLSID_ZefaPropPage = Guid("{DF636B62-4F7B-4C1D-90AC-85DCD77B3613}");
inline constexpr CLSID CLSID_PropPage2 = Guid("{C0DB1D3C-125D-4B0C-BDDC-9A7CFD254A96}");
inline constexpr CLSID CLSID_PropPage3 = Guid("{FFA22B8E-C037-4C23-9FCB-C107C9226D9B}");

// The type library's version.
inline constexpr uint16_t kZefaLibMajor = 1;
inline constexpr uint16_t kZefaLibMinor = 0;

// Programmatic identifiers.
inline constexpr const char* kZefaCtrlProgId = "Zefa.ZefaCtrl.1";
// The class name hosts and form files use for the control.
inline constexpr const char* kZefaClassName = "ZefaLib.Zefa";
// The module's file name, as hosts look for it beside themselves.
inline constexpr const char* kZefaModuleFile = "Zefa.so";

// The control's misc status, as the control reports it and registration
// records it.  Invisible at run time, so the picture is seen only at design
// time: OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT |
// OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INVISIBLEATRUNTIME | OLEMISC_SETCLIENTSITEFIRST.
inline constexpr uint32_t kZefaMiscStatus = 0x20591;

// The control's property pages, in the order its property frame shows them.
inline constexpr CLSID kZefaPropPages[] = {CLSID_ZefaPropPage, CLSID_PropPage2, CLSID_PropPage3};
