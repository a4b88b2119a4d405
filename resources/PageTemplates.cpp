// PageTemplates: dialog templates 100, 208 and 209, the three property pages
// (child windows without caption, 250 x 110 dialog units), and 205, the
// web-safe color palette.  Constant data.
#include "resources/ZefaResources.h"

namespace {

// Lays out three property pages and the color palette dialog as constant tables, and finds the
// module's templates by number. The style sets here are shared by the item tables, each template
// points at its own table, and FindDialogResource searches the templates, including the About box
// defined elsewhere. A change to one style set therefore reaches each item that uses it, across
// several dialogs.
constexpr uint32_t kChild = WS_CHILD | DS_SETFONT;
// Labels and group boxes have no WS_TABSTOP, so the keyboard focus passes them by; buttons and
// visible edits have it.
constexpr uint32_t kLabel = SS_LEFT | WS_CHILD | WS_VISIBLE;
constexpr uint32_t kGroup = BS_GROUPBOX | WS_CHILD | WS_VISIBLE;
constexpr uint32_t kButton = BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP;
// ES_AUTOHSCROLL lets a text grow past the visible width of its field, which file paths in the
// 230-unit edits may need.
constexpr uint32_t kEdit = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// Carries a color text; the swatch is painted where it stands.
constexpr uint32_t kHiddenEdit = WS_CHILD | WS_BORDER | ES_AUTOHSCROLL;
// Adds the digits-only rule to a normal edit; the two margin fields use it.
constexpr uint32_t kNumberEdit = kEdit | ES_NUMBER;

// Positions are in dialog units. The first two groups sit side by side, 7 + 121 = 128 with the
// next at 129, and the right one ends at 129 + 114 = 243, leaving 7 of the page's 250 units. Label
// rows step by 12 (17, 29, 41, 53), so a new row would have to move the lower group, which starts
// at 65.
constexpr DialogItem kGeneralItems[] = {
    {WC_BUTTON, "Font Color Properties", IDC_STATIC, 7, 7, 121, 57, kGroup, 0},
    {WC_STATIC, "Standard Text Color:", IDC_STATIC, 12, 17, 66, 8, kLabel, 0},
    {WC_EDIT, nullptr, IDC_STANDARD_TEXT_COLOR, 90, 13, 11, 12, kHiddenEdit, 0},
    {WC_BUTTON, "...", IDC_STANDARD_TEXT_BUTTON, 109, 18, 16, 8, kButton, 0},
    {WC_STATIC, "Italic Text Color:", IDC_STATIC, 12, 29, 60, 8, kLabel, 0},
    {WC_EDIT, nullptr, IDC_ITALIC_TEXT_COLOR, 90, 24, 11, 12, kHiddenEdit, 0},
    {WC_BUTTON, "...", IDC_ITALIC_TEXT_BUTTON, 109, 30, 16, 8, kButton, 0},
    {WC_STATIC, "Bold Text Color:", IDC_STATIC, 12, 41, 61, 8, kLabel, 0},
    {WC_EDIT, nullptr, IDC_BOLD_TEXT_COLOR, 90, 36, 11, 12, kHiddenEdit, 0},
    {WC_BUTTON, "...", IDC_BOLD_TEXT_BUTTON, 109, 42, 16, 8, kButton, 0},
    {WC_STATIC, "Underlined Txt Clr:", IDC_UNDERLINED_TEXT_LABEL, 12, 53, 70, 8, kLabel, 0},
    {WC_EDIT, nullptr, IDC_UNDERLINED_TEXT_COLOR, 90, 47, 11, 12, kHiddenEdit, 0},
    {WC_BUTTON, "...", IDC_UNDERLINED_TEXT_BUTTON, 109, 54, 16, 8, kButton, 0},
    {WC_BUTTON, "Link Properties", IDC_STATIC, 129, 7, 114, 57, kGroup, 0},
    {WC_STATIC, "Stand. Link Color:", IDC_STATIC, 132, 17, 58, 8, kLabel, 0},
    {WC_EDIT, nullptr, IDC_STANDARD_LINK_COLOR, 199, 15, 11, 12, kHiddenEdit, 0},
    {WC_BUTTON, "...", IDC_STANDARD_LINK_BUTTON, 225, 18, 16, 8, kButton, 0},
    {WC_STATIC, "Active Link Color:", IDC_STATIC, 132, 29, 56, 8, kLabel, 0},
    {WC_EDIT, nullptr, IDC_ACTIVE_LINK_COLOR, 199, 27, 11, 12, kHiddenEdit, 0},
    {WC_BUTTON, "...", IDC_ACTIVE_LINK_BUTTON, 225, 29, 16, 8, kButton, 0},
    {WC_STATIC, "Visited Lnk Clr:", IDC_STATIC, 132, 41, 55, 8, kLabel, 0},
    {WC_EDIT, nullptr, IDC_VISITED_LINK_COLOR, 199, 42, 11, 12, kHiddenEdit, 0},
    {WC_BUTTON, "...", IDC_VISITED_LINK_BUTTON, 225, 42, 16, 8, kButton, 0},
    {WC_BUTTON, "Other BODY Attributes:", IDC_STATIC, 41, 65, 170, 38, kGroup, 0},
    {WC_STATIC, "Left Margin:", IDC_STATIC, 45, 77, 39, 8, kLabel, 0},
    {WC_EDIT, nullptr, IDC_LEFT_MARGIN, 90, 75, 32, 12, kNumberEdit, 0},
    {WC_STATIC, "Right Margin:", IDC_STATIC, 134, 77, 39, 8, kLabel, 0},
    {WC_EDIT, nullptr, IDC_RIGHT_MARGIN, 173, 74, 32, 12, kNumberEdit, 0},
    {WC_STATIC, "Body Background Color:", IDC_STATIC, 80, 93, 77, 8, kLabel, 0},
    {WC_EDIT, nullptr, IDC_BACKGROUND_COLOR, 163, 89, 11, 12, kHiddenEdit, 0},
    {WC_BUTTON, "...", IDC_BACKGROUND_BUTTON, 189, 93, 16, 8, kButton, 0},
};

// Item numbers are unique only within a page: 215, 216 and 217 are also color edits on the general
// page. A lookup must therefore start from the right page window.
constexpr DialogItem kBackgroundItems[] = {
    {WC_BUTTON, "Background Image File:", IDC_STATIC, 7, 7, 236, 29, kGroup, 0},
    {WC_EDIT, nullptr, IDC_BACKGROUND_IMAGE, 10, 19, 230, 12, kEdit, 0},
    {WC_BUTTON, "Background Sound File:", IDC_STATIC, 7, 40, 236, 44, kGroup, 0},
    {WC_EDIT, nullptr, IDC_BACKGROUND_SOUND, 10, 51, 230, 12, kEdit, 0},
    {WC_STATIC, "Number Of Replays:", IDC_STATIC, 152, 71, 63, 9, kLabel, 0},
    {WC_EDIT, nullptr, IDC_SOUND_REPLAYS, 220, 68, 20, 12, kEdit, 0},
};

// The header edit's number, 223, is also the right margin's on the general page. The group boxes
// have numbers of their own here, instead of IDC_STATIC, so they can be addressed singly.
constexpr DialogItem kIncludesItems[] = {
    {WC_BUTTON, "Page Header File (Will be included immediately after <BODY...> tag):", IDC_HEADER_GROUP, 7,
     7, 236, 47, kGroup, 0},
    {WC_EDIT, nullptr, IDC_PAGE_HEADER, 10, 19, 230, 12, kEdit, 0},
    {WC_BUTTON, "Browse...", IDC_BROWSE_HEADER, 204, 36, 35, 13, kButton, 0},
    {WC_BUTTON, "Page Footer File (Will be included just before the </BODY...> tag):", IDC_FOOTER_GROUP, 7,
     60, 236, 44, kGroup, 0},
    {WC_EDIT, nullptr, IDC_PAGE_FOOTER, 10, 71, 230, 12, kEdit, 0},
    {WC_BUTTON, "Browse...", IDC_BROWSE_FOOTER, 204, 88, 35, 13, kButton, 0},
};

// Each item starts at x = 190 and the widest end at 240, so the area to the left holds no
// controls.
constexpr DialogItem kWebColorItems[] = {
    {WC_BUTTON, "OK", IDOK, 190, 7, 50, 14, BS_DEFPUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP,
     0},
    {WC_BUTTON, "Cancel", IDCANCEL, 190, 24, 50, 14, kButton, 0},
    {WC_STATIC, "Manual Color:", IDC_STATIC, 190, 84, 44, 8, kLabel, 0},
    {WC_EDIT, nullptr, IDC_MANUAL_COLOR, 190, 92, 50, 12, kEdit, 0},
};

}  // namespace

