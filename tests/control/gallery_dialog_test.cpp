// The gallery's file dialogs, answered and cancelled through the headless
// front end of this process (the module's own objects are linked in, so the
// control runs its dialogs on the front end the test scripts), and the
// gallery exchange without a file name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "control/CZefaApp.h"
#include "control/CZefaCtrl.h"
#include "control/MyPropExchange.h"
#include "platform/forms/CDispatchDriver.h"
#include "platform/windowing/CFrontEnd.h"
#include "tests/support/ZefaTestHost.h"

namespace {

namespace fs = std::filesystem;

// The filter is a list of description and pattern pairs, split by single bars and ended by a
// double one; here there is one pair.
constexpr const char* kFilter = "WebStyle Gallery Initialization Files (*.ini)|*.ini||";

// Runs each test on a control created in this process, with an empty directory of its own. A test
// queues the answer to a dialog, calls the member that opens it and then inspects the recorded
// run; the queue has to be filled before the call, because the dialog is answered while the member
// runs.
class GalleryDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        dir = TestDirectory(std::string("gallery-dialogs/") +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Files left by an earlier run would upset the checks that the directory is empty or that
        // a file does not exist.
        for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
        // The front end is one object shared by the tests of this process, so answers and runs
        // left over from another test would otherwise count in this one.
        front.ClearQueue();
        front.ClearRuns();
        control = new CZefaCtrl;
        control->InitNew();
        driver = new CDispatchDriver(control);
    }
    void TearDown() override {
        // The driver was built on the control, so it goes first and the control's reference is
        // given up after it.
        delete driver;
        control->Release();
    }
    // Calls a member without arguments. A failed call is recorded as a test failure and a result
    // that is not a boolean reads as false, so a false answer alone does not prove that the member
    // said False.
    bool CallBool(const char* member) {
        VARIANT result;
        VariantInit(&result);
        EXPECT_EQ(driver->Call(member, nullptr, 0, &result), S_OK);
        return result.vt == VT_BOOL && result.boolVal != 0;
    }
    std::string GetText(const char* member) {
        VARIANT result;
        VariantInit(&result);
        EXPECT_EQ(driver->Get(member, &result), S_OK);
        // Copies by byte length, so a null string gives an empty text and embedded zero bytes
        // survive. The copy is made before VariantClear frees the string.
        std::string text(result.bstrVal ? result.bstrVal : "", SysStringByteLen(result.bstrVal));
        VariantClear(&result);
        return text;
    }
    void PutInt(const char* member, int32_t value) {
        EXPECT_EQ(driver->Put(member, VariantFromI4(value)), S_OK);
    }
    // Reads lVal without looking at the variant's type, so it suits only members that answer a
    // 32-bit integer.
    int32_t GetInt(const char* member) {
        VARIANT result;
        VariantInit(&result);
        EXPECT_EQ(driver->Get(member, &result), S_OK);
        return result.lVal;
    }
    // The one file dialog run since the last call.
    CHeadlessFrontEnd::FileRun OnlyRun() {
        EXPECT_EQ(front.FileRuns().size(), 1u);
        // Falls back to an empty run when none was recorded, so a missing dialog shows up as
        // failed checks and not as a read past the end. The run is copied because ClearRuns
        // empties the list it comes from.
        CHeadlessFrontEnd::FileRun run =
            front.FileRuns().empty() ? CHeadlessFrontEnd::FileRun{} : front.FileRuns()[0];
        front.ClearRuns();
        return run;
    }

    CHeadlessFrontEnd& front = GetHeadlessFrontEnd();
    CZefaCtrl* control = nullptr;
    CDispatchDriver* driver = nullptr;
    std::string dir;
};

TEST_F(GalleryDialogs, SaveAsksWithTheSaveDialogAndKeepsTheChoice) {
    // The answer has no extension; the dialog adds it from the default \"*.ini\", so house becomes
    // house.ini.
    front.QueueFile(dir + "/house");
    PutInt("WebBodyLeftMargin", 21);
    EXPECT_TRUE(CallBool("SaveGallery"));
    CHeadlessFrontEnd::FileRun run = OnlyRun();
    EXPECT_FALSE(run.request.open);
    EXPECT_EQ(run.request.defaultExt, "*.ini");
    EXPECT_EQ(run.request.fileName, "");
    EXPECT_EQ(run.request.flags, 0x804u);
    EXPECT_EQ(run.request.filter, kFilter);
    EXPECT_EQ(run.request.title, "");  // the dialog's default
    const std::string chosen = dir + "/house.ini";
    EXPECT_EQ(GetText("WebStyleGalleryFileName"), chosen);
    EXPECT_NE(ReadFile(chosen).find("WebBodyLeftMargin=21\n"), std::string::npos);

    // The name is kept: the next save and load ask nothing.
    PutInt("WebBodyLeftMargin", 22);
    EXPECT_TRUE(CallBool("SaveGallery"));
    // Overwrites the margin in the control, so the 22 read back after LoadGallery must come from
    // the file.
    PutInt("WebBodyLeftMargin", 0);
    EXPECT_TRUE(CallBool("LoadGallery"));
    EXPECT_EQ(GetInt("WebBodyLeftMargin"), 22);
    // Holds because OnlyRun cleared the first dialog's run above; a dialog from the later save or
    // load would be listed here.
    EXPECT_TRUE(front.FileRuns().empty());
}

