// CZefaCtrl's style properties: the eight colors (each kept as set and in
// its HTML form), the background image and sound, the sound's loop count,
// the body margins, the page header and footer files and the switch that
// turns the styling on.  A value that does not fit its field is refused and
// the old one stays; every write marks the control modified.
#include "control/CZefaCtrl.h"

#include <cstring>

#include "base/HexDigits.h"
#include "base/IntegerText.h"

namespace {

// Copies text into a field of `size` bytes when it is shorter than `limit`.
bool StoreIfShorter(char* field, const char* text, std::size_t limit) {
    if (text == nullptr || std::strlen(text) >= limit) return false;
    std::strcpy(field, text);
    return true;
}

}  // namespace

void CZefaCtrl::ToHtmlColor(const char* text, char* html) {
    uint32_t number = static_cast<uint32_t>(text != nullptr ? base::ParseHex32(text) : 0);
    unsigned red = number & 0xFF, green = (number >> 8) & 0xFF, blue = (number >> 16) & 0xFF;
    // Six upper-case digits, as "%06X" writes them, without printf's cost
    // on each of the eight colors every load sets.
    unsigned rgb = red << 16 | green << 8 | blue;
    for (int i = 5; i >= 0; --i, rgb >>= 4) html[i] = base::kUpperHexDigits[rgb & 0xF];
    html[6] = '\0';
}

void CZefaCtrl::PutColor(char* color, char* htmlColor, const char* text) {
    if (StoreIfShorter(color, text, kColorLimit)) ToHtmlColor(color, htmlColor);
    SetModifiedFlag(TRUE);
}

void CZefaCtrl::PutFileName(char* field, const char* text) {
    StoreIfShorter(field, text, kFileNameLimit);
    SetModifiedFlag(TRUE);
}

// --- colors -----------------------------------------------------------------

BSTR CZefaCtrl::GetWebStandardTextColor() { return SysAllocString(standardTextColor); }
void CZefaCtrl::SetWebStandardTextColor(const char* text) {
    PutColor(standardTextColor, htmlStandardTextColor, text);
}
BSTR CZefaCtrl::GetWebItalicTextColor() { return SysAllocString(italicTextColor); }
void CZefaCtrl::SetWebItalicTextColor(const char* text) {
    PutColor(italicTextColor, htmlItalicTextColor, text);
}
BSTR CZefaCtrl::GetWebBoldTextColor() { return SysAllocString(boldTextColor); }
void CZefaCtrl::SetWebBoldTextColor(const char* text) { PutColor(boldTextColor, htmlBoldTextColor, text); }
BSTR CZefaCtrl::GetWebUnderlinedTextColor() { return SysAllocString(underlinedTextColor); }
void CZefaCtrl::SetWebUnderlinedTextColor(const char* text) {
    PutColor(underlinedTextColor, htmlUnderlinedTextColor, text);
}
BSTR CZefaCtrl::GetWebStandardLinkColor() { return SysAllocString(standardLinkColor); }
void CZefaCtrl::SetWebStandardLinkColor(const char* text) {
    PutColor(standardLinkColor, htmlStandardLinkColor, text);
}
BSTR CZefaCtrl::GetWebActiveLinkColor() { return SysAllocString(activeLinkColor); }
void CZefaCtrl::SetWebActiveLinkColor(const char* text) {
    PutColor(activeLinkColor, htmlActiveLinkColor, text);
}
BSTR CZefaCtrl::GetWebVisitedLinkColor() { return SysAllocString(visitedLinkColor); }
void CZefaCtrl::SetWebVisitedLinkColor(const char* text) {
    PutColor(visitedLinkColor, htmlVisitedLinkColor, text);
}
BSTR CZefaCtrl::GetWebBackgroundColor() { return SysAllocString(backgroundColor); }
void CZefaCtrl::SetWebBackgroundColor(const char* text) {
    PutColor(backgroundColor, htmlBackgroundColor, text);
}

// --- file names: refused when absent or of 200 bytes or more -----------------

BSTR CZefaCtrl::GetWebBackgroundImage() { return SysAllocString(backgroundImageFile); }
void CZefaCtrl::SetWebBackgroundImage(const char* text) { PutFileName(backgroundImageFile, text); }
BSTR CZefaCtrl::GetWebBackgroundSound() { return SysAllocString(backgroundSoundFile); }
void CZefaCtrl::SetWebBackgroundSound(const char* text) { PutFileName(backgroundSoundFile, text); }
BSTR CZefaCtrl::GetWebPageHeader() { return SysAllocString(pageHeaderFile); }
void CZefaCtrl::SetWebPageHeader(const char* text) { PutFileName(pageHeaderFile, text); }
BSTR CZefaCtrl::GetWebPageFooter() { return SysAllocString(pageFooterFile); }
void CZefaCtrl::SetWebPageFooter(const char* text) { PutFileName(pageFooterFile, text); }

// --- numbers and the switch: never refused -----------------------------------

int32_t CZefaCtrl::GetWebBackgroundSoundLoop() { return backgroundSoundLoop; }
void CZefaCtrl::SetWebBackgroundSoundLoop(int32_t value) {
    backgroundSoundLoop = value;
    SetModifiedFlag(TRUE);
}
int32_t CZefaCtrl::GetWebBodyLeftMargin() { return bodyLeftMargin; }
void CZefaCtrl::SetWebBodyLeftMargin(int32_t value) {
    bodyLeftMargin = value;
    SetModifiedFlag(TRUE);
}
int32_t CZefaCtrl::GetWebBodyRightMargin() { return bodyRightMargin; }
void CZefaCtrl::SetWebBodyRightMargin(int32_t value) {
    bodyRightMargin = value;
    SetModifiedFlag(TRUE);
}
BOOL CZefaCtrl::GetUseWebStyleProperties() { return useWebStyle; }
void CZefaCtrl::SetUseWebStyleProperties(BOOL value) {
    useWebStyle = value;
    SetModifiedFlag(TRUE);
}
