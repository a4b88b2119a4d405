// The control base: interfaces a container uses, the modified flag, the
// reset, drawing through IPixelView, the About box through the front end;
// CString.
#include <gtest/gtest.h>

#include <string>

#include "platform/framework/CString.h"
#include "tests/platform/framework/TestControl.h"

namespace {

// Calls a member by name as a host does.
HRESULT CallByName(IDispatch* d, const char* name, uint16_t flags, VARIANT* arg, VARIANT* result) {
    DISPID id = 0;
    HRESULT hr = d->GetIDsOfNames(&name, 1, &id);
    if (FAILED(hr)) return hr;
    // A property put carries its value as an argument named DISPID_PROPERTYPUT, so both the name
    // pointer and the count of named arguments are set for it. A call without an argument, such as
    // a get or a plain method, leaves them null and 0.
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{arg, arg && (flags & DISPATCH_PROPERTYPUT) ? &put : nullptr, arg ? 1u : 0u,
                      arg && (flags & DISPATCH_PROPERTYPUT) ? 1u : 0u};
    return d->Invoke(id, flags, &params, result, nullptr);
}

// The text is copied out before VariantClear releases the variant's string. A result of another
// type, or a null string, comes back as a marker that no test expects, so the comparison fails
// with a readable message.
std::string GetText(IDispatch* d, const char* name) {
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(CallByName(d, name, DISPATCH_PROPERTYGET, nullptr, &v), S_OK);
    std::string text = v.vt == VT_BSTR && v.bstrVal ? v.bstrVal : "<not a text>";
    VariantClear(&v);
    return text;
}

}  // namespace

// The count starts at 1 from new, and the three successful queries raise it to 4. The releases at
// the end therefore report 3, 2, 1 and 0, whichever interface pointer they go through.
TEST(OleControl, ContainersReachItThroughInterfacesOnly) {
    auto* control = new CTestCtrl;
    // This conversion adds no reference; the pointer stands for the one that new gave, and the
    // last Release below uses it up.
    IUnknown* unknown = static_cast<IDispatch*>(control);
    IDispatch* dispatch = nullptr;
    IPersistStoredState* persist = nullptr;
    IPixelView* view = nullptr;
    ASSERT_EQ(unknown->QueryInterface(IID_DTestCtrl, reinterpret_cast<void**>(&dispatch)), S_OK);
    ASSERT_EQ(unknown->QueryInterface(IID_IPersistStoredState, reinterpret_cast<void**>(&persist)), S_OK);
    // Asked through the second interface rather than the first: from one interface of the object
    // the others must be reachable.
    ASSERT_EQ(persist->QueryInterface(IID_IPixelView, reinterpret_cast<void**>(&view)), S_OK);
    void* none = nullptr;
    // The event interface is one the control calls, not one it implements. It names it through
    // GetEventsIID but refuses a query for it.
    EXPECT_EQ(unknown->QueryInterface(IID_DTestCtrlEvents, &none), E_NOINTERFACE);
    EXPECT_TRUE(control->GetEventsIID() == IID_DTestCtrlEvents);
    // One count for every interface.
    EXPECT_EQ(view->Release(), 3u);
    EXPECT_EQ(persist->Release(), 2u);
    EXPECT_EQ(dispatch->Release(), 1u);
    EXPECT_EQ(unknown->Release(), 0u);
}

TEST(OleControl, ResetGivesEveryValueItsDefaultAndMarksModified) {
    auto* control = new CTestCtrl;
    EXPECT_FALSE(control->IsModified());
    // S_FALSE means unmodified and S_OK means modified. Both are success codes, so a SUCCEEDED
    // test could not tell them apart.
    EXPECT_EQ(control->IsDirty(), S_FALSE);
    // The values must differ from the defaults before the reset; otherwise the checks after
    // InitNew would pass even if it did nothing.
    control->margin = 7;
    control->enabled = TRUE;
    control->SetControlSize(1, 2);
    ASSERT_EQ(control->InitNew(), S_OK);
    EXPECT_STREQ(control->color, "0x000000");
    EXPECT_EQ(control->margin, -1);
    EXPECT_EQ(control->enabled, FALSE);
    EXPECT_EQ(control->note, "");
    EXPECT_EQ(control->GetLoadedVersion(), kTestCtrlVersion);
    int32_t cx = 0, cy = 0;
    control->GetControlSize(&cx, &cy);
    EXPECT_EQ(cx, kDefaultExtentX);
    EXPECT_EQ(cy, kDefaultExtentY);
    EXPECT_EQ(control->IsDirty(), S_OK);
    EXPECT_EQ(control->ClearDirty(), S_OK);
    EXPECT_FALSE(control->IsModified());
    control->Release();
}

