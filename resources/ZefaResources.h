// ZefaResources: the numbers of the control module's resources and the
// lookups over them: dialog templates (findable by number once the module is
// loaded) and the string table.
#pragma once

#include <cstdint>

#include "platform/windowing/DialogTemplate.h"

// Dialog templates.
inline constexpr int32_t IDD_ABOUTBOX_ZEFA = 1;
// Icons.
inline constexpr int32_t IDI_ABOUTDLL = 1;

// Strings.
inline constexpr int32_t IDS_ZEFA = 1;            // user type name of the control
inline constexpr int32_t IDS_ZEFA_PPG = 2;        // type name of the general page
inline constexpr int32_t IDS_PROPPAGE2 = 3;
inline constexpr int32_t IDS_PROPPAGE3 = 4;
inline constexpr int32_t IDS_ZEFA_PPG_CAPTION = 100;
inline constexpr int32_t IDS_PROPPAGE2_CAPTION = 101;
inline constexpr int32_t IDS_PROPPAGE3_CAPTION = 102;

// The About box template.
extern const DialogTemplate aboutBoxTemplate;

struct StringResource {
    int32_t id;
    const char* text;
};

// The text of string `id` of the module's string table (English, United
// States), or null when the table has no such string.
const char* LoadResourceString(int32_t id);
