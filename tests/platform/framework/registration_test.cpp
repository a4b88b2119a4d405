// The framework's registration helpers and the order of a module's
// registration: what each helper writes, what unregistering removes, and
// where a failing step stops with its code.  The module here is this test
// program with factories of its own; the real module is tested through
// zefa-regsvr (regsvr_test.py).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/framework/COleObjectFactory.h"
#include "platform/framework/Registration.h"
#include "platform/registry/CRegistry.h"
#include "platform/registry/RegistryLocation.h"

extern "C" {
// The tests point this at their own registry file. It borrows the characters of a string and does
// not own them, so that string must stay alive and unchanged while the pointer is set.
__attribute__((visibility("default"))) const char* zefa_registry_file = nullptr;
}

namespace {

constexpr GUID kLibId = Guid("{0A000000-0000-0000-0000-000000000001}");
constexpr CLSID kCtrl = Guid("{0C000000-0000-0000-0000-000000000001}");
constexpr CLSID kPage = Guid("{0C000000-0000-0000-0000-000000000002}");
constexpr CLSID kThird = Guid("{0C000000-0000-0000-0000-000000000003}");

// Version 1 and 0 become the key name 1.0 below the library's identifier, and the description
// becomes that key's text.
const TypeLibDesc kLib = {"TestLib", kLibId, 1, 0, "Test control module", {}};

// Stands in for a module's string table. An unknown number gives null, which the tests use with 99
// to have a registration refused.
const char* TestString(int32_t id) {
    switch (id) {
        case 1: return "Test Control";
        case 2: return "Test Page";
        default: return nullptr;
    }
}

// constinit makes the compiler reject an initialiser that would have to run at start-up, so the
// instance is complete before any static constructor runs.
constinit const ModuleInstance kInstance = {&kLib, &TestString};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A registry file of its own for each test.
class Registration : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the name must be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/zefa-registration-XXXXXX";
        dir = mkdtemp(tmpl);
        chmod(dir.c_str(), 0755);
        // The folders etc and zefa do not exist yet; the first successful registration has to
        // create them.
        path = dir + "/etc/zefa/registry";
        zefa_registry_file = path.c_str();
        module = AfxGetModuleFileName(&kInstance);
    }
    void TearDown() override {
        // Cleared while path is still alive, since the fixture's strings are destroyed after
        // TearDown and the pointer would then dangle.
        zefa_registry_file = nullptr;
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    // Reads the file afresh at each call, so a test sees what was really saved. A failed load is
    // reported, but the object is still returned and the test goes on.
    std::unique_ptr<CRegistry> Load() {
        auto reg = std::make_unique<CRegistry>();
        EXPECT_TRUE(reg->Load(path.c_str()));
        return reg;
    }

    std::string dir, path, module;
};

// A factory whose registry update is recorded and may be told to fail.
std::vector<std::string> calls;

// A factory takes part in module registration by being constructed: the tests hand
// AfxDllRegisterServer no list, yet it reaches them in order of construction. They are locals, so
// the set of factories is different for each test.
class TestFactory : public COleObjectFactory {
public:
    TestFactory(const CLSID& clsid, const char* name, bool fails = false)
        : COleObjectFactory(clsid, nullptr, nullptr), name_(name), fails_(fails) {}
    bool UpdateRegistry(bool registering) override {
        // Recorded before the failure check, so a failing factory still appears in the list and a
        // test can see where the run stopped.
        calls.push_back(std::string(registering ? "+" : "-") + name_);
        if (fails_) return false;
        // The control class takes string 1 and a programmatic identifier. Other classes are
        // registered as property pages with string 2 and have no such identifier, hence the null
        // when they are removed.
        if (GetClassID() == kCtrl)
            return registering ? AfxOleRegisterControlClass(&kInstance, kCtrl, "Test.Ctrl.1", 1, 1,
                                                            afxRegApartmentThreading, 0x20591, kLibId, 1, 0)
                               : AfxOleUnregisterClass(kCtrl, "Test.Ctrl.1");
        return registering ? AfxOleRegisterPropertyPageClass(&kInstance, GetClassID(), 2)
                           : AfxOleUnregisterClass(GetClassID(), nullptr);
    }

private:
    const char* name_;
    bool fails_;
};

}  // namespace

