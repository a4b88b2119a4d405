// IconResource: the module's icon, the toolbox picture drawn twice as large.
#include "resources/IconResource.h"

#include "resources/Palette16.h"

namespace {

// Holds the icon as rows of digits and finds it by number. Each toolbox pixel becomes a 2 x 2
// block, two blank rows are added on top, and the gray outer frame turns transparent. Toolbox
// pixel (9, 6), a red one, thus fills columns 18 and 19 of rows 14 and 15.
constexpr const char* kIconRows[] = {
    "................................", "................................",
    "................................", "................................",
    "..0000000000000000000000000000..", "..0000000000000000000000000000..",
    "..00444444444444444444FF44FF00..", "..00444444444444444444FF44FF00..",
    "..0000000000000000000000000000..", "..0000000000000000000000000000..",
    "..00FFFFFFFFFFFFFFFFFFFFFFFF00..", "..00FFFFFFFFFFFFFFFFFFFFFFFF00..",
    "..00FF99999999999999999999FF00..", "..00FF99999999999999999999FF00..",
    "..00FFFFFFFFFFFFFF9999FFFFFF00..", "..00FFFFFFFFFFFFFF9999FFFFFF00..",
    "..00FFFFFFFFFFFF9999FFFFFFFF00..", "..00FFFFFFFFFFFF9999FFFFFFFF00..",
    "..00FFFFFFFFFF9999FFFFFFFFFF00..", "..00FFFFFFFFFF9999FFFFFFFFFF00..",
    "..00FFFFFFFF9999FFFFFFFFFFFF00..", "..00FFFFFFFF9999FFFFFFFFFFFF00..",
    "..00FFFFFF9999FFFFFFFFFFFFFF00..", "..00FFFFFF9999FFFFFFFFFFFFFF00..",
    "..00FF99999999999999999999FF00..", "..00FF99999999999999999999FF00..",
    "..00FFFFFFFFFFFFFFFFFFFFFFFF00..", "..00FFFFFFFFFFFFFFFFFFFFFFFF00..",
    "..0000000000000000000000000000..", "..0000000000000000000000000000..",
    "................................", "................................",
};

// The sizes stand beside bare pointers, so they must change together with the rows.
constexpr IconResource kIcons[] = {
    {1, 32, 32, 16, kPalette16, kIconRows},
};

}  // namespace

// An unknown number gives null, so the result needs a test before use.
const IconResource* FindIconResource(int32_t id) {
    for (const IconResource& i : kIcons)
        if (i.id == id) return &i;
    return nullptr;
}
