// StringTable: the module's string table (English, United States): the type
// names of the control and its pages and the pages' tab captions.
#include "resources/ZefaResources.h"

namespace {

constexpr StringResource kStrings[] = {
    {IDS_ZEFA, "Zefa Control"},
    {IDS_ZEFA_PPG, "Daz Adave Rudivuz"},
    {IDS_PROPPAGE2, "Page2"},
    {IDS_PROPPAGE3, "Page3"},
    {IDS_ZEFA_PPG_CAPTION, "General"},
    {IDS_PROPPAGE2_CAPTION, "Links"},
    {IDS_PROPPAGE3_CAPTION, "Includes"},
};

}  // namespace

const char* LoadResourceString(int32_t id) {
    for (const StringResource& s : kStrings)
        if (s.id == id) return s.text;
    return nullptr;
}
