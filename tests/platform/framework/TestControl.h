// CTestCtrl: a small control on the framework, shaped like a real one: a
// color text refused at 10 bytes or more, a number, a switch and a free
// text, each put handler marking the control modified; an exchange that
// hands every loaded value to its put handler; a picture of lines on black.
#pragma once

#include <cstring>

#include "platform/automation/DispatchTable.h"
#include "platform/framework/CDialog.h"
#include "platform/framework/COleControl.h"

// The identifiers are inline constants, so several test programs and source files can include this
// header without duplicate definitions.
inline constexpr IID IID_DTestCtrl = Guid("{6B4D2F11-1111-4111-8111-000000000001}");
inline constexpr IID IID_DTestCtrlEvents = Guid("{6B4D2F11-1111-4111-8111-000000000002}");
inline constexpr CLSID CLSID_TestCtrl = Guid("{6B4D2F11-1111-4111-8111-000000000003}");
// The major version is in the high word and the minor in the low one, so this is 1.0. A form file
// shows it as the integer 65536.
inline constexpr uint32_t kTestCtrlVersion = 0x00010000;

inline constexpr DialogItem kTestAboutItems[] = {
    {WC_STATIC, "Test Control", IDC_STATIC, 40, 10, 119, 8, WS_CHILD | WS_VISIBLE | SS_LEFT, 0},
    {WC_BUTTON, "OK", IDOK, 201, 7, 50, 14, WS_CHILD | WS_VISIBLE | WS_GROUP | BS_DEFPUSHBUTTON, 0},
};
inline constexpr DialogTemplate kTestAbout{9001,
                                           "About Test",
                                           0,
                                           0,
                                           260,
                                           55,
                                           "MS Sans Serif",
                                           8,
                                           WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                           kTestAboutItems};

// Automation calls and the property exchange both change the fields through the put handlers, so a
// rule such as the length limit on the color holds on either path.
class CTestCtrl : public COleControl {
public:
    CTestCtrl() { InitializeIIDs(&IID_DTestCtrl, &IID_DTestCtrlEvents); }

    // The longest accepted text is 9 characters plus the null. These starting values differ from
    // the exchange defaults ("" against "0x000000", 0 against -1), so a test can tell an untouched
    // control from one that took its defaults.
    char color[11] = "";
    int32_t margin = 0;
    BOOL enabled = FALSE;
    CString note;
    int aboutResult = 0;

    // Each call allocates a new string, which the caller has to free.
    BSTR GetColor() { return SysAllocString(color); }
    void SetColor(const char* text) {
        // "0x3300ff" has 8 characters and is copied; "0x12345678" has 10 and is refused, as is
        // null. A refusal leaves the old color and reports nothing, yet the control is still
        // marked modified.
        if (text && std::strlen(text) < 10) std::strcpy(color, text);
        SetModifiedFlag();
    }
    int32_t GetMargin() { return margin; }
    void SetMargin(int32_t value) {
        margin = value;
        SetModifiedFlag();
    }
    BOOL GetEnabled() { return enabled; }
    void SetEnabled(BOOL value) {
        enabled = value;
        SetModifiedFlag();
    }
    BSTR GetNote() { return note.AllocSysString(); }
    void SetNote(const char* text) {
        if (text) note = text;
        SetModifiedFlag();
    }
    void AboutBox() {
        CDialog about(kTestAbout);
        // DoModal returns when the dialog is closed. Its result is kept because the method itself
        // returns nothing to an Automation caller.
        aboutResult = about.DoModal();
    }

    void DoPropExchange(CPropExchange* px) override {
        // The version goes first and the base class's values second. This order is also the order
        // of a saved state: _Version, _ExtentX, _ExtentY, then the control's own values.
        ExchangeVersion(px, kTestCtrlVersion);
        COleControl::DoPropExchange(px);
        // The exchange works on a local copy: when saving it supplies the value, when loading it
        // receives the stored value or the default. Exchanging the field directly would bypass the
        // put handler and its length limit.
        CString c = color;
        PX_String(px, "Color", c, "0x000000");
        if (px->IsLoading()) SetColor(c);
        int32_t m = margin;
        PX_Long(px, "Margin", m, -1);
        if (px->IsLoading()) SetMargin(m);
        BOOL e = enabled;
        PX_Bool(px, "Enabled", e, FALSE);
        if (px->IsLoading()) SetEnabled(e);
        CString n = note;
        PX_String(px, "Note", n, "");
        if (px->IsLoading()) SetNote(n);
        // This runs when saving too, so a control is modified after Save even if it was not
        // before.
        SetModifiedFlag();
    }

    // Black, then white diagonals, the left edge and the middle lines.
    void OnDraw(CDC* dc, const CRect& b, const CRect&) override {
        // Half the width is added to the left edge, so the middle is right for bounds that do not
        // start at 0: from 10 to 110 it is 60.
        int32_t midX = b.left + (b.right - b.left) / 2, midY = b.top + (b.bottom - b.top) / 2;
        dc->FillRect(b, GetStockBrush(BLACK_BRUSH));
        CGdiObject* old = dc->SelectStockObject(WHITE_PEN);
        dc->MoveTo(b.left, b.top);
        dc->LineTo(b.right, b.bottom);
        dc->MoveTo(b.left, b.top);
        dc->LineTo(b.left, b.bottom);
        dc->MoveTo(b.left, midY);
        dc->LineTo(b.right, midY);
        dc->MoveTo(b.left, b.bottom);
        dc->LineTo(b.right, b.top);
        dc->MoveTo(midX, b.top);
        dc->LineTo(midX, b.bottom);
        // The previous pen goes back, so the caller's device context does not stay on the white
        // one.
        dc->SelectObject(old);
    }

    // The numbers are the dispatch identifiers callers get for the names; the factory test expects
    // 2 for Margin.
    static constexpr MemberSpec kSpec[] = {
        DispProperty<&CTestCtrl::GetColor, &CTestCtrl::SetColor>(1, "Color", VT_BSTR),
        DispProperty<&CTestCtrl::GetMargin, &CTestCtrl::SetMargin>(2, "Margin", VT_I4),
        DispProperty<&CTestCtrl::GetEnabled, &CTestCtrl::SetEnabled>(3, "Enabled", VT_BOOL),
        DispProperty<&CTestCtrl::GetNote, &CTestCtrl::SetNote>(4, "Note", VT_BSTR),
        DispMethod<&CTestCtrl::AboutBox>(DISPID_ABOUTBOX, "AboutBox", VT_VOID),
    };
    static constexpr auto& kMembers = MemberTable<kSpec>::members;
    const TypeDesc& GetDispatchDesc() const override;
    HRESULT GetClassID(CLSID* clsid) override {
        if (!clsid) return E_POINTER;
        *clsid = CLSID_TestCtrl;
        return S_OK;
    }
};

// Defined after the class because it needs the finished member table and its Invoke. For the same
// reason GetDispatchDesc is only declared in the class and defined below.
inline constexpr TypeDesc kDTestCtrl{TypeKind::Dispatch,
                                     "_DTestCtrl",
                                     IID_DTestCtrl,
                                     "Test control",
                                     TYPEFLAG_HIDDEN,
                                     CTestCtrl::kMembers,
                                     {},
                                     nullptr,
                                     &MemberTable<CTestCtrl::kSpec>::Invoke};
inline const TypeDesc& CTestCtrl::GetDispatchDesc() const { return kDTestCtrl; }