// constinit makes the build fail if this ever needed code at load time, so the template is ready
// before any dynamic initializer runs. The caption is null because the page is a child window
// without a title bar.
constinit const DialogTemplate generalPageTemplate = {
    IDD_PROPPAGE_ZEFA, nullptr, 0, 0, 250, 110, "MS Sans Serif", 8, kChild, kGeneralItems,
};

constinit const DialogTemplate backgroundPageTemplate = {
    IDD_PROPPAGE2, nullptr, 0, 0, 250, 110, "MS Sans Serif", 8, kChild, kBackgroundItems,
};

constinit const DialogTemplate includesPageTemplate = {
    IDD_PROPPAGE3, nullptr, 0, 0, 250, 110, "MS Sans Serif", 8, kChild, kIncludesItems,
};

// Unlike the pages, this is a popup with a caption and system menu of its own, so it takes neither
// kChild nor a null title.
constinit const DialogTemplate webColorTemplate = {
    IDD_WEBCOLOR,
    "Web-Safe Color Pallette",
    0,
    0,
    247,
    111,
    "MS Sans Serif",
    8,
    DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    kWebColorItems,
};

const DialogTemplate* FindDialogResource(int32_t id) {
    // The table holds only addresses, so it is constant too. A new template must be added here, or
    // its number yields null even though the template exists.
    static constexpr const DialogTemplate* kTemplates[] = {
        &aboutBoxTemplate,       &generalPageTemplate,  &webColorTemplate,
        &backgroundPageTemplate, &includesPageTemplate,
    };
    // Template numbers must differ, as the first match wins: 205 stops at the third entry,
    // webColorTemplate.
    for (const DialogTemplate* t : kTemplates)
        if (t->id == id) return t;
    return nullptr;
}
