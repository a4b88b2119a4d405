// DialogTemplate: dialogs described as constant data: caption, size and
// position in dialog units, font, style, and the child items with their
// window class, text, identifier, place and style.
//
// A module makes its templates findable by number with a static
// DialogTemplateRegistration; a dialog can also be built on a template
// directly.
#pragma once

#include <cstdint>
#include <span>

// Window and item styles.  The values are this layer's own.
inline constexpr uint32_t WS_POPUP = 0x00000001;
inline constexpr uint32_t WS_CHILD = 0x00000002;
inline constexpr uint32_t WS_VISIBLE = 0x00000004;
inline constexpr uint32_t WS_CAPTION = 0x00000008;
inline constexpr uint32_t WS_SYSMENU = 0x00000010;
inline constexpr uint32_t WS_BORDER = 0x00000020;
inline constexpr uint32_t WS_DISABLED = 0x00000040;
inline constexpr uint32_t WS_GROUP = 0x00000080;
inline constexpr uint32_t WS_TABSTOP = 0x00000100;
inline constexpr uint32_t DS_MODALFRAME = 0x00001000;
inline constexpr uint32_t DS_SETFONT = 0x00002000;
// Item styles, meaningful with their window class.
inline constexpr uint32_t BS_PUSHBUTTON = 0x00010000;
inline constexpr uint32_t BS_DEFPUSHBUTTON = 0x00020000;
inline constexpr uint32_t BS_GROUPBOX = 0x00040000;
inline constexpr uint32_t SS_LEFT = 0x00100000;
inline constexpr uint32_t SS_ICON = 0x00200000;
inline constexpr uint32_t SS_OWNERDRAW = 0x00400000;
inline constexpr uint32_t ES_AUTOHSCROLL = 0x01000000;
inline constexpr uint32_t ES_NUMBER = 0x02000000;

// Window classes of items.  A number, not a name: a template's items are
// then data without addresses to relocate when the module loads
// (bench/kovo/measure.sh: load_kovo).
enum class ItemClass : uint8_t { Button, Edit, Static };
inline constexpr ItemClass WC_BUTTON = ItemClass::Button;
inline constexpr ItemClass WC_EDIT = ItemClass::Edit;
inline constexpr ItemClass WC_STATIC = ItemClass::Static;

// Identifiers of the standard buttons, and of items nobody addresses.
inline constexpr int32_t IDOK = 1;
inline constexpr int32_t IDCANCEL = 2;
inline constexpr int32_t IDC_STATIC = -1;

struct DialogItem {
    ItemClass windowClass;  // WC_BUTTON, WC_EDIT, WC_STATIC
    const char* text;       // caption or initial text; null for none
    int32_t id;
    int16_t x, y, cx, cy;  // dialog units
    uint32_t style;
    int32_t resource;  // icon or picture number for an SS_ICON item, else 0
};

struct DialogTemplate {
    int32_t id;  // resource number, 0 when it has none
    const char* caption;
    int16_t x, y, cx, cy;  // dialog units
    const char* fontName;
    int16_t fontSize;  // points
    uint32_t style;
    std::span<const DialogItem> items;

    // The first item with that identifier, or null.
    const DialogItem* FindItem(int32_t itemId) const;
};

// Makes a template findable by its number for as long as the object lives;
// meant as a static object of the module that owns the template.
class DialogTemplateRegistration {
public:
    explicit DialogTemplateRegistration(const DialogTemplate& dialog);
    ~DialogTemplateRegistration();
    DialogTemplateRegistration(const DialogTemplateRegistration&) = delete;
    DialogTemplateRegistration& operator=(const DialogTemplateRegistration&) = delete;

    // The most recently registered template with that number, or null.
    static const DialogTemplate* Find(int32_t id);

private:
    const DialogTemplate* dialog_;
    DialogTemplateRegistration* next_;
};