TEST_F(Registration, ModuleFileIsThisProgram) {
    // The program's name is spelled out here, so renaming the test binary means changing this line
    // as well.
    EXPECT_EQ(module, ProgramDirectory() + "/platform_registration_test");
}

TEST_F(Registration, TypeLibraryEntriesAndTheirRemoval) {
    ASSERT_TRUE(AfxOleRegisterTypeLib(&kInstance, kLibId));
    auto reg = Load();
    const std::string key = "TypeLib\\{0A000000-0000-0000-0000-000000000001}\\1.0";
    EXPECT_EQ(reg->GetText(key, nullptr), "Test control module");
    EXPECT_EQ(reg->GetText(key + "\\FLAGS", nullptr), "0");
    EXPECT_EQ(reg->GetText(key + "\\0\\linux", nullptr), module);
    EXPECT_EQ(reg->GetText(key + "\\HELPDIR", nullptr), ProgramDirectory());

    // The identifier is that of a class, not of the library the module describes, so nothing may
    // be registered under it.
    EXPECT_FALSE(AfxOleRegisterTypeLib(&kInstance, kCtrl)) << "the module holds no such library";
    EXPECT_FALSE(AfxOleRegisterTypeLib(nullptr, kLibId));

    // The zeros do not match version 1.0, under which the library was registered, yet the whole
    // entry goes and the registry is left empty.
    ASSERT_TRUE(AfxOleUnregisterTypeLib(kLibId, 0, 0, 0));
    EXPECT_TRUE(Load()->Empty());
    EXPECT_TRUE(AfxOleUnregisterTypeLib(kLibId)) << "removing what is not there succeeds";
}

TEST_F(Registration, ControlAndPageClassEntries) {
    ASSERT_TRUE(AfxOleRegisterControlClass(&kInstance, kCtrl, "Test.Ctrl.1", 1, 1, afxRegApartmentThreading,
                                           0x20591, kLibId, 1, 0));
    ASSERT_TRUE(AfxOleRegisterPropertyPageClass(&kInstance, kPage, 2));
    // The full file text, compared byte for byte. Keys stand in sorted order with an empty line
    // before each, and parents such as CLSID get a section even without a value. The status flags
    // are written in decimal: 0x20591 is 131072 + 1425 = 132497.
    const std::string expected =
        "ZEFA REGISTRY 1\n"
        "\n[CLSID]\n"
        "\n[CLSID\\{0C000000-0000-0000-0000-000000000001}]\n@=\"Test Control\"\n"
        "\n[CLSID\\{0C000000-0000-0000-0000-000000000001}\\Control]\n"
        "\n[CLSID\\{0C000000-0000-0000-0000-000000000001}\\InprocServer32]\n@=\"" +
        module +
        "\"\n\"ThreadingModel\"=\"Apartment\"\n"
        "\n[CLSID\\{0C000000-0000-0000-0000-000000000001}\\MiscStatus]\n@=\"0\"\n"
        "\n[CLSID\\{0C000000-0000-0000-0000-000000000001}\\MiscStatus\\1]\n@=\"132497\"\n"
        "\n[CLSID\\{0C000000-0000-0000-0000-000000000001}\\ProgID]\n@=\"Test.Ctrl.1\"\n"
        "\n[CLSID\\{0C000000-0000-0000-0000-000000000001}\\ToolboxBitmap32]\n@=\"" +
        module +
        ", 1\"\n"
        "\n[CLSID\\{0C000000-0000-0000-0000-000000000001}\\TypeLib]\n@=\"{0A000000-0000-0000-0000-"
        "000000000001}\"\n"
        "\n[CLSID\\{0C000000-0000-0000-0000-000000000001}\\Version]\n@=\"1.0\"\n"
        "\n[CLSID\\{0C000000-0000-0000-0000-000000000002}]\n@=\"Test Page\"\n"
        "\n[CLSID\\{0C000000-0000-0000-0000-000000000002}\\InprocServer32]\n@=\"" +
        module +
        "\"\n\"ThreadingModel\"=\"Apartment\"\n"
        "\n[Test.Ctrl.1]\n@=\"Test Control\"\n"
        "\n[Test.Ctrl.1\\CLSID]\n@=\"{0C000000-0000-0000-0000-000000000001}\"\n";
    EXPECT_EQ(ReadFile(path), expected);

    // TestString has nothing for 99, so the call must fail before it writes; the comparison below
    // would show a half-written class.
    EXPECT_FALSE(AfxOleRegisterControlClass(&kInstance, kThird, "Test.Third.1", 99, 1, 0, 0, kLibId, 1, 0))
        << "a type name the string table lacks";
    EXPECT_FALSE(AfxOleRegisterPropertyPageClass(&kInstance, kThird, 99));
    EXPECT_EQ(ReadFile(path), expected) << "a refused registration writes nothing";

    ASSERT_TRUE(AfxOleUnregisterClass(kCtrl, "Test.Ctrl.1"));
    ASSERT_TRUE(AfxOleUnregisterClass(kPage, nullptr));
    // An empty registry means that the shared CLSID parent went too, once its last class was
    // removed.
    EXPECT_TRUE(Load()->Empty());
}

