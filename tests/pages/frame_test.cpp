// The property frame on the control: the page list, the pages made through
// their factories, tabs, Apply, several controls, and the pages destroyed.
#include <gtest/gtest.h>

#include "control/CZefaCtrl.h"
#include "platform/framework/CModuleState.h"
#include "resources/ZefaResources.h"
#include "tests/pages/PageTestSupport.h"

namespace {

using Frame = PageTest;

TEST_F(Frame, TheControlListsThreePagesGeneralFirst) {
    IPropertyPageList* list = nullptr;
    ASSERT_EQ(control->QueryInterface(IID_IPropertyPageList, reinterpret_cast<void**>(&list)), S_OK);
    const CLSID* pages = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(list->GetPages(&pages, &count), S_OK);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(pages[0], CLSID_ZefaPropPage);
    EXPECT_EQ(pages[1], CLSID_PropPage2);
    EXPECT_EQ(pages[2], CLSID_PropPage3);
    // The test compares addresses and frees neither pointer, so the array must stay the list's own
    // and not be a fresh copy for each call.
    const CLSID* again = nullptr;
    list->GetPages(&again, &count);
    EXPECT_EQ(again, pages) << "built once and reused";
    list->Release();
}

TEST_F(Frame, ShowsTabsAndButtonsActivatesPagesWhenShownAndDestroysThemOnClose) {
    // SetUp has already made the control, so the difference of three seen during the run comes
    // from the pages alone.
    const int32_t objectsBefore = CModuleState::LiveObjects();
    int32_t result = RunFrame([&](CModalSession& s) {
        CWnd& w = s.ModalWindow();
        EXPECT_EQ(CModuleState::LiveObjects(), objectsBefore + 3)
            << "three pages made through their factories";
        EXPECT_STREQ(w.GetWindowTextPtr(), "Zefa Control Properties");
        CWnd* tabs = w.GetDlgItem(kPropertyFrameTabsId);
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->GetTabCount(), 3);
        EXPECT_STREQ(tabs->GetTabText(0), "General");
        EXPECT_STREQ(tabs->GetTabText(1), "Links");
        EXPECT_STREQ(tabs->GetTabText(2), "Includes");
        EXPECT_EQ(tabs->GetCurSel(), 0);
        EXPECT_EQ(w.GetDlgItem(IDOK)->GetKind(), WindowKind::DefaultButton);
        EXPECT_EQ(w.GetDlgItem(IDCANCEL)->GetKind(), WindowKind::PushButton);
        EXPECT_FALSE(w.GetDlgItem(kApplyButtonId)->IsWindowEnabled());
        // A scripted action answers with the reason it was refused, or with an empty string when
        // it was carried out.
        EXPECT_EQ(ScriptCommand(s, kApplyButtonId), "Apply is disabled: no page is modified");
        int32_t pages = 0;
        for (int32_t i = 0; i < w.GetChildCount(); ++i) pages += w.GetChild(i)->GetKind() == WindowKind::Page;
        EXPECT_EQ(pages, 1) << "only the page shown is activated";
        // Scripted tab numbers start at 1 while the tab control's own indexes start at 0, so
        // choosing tab 3 makes the selection 2.
        EXPECT_EQ(ScriptChooseTab(w, 4), "there is no tab 4 (tabs 1 to 3)");
        ASSERT_EQ(ScriptChooseTab(w, 3), "");
        EXPECT_EQ(tabs->GetCurSel(), 2);
        EXPECT_EQ(ScriptClick(w, IDC_BROWSE_HEADER), "") << "items are the shown page's";
        // This button is on the General page, so the refusal shows that the lookup has followed
        // the tab change.
        EXPECT_EQ(ScriptClick(w, IDC_STANDARD_TEXT_BUTTON), "no button 201 in the page \"Includes\"");
        s.ModalCommand(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(CModuleState::LiveObjects(), objectsBefore) << "the pages are gone";
}

TEST_F(Frame, CancelWritesNothingAndOkAppliesToEverySelectedControl) {
    // TearDown releases only the fixture's control; this one belongs to the test, which releases
    // it at the end.
    IDispatch* second = NewControl();
    Put(second, "WebPageHeader", VariantFromText("second.htmf"));
    // TakeModified clears the flag it reads, so the checks after each run see what the frame wrote
    // and not what Put did.
    TakeModified(second);
    TakeModified(control);

    front().Queue([](CModalSession& s) {
        EXPECT_EQ(ScriptType(s.ModalWindow(), IDC_RIGHT_MARGIN, "9"), "");
        s.ModalCommand(IDCANCEL);
    });
    // RunFrame passes a single control, so a frame on two is built by hand, with its script queued
    // before DoModal.
    IUnknown* objects[] = {control, second};
    CPropertyFrame cancelled("Zefa Control Properties", {objects[0], objects[1]}, classes);
    ASSERT_EQ(cancelled.DoModal(), S_OK);
    EXPECT_EQ(Get(control, "WebBodyRightMargin"), "-1");
    EXPECT_FALSE(TakeModified(control));

    // The cancelled run used up its script, so the second frame needs one of its own.
    front().Queue([](CModalSession& s) {
        EXPECT_EQ(ScriptType(s.ModalWindow(), IDC_RIGHT_MARGIN, "9"), "");
        s.ModalCommand(IDOK);
    });
    CPropertyFrame frame("Zefa Control Properties", {objects[0], objects[1]}, classes);
    int32_t result = 0;
    ASSERT_EQ(frame.DoModal(&result), S_OK);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Get(control, "WebBodyRightMargin"), "9");
    EXPECT_EQ(Get(second, "WebBodyRightMargin"), "9");
    EXPECT_EQ(Get(second, "WebPageHeader"), "second.htmf") << "what was not changed stays each control's own";
    EXPECT_TRUE(TakeModified(control));
    EXPECT_TRUE(TakeModified(second));
    second->Release();
}

// A site that shows the frame here, as a host does.
struct TestSite : CControlSite {
    using CControlSite::CControlSite;
    int frames = 0;
    // The name arrives without the last word of the caption: "Zefa Control" here is shown as "Zefa
    // Control Properties". The base class does the showing; this override only counts and checks.
    HRESULT ShowPropertyFrame(const char* name, IUnknown* const* objects, uint32_t count) override {
        ++frames;
        EXPECT_STREQ(name, "Zefa Control");
        return CControlSite::ShowPropertyFrame(name, objects, count);
    }
};

TEST_F(Frame, ThePropertiesVerbAsksTheSiteForTheFrame) {
    ISitedObject* sited = nullptr;
    ASSERT_EQ(control->QueryInterface(IID_ISitedObject, reinterpret_cast<void**>(&sited)), S_OK);
    // Both refusals come before any script is queued, as neither call opens a frame that would
    // take one.
    EXPECT_EQ(sited->DoVerb(OLEIVERB_PROPERTIES), E_UNEXPECTED) << "no site, no frame";
    EXPECT_EQ(sited->DoVerb(OLEIVERB_PRIMARY), E_NOTIMPL);
    // The site gets the same front end that the script is queued on, so the frame it shows is
    // driven by that script.
    TestSite site(&front(), classes);
    sited->SetSite(&site);
    front().Queue([](CModalSession& s) {
        EXPECT_STREQ(s.ModalWindow().GetWindowTextPtr(), "Zefa Control Properties");
        s.ModalCommand(IDOK);
    });
    EXPECT_EQ(sited->DoVerb(OLEIVERB_PROPERTIES), S_OK);
    EXPECT_EQ(site.frames, 1);
    // The site is a local while the control lives until TearDown, so the control must let go of it
    // before the test returns.
    sited->SetSite(nullptr);
    sited->Release();
}

}  // namespace
