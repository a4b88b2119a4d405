// Class factories, the module object, and the answers of a module's entry
// points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/framework/CModuleState.h"
#include "platform/framework/COleControlModule.h"
#include "platform/framework/COleObjectFactory.h"
#include "tests/platform/framework/TestControl.h"

namespace {

constexpr CLSID CLSID_Second = Guid("{6B4D2F11-1111-4111-8111-000000000004}");
constexpr CLSID CLSID_Missing = Guid("{6B4D2F11-1111-4111-8111-0000000000FF}");

// Shared by the factories below, so a test that reads it must clear it first.
std::vector<std::string> gRegistryLog;
bool gFailSecond = false;
int gInitInstances = 0;

class CTestModule : public COleControlModule {
public:
    // Counts the call and then lets the base class do its own work, so the module starts up as it
    // would without the counter.
    bool InitInstance() override {
        ++gInitInstances;
        return COleControlModule::InitInstance();
    }
};
CTestModule gModule;

class CLoggingFactory : public COleObjectFactory {
public:
    using COleObjectFactory::COleObjectFactory;
    // The entry is logged before the outcome is decided, so a factory that fails still appears in
    // the log. The base class is not called.
    bool UpdateRegistry(bool registering) override {
        gRegistryLog.push_back(std::string(registering ? "register " : "unregister ") + GetProgID());
        return !(gFailSecond && GetClassID() == CLSID_Second);
    }
};

// Globals in one source file are constructed in the order they are written, and the registry test
// expects its log in that same order. Moving these definitions changes its result.
CLoggingFactory gFirstFactory(CLSID_TestCtrl, &COleObjectFactory::CreateObjectOf<CTestCtrl>,
                              "Test.TestCtrl.1");
CLoggingFactory gSecondFactory(CLSID_Second, &COleObjectFactory::CreateObjectOf<CTestCtrl>, "Test.Second");
// Has no create function, so the factory can be found but cannot make an object.
CLoggingFactory gThirdFactory(CLSID_Missing, nullptr, "Test.Third");

}  // namespace

TEST(ObjectFactory, HandsOutClassObjectsByClassIdentifier) {
    // The counter belongs to the whole program, so no earlier test may ask for a class object
    // through the module's entry point.
    EXPECT_EQ(gInitInstances, 0) << "nothing runs before the first class-object request";
    IClassFactory* factory = nullptr;
    ASSERT_EQ(AfxDllGetClassObject(CLSID_TestCtrl, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
              S_OK);
    EXPECT_EQ(factory, static_cast<IClassFactory*>(&gFirstFactory));
    EXPECT_EQ(gInitInstances, 1);
    // Starts as a non-null value, so the check below proves that the failed call set it to null
    // itself.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(AfxDllGetClassObject(Guid("{00000000-0000-0000-0000-00000000ABCD}"), IID_IClassFactory, &none),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(none, nullptr);
    // The class is known this time, but its factory does not offer IDispatch. The error therefore
    // differs from the one for an unknown class.
    EXPECT_EQ(AfxDllGetClassObject(CLSID_TestCtrl, IID_IDispatch, &none), E_NOINTERFACE);
    EXPECT_EQ(gInitInstances, 1) << "initialised once";

    IDispatch* control = nullptr;
    // Asks directly for the control's own dispatch interface, which works because its constructor
    // passed that identifier to the base class.
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_DTestCtrl, reinterpret_cast<void**>(&control)), S_OK);
    ASSERT_NE(control, nullptr);
    const char* name = "Margin";
    DISPID id = 0;
    EXPECT_EQ(control->GetIDsOfNames(&name, 1, &id), S_OK);
    EXPECT_EQ(id, 2);

    void* aggregated = reinterpret_cast<void*>(1);
    // A non-null outer object asks for aggregation, which the factory refuses while still setting
    // the result to null.
    EXPECT_EQ(factory->CreateInstance(control, IID_IDispatch, &aggregated), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(aggregated, nullptr);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &aggregated), E_NOINTERFACE);
    // The control cannot answer for IClassFactory, so the new object has to be released inside
    // CreateInstance. The one object still alive is control.
    EXPECT_EQ(CModuleState::LiveObjects(), 1) << "the refused object was destroyed";
    control->Release();
    // The factory is a global, so this gives back a reference and must not destroy it; later tests
    // go on using it.
    factory->Release();
}

TEST(ObjectFactory, ModuleCanUnloadOnlyWithoutObjectsAndLocks) {
    // Holds only if earlier tests have released everything they created, because the live-object
    // count is shared by the whole program.
    EXPECT_EQ(AfxDllCanUnloadNow(), S_OK);
    IUnknown* object = nullptr;
    ASSERT_EQ(gFirstFactory.CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&object)), S_OK);
    EXPECT_EQ(AfxDllCanUnloadNow(), S_FALSE);
    object->Release();
    EXPECT_EQ(AfxDllCanUnloadNow(), S_OK);
    // A lock keeps the module loaded even with no object alive, and needs exactly one matching
    // unlock.
    gFirstFactory.LockServer(TRUE);
    EXPECT_EQ(AfxDllCanUnloadNow(), S_FALSE);
    gFirstFactory.LockServer(FALSE);
    EXPECT_EQ(AfxDllCanUnloadNow(), S_OK);
}

TEST(ObjectFactory, UpdatesTheRegistryInOrderAndStopsAtTheFirstFailure) {
    gRegistryLog.clear();
    gFailSecond = false;
    EXPECT_TRUE(COleObjectFactory::UpdateRegistryAll(true));
    EXPECT_EQ(gRegistryLog, (std::vector<std::string>{"register Test.TestCtrl.1", "register Test.Second",
                                                      "register Test.Third"}));
    gRegistryLog.clear();
    gFailSecond = true;
    // The second factory fails, so the third is never asked and is missing from the log.
    EXPECT_FALSE(COleObjectFactory::UpdateRegistryAll(false));
    EXPECT_EQ(gRegistryLog,
              (std::vector<std::string>{"unregister Test.TestCtrl.1", "unregister Test.Second"}));
    // The flag is shared, so it is reset for whatever runs next.
    gFailSecond = false;
}

TEST(ObjectFactory, FindsFactoriesByProgrammaticIdentifier) {
    EXPECT_EQ(COleObjectFactory::FindByProgID("test.second"), &gSecondFactory);
    EXPECT_EQ(COleObjectFactory::FindByProgID("Test.Fourth"), nullptr);
    EXPECT_EQ(COleObjectFactory::Find(CLSID_Missing), &gThirdFactory);
    void* object = reinterpret_cast<void*>(1);
    // Without a create function the result is E_FAIL, and the output is set to null as with the
    // other failures.
    EXPECT_EQ(gThirdFactory.CreateInstance(nullptr, IID_IUnknown, &object), E_FAIL);
    EXPECT_EQ(object, nullptr);
    int count = 0;
    for (COleObjectFactory* f = COleObjectFactory::First(); f; f = f->Next()) ++count;
    // Walks the linked list of all factories in the program, so adding another one changes this
    // number.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(COleControlModule::Current(), &gModule);
}
