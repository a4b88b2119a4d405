// ZefaResources: the numbers of the control module's resources and the
// lookups over them: dialog templates (findable by number once the module is
// loaded) and the string table.
#pragma once

#include <cstdint>

#include "platform/windowing/DialogTemplate.h"

// Dialog templates.
inline constexpr int32_t IDD_ABOUTBOX_ZEFA = 1;
inline constexpr int32_t IDD_PROPPAGE_ZEFA = 100;  // the general page
inline constexpr int32_t IDD_WEBCOLOR = 205;       // the web-safe color palette
inline constexpr int32_t IDD_PROPPAGE2 = 208;      // background image and sound
inline constexpr int32_t IDD_PROPPAGE3 = 209;      // page header and footer

// Items of the general page: hidden edits carrying the color texts, the
// "..." buttons beside the swatches, and the two margin fields.
inline constexpr int32_t IDC_STANDARD_TEXT_BUTTON = 201;
inline constexpr int32_t IDC_BOLD_TEXT_BUTTON = 202;
inline constexpr int32_t IDC_ITALIC_TEXT_BUTTON = 203;
inline constexpr int32_t IDC_UNDERLINED_TEXT_BUTTON = 204;
inline constexpr int32_t IDC_UNDERLINED_TEXT_LABEL = 205;
inline constexpr int32_t IDC_STANDARD_LINK_BUTTON = 206;
inline constexpr int32_t IDC_VISITED_LINK_BUTTON = 207;
inline constexpr int32_t IDC_ACTIVE_LINK_BUTTON = 208;
inline constexpr int32_t IDC_BACKGROUND_BUTTON = 209;
inline constexpr int32_t IDC_STANDARD_TEXT_COLOR = 214;
inline constexpr int32_t IDC_ITALIC_TEXT_COLOR = 215;
inline constexpr int32_t IDC_BOLD_TEXT_COLOR = 216;
inline constexpr int32_t IDC_UNDERLINED_TEXT_COLOR = 217;
inline constexpr int32_t IDC_STANDARD_LINK_COLOR = 218;
inline constexpr int32_t IDC_ACTIVE_LINK_COLOR = 219;
inline constexpr int32_t IDC_VISITED_LINK_COLOR = 220;
inline constexpr int32_t IDC_BACKGROUND_COLOR = 221;
inline constexpr int32_t IDC_LEFT_MARGIN = 222;
inline constexpr int32_t IDC_RIGHT_MARGIN = 223;
// Items of the palette.
inline constexpr int32_t IDC_MANUAL_COLOR = 213;
// Items of the background page.
inline constexpr int32_t IDC_BACKGROUND_IMAGE = 215;
inline constexpr int32_t IDC_BACKGROUND_SOUND = 216;
inline constexpr int32_t IDC_SOUND_REPLAYS = 217;
// Items of the includes page.
inline constexpr int32_t IDC_PAGE_HEADER = 223;
inline constexpr int32_t IDC_PAGE_FOOTER = 224;
inline constexpr int32_t IDC_BROWSE_HEADER = 225;
inline constexpr int32_t IDC_BROWSE_FOOTER = 226;
inline constexpr int32_t IDC_HEADER_GROUP = 227;
inline constexpr int32_t IDC_FOOTER_GROUP = 228;
// Icons.
inline constexpr int32_t IDI_ABOUTDLL = 1;

// Strings.
inline constexpr int32_t IDS_ZEFA = 1;      // user type name of the control
inline constexpr int32_t IDS_ZEFA_PPG = 2;  // type name of the general page
inline constexpr int32_t IDS_PROPPAGE2 = 3;
inline constexpr int32_t IDS_PROPPAGE3 = 4;
inline constexpr int32_t IDS_ZEFA_PPG_CAPTION = 100;
inline constexpr int32_t IDS_PROPPAGE2_CAPTION = 101;
inline constexpr int32_t IDS_PROPPAGE3_CAPTION = 102;

// The templates, constant data: nothing is built when the module loads.
extern const DialogTemplate aboutBoxTemplate;
extern const DialogTemplate generalPageTemplate;
extern const DialogTemplate webColorTemplate;
extern const DialogTemplate backgroundPageTemplate;
extern const DialogTemplate includesPageTemplate;
// The module's template of that number, or null.
const DialogTemplate* FindDialogResource(int32_t id);

struct StringResource {
    int32_t id;
    const char* text;
};

// The text of string `id` of the module's string table (English, United
// States), or null when the table has no such string.
const char* LoadResourceString(int32_t id);
