// CZefaPropPage: the general property page ("General", template 100): the
// eight style colors as painted swatches, each with a "..." button that
// opens the web-safe color palette, and the two body margins.  The color
// texts travel to and from the control's properties in hidden edits; the
// swatches follow those edits after every exchange.
#pragma once

#include <cstdint>

#include "platform/automation/Guid.h"
#include "platform/framework/COleObjectFactory.h"
#include "platform/framework/COlePropertyPage.h"
#include "platform/windowing/CRect.h"

class CZefaPropPage : public COlePropertyPage {
public:
    CZefaPropPage();

    class CZefaPropPageFactory : public COleObjectFactory {
    public:
        CZefaPropPageFactory();
    };
    static CZefaPropPageFactory factory;

    HRESULT GetClassID(CLSID* clsid);

    // A swatch is this many pixels, its top-left corner at SwatchOrigin.
    static constexpr int32_t kSwatchWidth = 36;
    static constexpr int32_t kSwatchHeight = 12;
    static constexpr int32_t kSwatchCount = 8;
    // Swatches in the order standard, italic, bold, underlined text,
    // standard, active, visited link, background.
    static CPoint SwatchOrigin(int32_t swatch);
    uint32_t GetSwatchColor(int32_t swatch) const { return swatchColors[swatch]; }

    static const MessageMap messageMap;
    const MessageMap* GetMessageMap() const override { return &messageMap; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    void OnPaint();
    template <int32_t Swatch>
    void OnChooseColor() {
        ChooseColor(Swatch);
    }

private:
    static const MessageMapEntry messageEntries[];

    // The swatch colors from the hidden edits.
    void RefreshSwatches();
    void PaintSwatch(CDC& dc, int32_t swatch);
    // A "..." button: the palette on the swatch's color, its result painted,
    // stored and written short into the hidden edit; the page modified.
    void ChooseColor(int32_t swatch);

    CString standardTextColor;
    CString italicTextColor;
    CString boldTextColor;
    CString underlinedTextColor;
    CString standardLinkColor;
    CString activeLinkColor;
    CString visitedLinkColor;
    CString leftMargin;
    CString rightMargin;
    CString backgroundColor;
    uint32_t swatchColors[kSwatchCount] = {};
};
