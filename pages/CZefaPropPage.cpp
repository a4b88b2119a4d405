// The general page: the exchange of its ten fields, painting the swatches,
// and the palette behind each "..." button.
#include "pages/CZefaPropPage.h"

#include "control/ZefaIds.h"
#include "pages/CWebColorDialog.h"
#include "pages/HexColor.h"
#include "resources/ZefaResources.h"

namespace {

// Per swatch: its top-left pixel, its hidden edit, its button.
struct Swatch {
    CPoint origin;
    // The text of this edit is the color's source; swatchColors holds the number parsed from it.
    int32_t edit;
    int32_t button;
};
// The position in this table is the swatch number used everywhere: it indexes swatchColors, is the
// argument of SwatchOrigin and is the template argument of OnChooseColor. Reordering rows means
// reordering the message map's numbers as well.
constexpr Swatch kSwatches[CZefaPropPage::kSwatchCount] = {
    {{126, 29}, IDC_STANDARD_TEXT_COLOR, IDC_STANDARD_TEXT_BUTTON},
    {{126, 48}, IDC_ITALIC_TEXT_COLOR, IDC_ITALIC_TEXT_BUTTON},
    {{126, 68}, IDC_BOLD_TEXT_COLOR, IDC_BOLD_TEXT_BUTTON},
    {{126, 87}, IDC_UNDERLINED_TEXT_COLOR, IDC_UNDERLINED_TEXT_BUTTON},
    {{300, 29}, IDC_STANDARD_LINK_COLOR, IDC_STANDARD_LINK_BUTTON},
    {{300, 48}, IDC_ACTIVE_LINK_COLOR, IDC_ACTIVE_LINK_BUTTON},
    {{300, 68}, IDC_VISITED_LINK_COLOR, IDC_VISITED_LINK_BUTTON},
    {{245, 152}, IDC_BACKGROUND_COLOR, IDC_BACKGROUND_BUTTON},
};

// A swatch reads at most this many characters of its edit.
constexpr std::size_t kSwatchTextLimit = 9;

}  // namespace

// Each number must be the row of kSwatches that belongs to the button: the background button
// passes 7, the last row. A wrong number would recolor another swatch and write to another edit.
const MessageMapEntry CZefaPropPage::messageEntries[] = {
    MapPaint<&CZefaPropPage::OnPaint>(),
    MapClicked<&CZefaPropPage::OnChooseColor<0>>(IDC_STANDARD_TEXT_BUTTON),
    MapClicked<&CZefaPropPage::OnChooseColor<1>>(IDC_ITALIC_TEXT_BUTTON),
    MapClicked<&CZefaPropPage::OnChooseColor<2>>(IDC_BOLD_TEXT_BUTTON),
    MapClicked<&CZefaPropPage::OnChooseColor<3>>(IDC_UNDERLINED_TEXT_BUTTON),
    MapClicked<&CZefaPropPage::OnChooseColor<4>>(IDC_STANDARD_LINK_BUTTON),
    MapClicked<&CZefaPropPage::OnChooseColor<5>>(IDC_ACTIVE_LINK_BUTTON),
    MapClicked<&CZefaPropPage::OnChooseColor<6>>(IDC_VISITED_LINK_BUTTON),
    MapClicked<&CZefaPropPage::OnChooseColor<7>>(IDC_BACKGROUND_BUTTON),
};

const MessageMap CZefaPropPage::messageMap{&COlePropertyPage::messageMap, messageEntries};

CZefaPropPage::CZefaPropPageFactory CZefaPropPage::factory;

CZefaPropPage::CZefaPropPageFactory::CZefaPropPageFactory()
    : COleObjectFactory(CLSID_ZefaPropPage, &COleObjectFactory::CreateObjectAs<CZefaPropPage, IPageObject>,
                        "Zefa.ZefaPropPage.1") {}

CZefaPropPage::CZefaPropPage()
    : COlePropertyPage(generalPageTemplate, LoadResourceString(IDS_ZEFA_PPG_CAPTION)) {}

HRESULT CZefaPropPage::GetClassID(CLSID* clsid) {
    if (!clsid) return E_POINTER;
    *clsid = CLSID_ZefaPropPage;
    return S_OK;
}

// The index is not checked; callers must pass 0 to kSwatchCount - 1.
CPoint CZefaPropPage::SwatchOrigin(int32_t swatch) { return kSwatches[swatch].origin; }