TEST_F(GalleryDialogs, LoadAsksWithTheOpenDialog) {
    WriteFile(dir + "/style.ini", "[Web_Style_Gallery]\nWebBodyRightMargin=31\n");
    front.QueueFile(dir + "/missing.ini");  // must exist: refused, so cancelled
    EXPECT_FALSE(CallBool("LoadGallery"));
    CHeadlessFrontEnd::FileRun run = OnlyRun();
    EXPECT_TRUE(run.request.open);
    EXPECT_EQ(run.request.flags, 0x1804u);
    EXPECT_EQ(run.request.defaultExt, "*.ini");
    EXPECT_EQ(run.request.filter, kFilter);
    EXPECT_EQ(run.request.title, "Load WebStyle Gallery File...");
    EXPECT_FALSE(run.refusal.empty());
    // The refused choice is not kept as the name. That is why the next LoadGallery asks again and
    // can use the second answer.
    EXPECT_EQ(GetText("WebStyleGalleryFileName"), "");

    front.QueueFile(dir + "/style");
    EXPECT_TRUE(CallBool("LoadGallery"));
    EXPECT_EQ(OnlyRun().path, dir + "/style.ini");
    EXPECT_EQ(GetInt("WebBodyRightMargin"), 31);
}

TEST_F(GalleryDialogs, ACancelOrAnEmptyChoiceTouchesNothing) {
    // InitNew in SetUp leaves the control marked as modified, so the mark is cleared to show what
    // the dialogs do.
    control->SetModifiedFlag(false);
    front.QueueFileCancel();
    EXPECT_FALSE(CallBool("SaveGallery"));
    // An accepted but empty choice ends like a cancel here: the member answers False and no file
    // appears.
    front.QueueFile("");
    EXPECT_FALSE(CallBool("LoadGallery"));
    EXPECT_EQ(front.FileRuns().size(), 2u);
    EXPECT_FALSE(control->IsModified());
    ASSERT_NE(galleryFileName, nullptr);  // created, and empty
    EXPECT_EQ(*galleryFileName, std::string());
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(GalleryDialogs, SaveAsAlwaysAsksAndReplacesTheName) {
    const std::string first = dir + "/first.ini", second = dir + "/second.ini";
    // Putting the name only records it; first.ini is not created by this, as the checks below rely
    // on.
    EXPECT_EQ(driver->PutText("WebStyleGalleryFileName", first.c_str()), S_OK);
    control->SetModifiedFlag(false);
    front.QueueFileCancel();
    // Putting True runs the save-as. The put answers S_OK even when the dialog is cancelled, so
    // the outcome shows only in the name, the mark and the files.
    EXPECT_EQ(driver->PutBool("WebStylegallerySaveAs", true), S_OK);
    EXPECT_EQ(OnlyRun().request.flags, 0x804u);
    EXPECT_FALSE(control->IsModified());
    EXPECT_EQ(GetText("WebStyleGalleryFileName"), first);
    EXPECT_FALSE(fs::exists(first));

    front.QueueFile(second);
    EXPECT_EQ(driver->PutBool("WebStylegallerySaveAs", true), S_OK);
    EXPECT_FALSE(OnlyRun().request.open);
    EXPECT_TRUE(control->IsModified());
    EXPECT_EQ(GetText("WebStyleGalleryFileName"), second);
    EXPECT_TRUE(fs::exists(second));
    EXPECT_FALSE(fs::exists(first));

    // An empty choice becomes the name, and nothing is saved.
    control->SetModifiedFlag(false);
    front.QueueFile("");
    EXPECT_EQ(driver->PutBool("WebStylegallerySaveAs", true), S_OK);
    // Unlike a cancel, which left first.ini as the name above, an empty choice replaces second.ini
    // with nothing, and does so without marking the control.
    EXPECT_EQ(GetText("WebStyleGalleryFileName"), "");
    EXPECT_FALSE(control->IsModified());
}

TEST_F(GalleryDialogs, WithoutAFileNameTheExchangeTouchesNothing) {
    ForgetGalleryFileName();
    // The constructor's argument picks the direction: true loads, false saves.
    MyPropExchange saving(false);
    CString text("kept");
    int32_t number = 5;
    EXPECT_FALSE(PX_String(&saving, "OutputFile", text, ""));
    EXPECT_FALSE(PX_Long(&saving, "WebBodyLeftMargin", number, -1));
    EXPECT_FALSE(saving.WriteToFile());
    MyPropExchange loading(true);
    EXPECT_TRUE(loading.IsLoading());
    EXPECT_EQ(loading.GetVersion(), 0u);
    // Without a file name the exchange fails before it applies even the default: text stays
    // \"kept\" and not \"default\", and number stays 5 and not -1.
    EXPECT_FALSE(PX_String(&loading, "OutputFile", text, "default"));
    EXPECT_FALSE(PX_Long(&loading, "WebBodyLeftMargin", number, -1));
    EXPECT_EQ(text, std::string("kept"));
    EXPECT_EQ(number, 5);
    uint32_t version = 7;
    // The version exchange differs from the value exchanges: it answers true without a file name,
    // yet leaves version at 7 and does not take the 0x10000 passed in.
    EXPECT_TRUE(loading.ExchangeVersion(version, 0x10000, true));
    EXPECT_EQ(version, 7u);
}

}  // namespace