TEST_F(Registration, InsertableFlagAndNoThreadingModel) {
    ASSERT_TRUE(AfxOleRegisterControlClass(&kInstance, kCtrl, "Test.Ctrl.1", 1, 1, afxRegInsertable, 0,
                                           kLibId, 1, 0));
    auto reg = Load();
    EXPECT_TRUE(reg->KeyExists("CLSID\\{0C000000-0000-0000-0000-000000000001}\\Insertable"));
    EXPECT_TRUE(reg->KeyExists("Test.Ctrl.1\\Insertable"));
    // GetValue gives null for a value that is absent, which is different from one that is present
    // but empty.
    EXPECT_EQ(
        reg->GetValue("CLSID\\{0C000000-0000-0000-0000-000000000001}\\InprocServer32", "ThreadingModel"),
        nullptr);
}

// The second registration points Test.Ctrl.1 at the third class. Removing the first class must
// therefore look at which class the identifier names now, or it would break the class that took it
// over.
TEST_F(Registration, AProgIdTakenOverByAnotherClassStays) {
    ASSERT_TRUE(AfxOleRegisterControlClass(&kInstance, kCtrl, "Test.Ctrl.1", 1, 1, 2, 0, kLibId, 1, 0));
    ASSERT_TRUE(AfxOleRegisterControlClass(&kInstance, kThird, "Test.Ctrl.1", 1, 1, 2, 0, kLibId, 1, 0));
    ASSERT_TRUE(AfxOleUnregisterClass(kCtrl, "Test.Ctrl.1"));
    auto reg = Load();
    EXPECT_EQ(reg->GetText("Test.Ctrl.1\\CLSID", nullptr), "{0C000000-0000-0000-0000-000000000003}");
    // The text is a path to the third class's key. Taken as a path, it would remove a class the
    // caller did not name.
    EXPECT_FALSE(AfxOleUnregisterClass(kCtrl, "CLSID\\{0C000000-0000-0000-0000-000000000003}"))
        << "a programmatic identifier is one key name, never a path";
}

TEST_F(Registration, AFileOthersCanChangeIsNeitherReadNorRewritten) {
    ASSERT_TRUE(AfxOleRegisterTypeLib(&kInstance, kLibId));
    std::string before = ReadFile(path);
    // Mode 0666 lets other users write the file. Removal and registration both fail, and the bytes
    // stay as they were.
    chmod(path.c_str(), 0666);
    EXPECT_FALSE(AfxOleUnregisterTypeLib(kLibId));
    EXPECT_FALSE(AfxOleRegisterControlClass(&kInstance, kCtrl, "Test.Ctrl.1", 1, 1, 2, 0, kLibId, 1, 0));
    EXPECT_EQ(ReadFile(path), before);
    // The mode is put back first, so that the next refusal can only come from the damaged content.
    chmod(path.c_str(), 0644);

    std::ofstream(path, std::ios::trunc) << "damaged\n";
    EXPECT_FALSE(AfxOleRegisterTypeLib(&kInstance, kLibId)) << "a damaged file is not overwritten";
    EXPECT_EQ(ReadFile(path), "damaged\n");
}