TEST(OleControl, PropertyWritesMarkModifiedAlsoWhenRefused) {
    auto* control = new CTestCtrl;
    control->InitNew();
    // InitNew itself marks the control modified, so the flag is cleared to let the later check
    // depend on the property write alone.
    control->ClearDirty();
    // Ten characters, one more than the longest value accepted here. The call still reports S_OK,
    // the old colour stays, and the modified flag is set.
    VARIANT tooLong = VariantFromText("0x12345678");
    ASSERT_EQ(CallByName(control, "color", DISPATCH_PROPERTYPUT, &tooLong, nullptr), S_OK);
    VariantClear(&tooLong);
    EXPECT_EQ(GetText(control, "Color"), "0x000000");
    EXPECT_TRUE(control->IsModified());
    control->ClearDirty();
    // Nine characters are accepted. The spellings color, COLOR and Color reach the same property,
    // since names are looked up without regard to case.
    VARIANT nine = VariantFromText("0x1234567");
    ASSERT_EQ(CallByName(control, "COLOR", DISPATCH_PROPERTYPUT, &nine, nullptr), S_OK);
    VariantClear(&nine);
    EXPECT_EQ(GetText(control, "Color"), "0x1234567");
    EXPECT_TRUE(control->IsModified());
    control->Release();
}

TEST(OleControl, DrawsItsPictureByPixels) {
    // Bounds inside a larger surface: the picture stays inside them.
    CPixelSurface surface(30, 20, RGB(255, 0, 0));
    auto* control = new CTestCtrl;
    IPixelView* view = nullptr;
    ASSERT_EQ(control->QueryInterface(IID_IPixelView, reinterpret_cast<void**>(&view)), S_OK);
    // Right and bottom are exclusive, so the picture covers x 5 to 24 and y 5 to 14 of the
    // surface.
    const CRect b(5, 5, 25, 15);  // 20 x 10
    ASSERT_EQ(view->Draw(&surface, b), S_OK);
    const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0), red = RGB(255, 0, 0);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 30; ++x) {
            if (!b.PtInRect(POINT{x, y})) {
                ASSERT_EQ(surface.Pixel(x, y), red) << x << "," << y;
            }
        }
    // Takes picture coordinates, so (0, 0) is surface pixel (5, 5) and the middle lines lie at x =
    // 20 / 2 = 10 and y = 10 / 2 = 5.
    auto at = [&](int x, int y) { return surface.Pixel(b.left + x, b.top + y); };
    // Left edge, middle lines and the diagonals' pixels next to their ends.
    for (int y = 0; y < 10; ++y) {
        EXPECT_EQ(at(0, y), white) << "left edge " << y;
        EXPECT_EQ(at(10, y), white) << "vertical middle " << y;
    }
    for (int x = 0; x < 20; ++x) EXPECT_EQ(at(x, 5), white) << "horizontal middle " << x;
    EXPECT_EQ(at(19, 9), white);  // last step of (left, top) to (right, bottom)
    EXPECT_EQ(at(19, 1), white);  // last step of (left, bottom) to (right, top)
    EXPECT_EQ(at(2, 1), white);
    EXPECT_EQ(at(2, 9), white);
    EXPECT_EQ(at(19, 0), black);  // the end point (right, top) itself is not drawn
    // The rising diagonal runs from (0, 10) to (20, 0). At x = 3 its height is 10 - 1.5 = 8.5,
    // which is drawn at 9, so the pixel at 8 stays black.
    EXPECT_EQ(at(3, 8), black);
    EXPECT_EQ(at(15, 4), black);
    view->Release();
    control->Release();
}

// A pen of a colour the picture does not use is selected first. Afterwards it must be selected
// again, and no red pixel may show that the control drew with it.
TEST(OleControl, OnDrawRestoresThePreviousPen) {
    CPixelSurface surface(8, 8);
    CDC dc(&surface);
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    dc.SelectObject(&red);
    auto* control = new CTestCtrl;
    control->OnDraw(&dc, CRect(0, 0, 8, 8), CRect(0, 0, 8, 8));
    EXPECT_EQ(dc.GetCurrentPen(), &red);
    EXPECT_EQ(surface.Count(RGB(255, 0, 0)), 0);
    control->Release();
}

