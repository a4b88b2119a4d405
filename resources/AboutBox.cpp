// AboutBox: dialog template 1, the control's About box: the module's icon at
// the left, the name and version beside it, and OK at the right.
#include "resources/ZefaResources.h"

namespace {

constexpr DialogItem kAboutItems[] = {
    {WC_STATIC, nullptr, IDC_STATIC, 10, 10, 20, 20, SS_ICON | WS_CHILD | WS_VISIBLE, IDI_ABOUTDLL},
    {WC_STATIC, "Zefa Control, Version 1.0b", IDC_STATIC, 40, 10, 150, 8, SS_LEFT | WS_CHILD | WS_VISIBLE, 0},
    {WC_BUTTON, "OK", IDOK, 203, 7, 50, 14, BS_DEFPUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP,
     0},
};

}  // namespace

const DialogTemplate aboutBoxTemplate = {
    IDD_ABOUTBOX_ZEFA,
    "About Zefa Control",
    34,
    22,
    260,
    55,
    "MS Sans Serif",
    8,
    DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    kAboutItems,
};

namespace {
// Findable by number for as long as the module is loaded.
DialogTemplateRegistration aboutBoxRegistration(aboutBoxTemplate);
}  // namespace