// The type library comes first, then the factories in order of construction. Unregistering visits
// the factories in that same order, not in reverse.
TEST_F(Registration, ModuleRegistrationRunsItsStepsInOrder) {
    TestFactory ctrl(kCtrl, "ctrl"), page(kPage, "page");
    // The list is shared by the tests and still holds the entries of earlier ones.
    calls.clear();
    EXPECT_EQ(AfxDllRegisterServer(&kInstance, kLibId), S_OK);
    EXPECT_EQ(calls, (std::vector<std::string>{"+ctrl", "+page"}));
    auto reg = Load();
    EXPECT_TRUE(reg->KeyExists("TypeLib\\{0A000000-0000-0000-0000-000000000001}"));
    EXPECT_TRUE(reg->KeyExists("CLSID\\{0C000000-0000-0000-0000-000000000002}"));

    calls.clear();
    EXPECT_EQ(AfxDllUnregisterServer(kLibId), S_OK);
    EXPECT_EQ(calls, (std::vector<std::string>{"-ctrl", "-page"}));
    EXPECT_TRUE(Load()->Empty());
}

TEST_F(Registration, AFailingClassStopsRegistrationWithItsCode) {
    // The order of these three matters: the failing factory stands between the others, so one is
    // handled before it and one is left out.
    TestFactory ctrl(kCtrl, "ctrl"), broken(kThird, "broken", true), page(kPage, "page");
    calls.clear();
    EXPECT_EQ(AfxDllRegisterServer(&kInstance, kLibId), SELFREG_E_CLASS);
    EXPECT_EQ(calls, (std::vector<std::string>{"+ctrl", "+broken"})) << "the page after it is not reached";
    auto reg = Load();
    EXPECT_TRUE(reg->KeyExists("TypeLib\\{0A000000-0000-0000-0000-000000000001}")) << "done steps stay done";
    EXPECT_TRUE(reg->KeyExists("CLSID\\{0C000000-0000-0000-0000-000000000001}"));
    EXPECT_FALSE(reg->KeyExists("CLSID\\{0C000000-0000-0000-0000-000000000002}"));

    calls.clear();
    // Unregistering stops at the same factory and gives the same code, so the page is not visited
    // here either.
    EXPECT_EQ(AfxDllUnregisterServer(kLibId), SELFREG_E_CLASS);
    EXPECT_EQ(calls, (std::vector<std::string>{"-ctrl", "-broken"}));
}

TEST_F(Registration, AFailingTypeLibraryStopsBeforeAnyClass) {
    TestFactory ctrl(kCtrl, "ctrl");
    // Without a library description the first step fails, and the factories must not be asked at
    // all.
    const ModuleInstance noLibrary = {nullptr, &TestString};
    calls.clear();
    EXPECT_EQ(AfxDllRegisterServer(&noLibrary, kLibId), SELFREG_E_TYPELIB);
    EXPECT_TRUE(calls.empty());

    // An unwritable registry: its folder is a file.
    zefa_registry_file = "/dev/null/registry";
    EXPECT_EQ(AfxDllRegisterServer(&kInstance, kLibId), SELFREG_E_TYPELIB);
    EXPECT_EQ(AfxDllUnregisterServer(kLibId), SELFREG_E_TYPELIB);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Registration, ARegistrarChosenByTheModuleHandlesEachFactory) {
    TestFactory ctrl(kCtrl, "ctrl"), page(kPage, "page");
    // Static storage lets the lambda use the list without capturing it, and a lambda without
    // captures can convert to a plain function pointer. Being static, it also outlives the test,
    // so it is cleared before use.
    static std::vector<std::string> seen;
    seen.clear();
    calls.clear();
    auto registrar = [](COleObjectFactory& f, bool registering) {
        seen.push_back(std::string(registering ? "+" : "-") + (f.GetClassID() == kCtrl ? "ctrl" : "page"));
        // Accepts the control and refuses the page. Both are seen, and the refusal of the second
        // becomes SELFREG_E_CLASS.
        return !(f.GetClassID() == kPage);
    };
    EXPECT_EQ(AfxDllRegisterServer(&kInstance, kLibId, registrar), SELFREG_E_CLASS);
    EXPECT_EQ(seen, (std::vector<std::string>{"+ctrl", "+page"}));
    EXPECT_TRUE(calls.empty()) << "the factories' own updates are not called";
}