TEST(Dialog, AboutBoxRunsModallyThroughTheHeadlessFrontEnd) {
    CHeadlessFrontEnd& front = GetHeadlessFrontEnd();
    // The front end is shared by the tests of this program, so its record of runs is emptied
    // before use and again at the end.
    front.ClearRuns();
    auto* control = new CTestCtrl;
    VARIANT result;
    ASSERT_EQ(CallByName(control, "aboutbox", DISPATCH_METHOD, nullptr, &result), S_OK);
    EXPECT_EQ(control->aboutResult, IDOK);
    ASSERT_EQ(front.Runs().size(), 1u);
    EXPECT_EQ(front.Runs()[0].templateId, 9001);
    EXPECT_EQ(front.Runs()[0].caption, "About Test");

    // With nothing queued the box ended with IDOK above; a queued command takes the place of that
    // default for the next run.
    front.QueueCommand(IDCANCEL);
    control->AboutBox();
    EXPECT_EQ(control->aboutResult, IDCANCEL);
    control->Release();
    front.ClearRuns();
}

namespace {

class CCountingDialog : public CDialog {
public:
    using CDialog::CDialog;
    int inits = 0;
    bool allowOk = true;

protected:
    bool OnInitDialog() override {
        ++inits;
        return true;
    }
    // Leaving out the base call keeps the dialog open, because it is CDialog::OnOK that ends it
    // with IDOK.
    void OnOK() override {
        if (allowOk) CDialog::OnOK();
    }
    // Ids other than 77 must go on to the base class, or the ordinary buttons would stop working.
    void OnCommand(int32_t id) override {
        if (id == 77)
            EndDialog(77);
        else
            CDialog::OnCommand(id);
    }
};

}  // namespace

TEST(Dialog, FindsItsTemplateByNumberAndEndsWithTheClosingButton) {
    EXPECT_EQ(CDialog(9001).DoModal(), -1) << "no template registered under 9001 yet";
    // Must stay below the first DoModal, which relies on 9001 having no template and gets -1.
    DialogTemplateRegistration registration(kTestAbout);
    CCountingDialog dialog(9001);
    ASSERT_EQ(dialog.GetTemplate(), &kTestAbout);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.inits, 1);

    // The queued function acts on the next modal run and sends it command 77. The same dialog
    // object is run again, and OnInitDialog is called once per run.
    GetHeadlessFrontEnd().Queue([](CModalSession& s) { s.ModalCommand(77); });
    EXPECT_EQ(dialog.DoModal(), 77);
    EXPECT_EQ(dialog.inits, 2);

    dialog.allowOk = false;
    // With OK refused and nothing queued, the run still comes to an end, this time through
    // IDCANCEL.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    GetHeadlessFrontEnd().ClearRuns();
}

TEST(CStringTest, HoldsBytesAndHandsThemToHosts) {
    CString fromNull(static_cast<const char*>(nullptr));
    EXPECT_TRUE(fromNull.IsEmpty());
    EXPECT_STREQ(fromNull, "");

    CString s("ab\"c");
    // The caller owns the returned string and must free it with SysFreeString. The byte length
    // leaves out the terminator: a, b, the quote and c make 4.
    BSTR b = s.AllocSysString();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SysStringByteLen(b), 4u);
    EXPECT_STREQ(b, "ab\"c");
    SysFreeString(b);

    BSTR empty = CString().AllocSysString();
    ASSERT_NE(empty, nullptr) << "an empty text is a string, not an absent one";
    EXPECT_EQ(SysStringByteLen(empty), 0u);
    SysFreeString(empty);

    CString buffer;
    char* p = buffer.GetBuffer(200);
    std::strcpy(p, "short");
    // ReleaseBuffer measures the text up to its first NUL, so the length becomes 5 and not the 200
    // bytes asked for.
    buffer.ReleaseBuffer();
    EXPECT_EQ(buffer.GetLength(), 5);
    EXPECT_EQ(buffer, "short");

    CString f;
    f.Format("%06X|%d", 0xCC, -1);
    EXPECT_EQ(f, "0000CC|-1");
    EXPECT_EQ(CString("WebColor").CompareNoCase("webcolor"), 0);
    EXPECT_NE(CString("WebColor").Compare("webcolor"), 0);
    s += "!";
    s += CString("?");
    EXPECT_EQ(s, "ab\"c!?");
}