// Runs for loading and for saving. Each field names its property first and its edit second, so
// that a loaded value is in the member before the edit is filled from it.
void CZefaPropPage::DoDataExchange(CDataExchange* pDX) {
    DDP_Text(pDX, IDC_STANDARD_TEXT_COLOR, standardTextColor, "WebStandardTextColor");
    DDX_Text(pDX, IDC_STANDARD_TEXT_COLOR, standardTextColor);
    DDP_Text(pDX, IDC_ITALIC_TEXT_COLOR, italicTextColor, "WebItalicTextColor");
    DDX_Text(pDX, IDC_ITALIC_TEXT_COLOR, italicTextColor);
    DDP_Text(pDX, IDC_BOLD_TEXT_COLOR, boldTextColor, "WebBoldTextColor");
    DDX_Text(pDX, IDC_BOLD_TEXT_COLOR, boldTextColor);
    DDP_Text(pDX, IDC_UNDERLINED_TEXT_COLOR, underlinedTextColor, "WebUnderlinedTextColor");
    DDX_Text(pDX, IDC_UNDERLINED_TEXT_COLOR, underlinedTextColor);
    DDP_Text(pDX, IDC_STANDARD_LINK_COLOR, standardLinkColor, "WebStandardLinkColor");
    DDX_Text(pDX, IDC_STANDARD_LINK_COLOR, standardLinkColor);
    DDP_Text(pDX, IDC_ACTIVE_LINK_COLOR, activeLinkColor, "WebActiveLinkColor");
    DDX_Text(pDX, IDC_ACTIVE_LINK_COLOR, activeLinkColor);
    DDP_Text(pDX, IDC_VISITED_LINK_COLOR, visitedLinkColor, "WebVisitedLinkColor");
    DDX_Text(pDX, IDC_VISITED_LINK_COLOR, visitedLinkColor);
    // The margins are plain text fields without a swatch, so RefreshSwatches does not read them.
    DDP_Text(pDX, IDC_LEFT_MARGIN, leftMargin, "WebBodyLeftMargin");
    DDX_Text(pDX, IDC_LEFT_MARGIN, leftMargin);
    DDP_Text(pDX, IDC_RIGHT_MARGIN, rightMargin, "WebBodyRightMargin");
    DDX_Text(pDX, IDC_RIGHT_MARGIN, rightMargin);
    DDP_Text(pDX, IDC_BACKGROUND_COLOR, backgroundColor, "WebBackgroundColor");
    DDX_Text(pDX, IDC_BACKGROUND_COLOR, backgroundColor);
    DDP_PostProcessing(pDX);
    // Must come after the edit lines above, because the swatches are parsed from the edits' text
    // and not from the members.
    RefreshSwatches();
}

bool CZefaPropPage::OnInitDialog() {
    COlePropertyPage::OnInitDialog();
    // True leaves the choice of the initial focus to the system.
    return true;
}

void CZefaPropPage::RefreshSwatches() {
    for (int32_t i = 0; i < kSwatchCount; ++i) {
        std::string text;
        GetDlgItemText(kSwatches[i].edit, text);
        // The limit cuts longer texts before conversion: "0x0cc00000" has ten characters, so only
        // "0x0cc0000" is read and the swatch becomes 0xcc0000.
        swatchColors[i] = HexPrefixToColor(text.c_str(), kSwatchTextLimit);
    }
}

void CZefaPropPage::PaintSwatch(CDC& dc, int32_t swatch) {
    const CPoint o = kSwatches[swatch].origin;
    // The right and bottom bounds are exclusive: swatch 0 at (126, 29) covers x 126 to 161 and y
    // 29 to 40, which ends above swatch 1 at y 48.
    for (int32_t x = o.x; x < o.x + kSwatchWidth; ++x)
        for (int32_t y = o.y; y < o.y + kSwatchHeight; ++y) dc.SetPixel(x, y, swatchColors[swatch]);
}

void CZefaPropPage::OnPaint() {
    CPaintDC dc(this);
    for (int32_t i = 0; i < kSwatchCount; ++i) PaintSwatch(dc, i);
}

void CZefaPropPage::ChooseColor(int32_t swatch) {
    CWebColorDialog palette(nullptr);
    // A color outside the palette is still passed on exactly; the dialog then just outlines cell
    // 0.
    palette.SetInitialColor(swatchColors[swatch]);
    palette.DoModal();
    // Stored before painting, because PaintSwatch takes its color from this array, as do later
    // repaints.
    swatchColors[swatch] = palette.GetResult();
    // Paints at once instead of waiting for a paint message. The device context is borrowed and
    // has to be released after use.
    CDC* dc = GetDC();
    PaintSwatch(*dc, swatch);
    ReleaseDC(dc);
    // The edit must get the new text too, since the next exchange saves the edit and parses the
    // swatch from it again. The form without "0x" reads back the same: "cc0000" gives 0xcc0000.
    SetDlgItemText(kSwatches[swatch].edit, ColorToShortHex(swatchColors[swatch]).c_str());
    SetModifiedFlag(true);
}
