// CDispatchDriver's name binding: each name bound once, as a text; a buffer
// reused for another name binds that name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/forms/CDispatchDriver.h"

namespace {

// A dispatch whose members are the names it was asked for, numbered in
// order of first binding; Invoke records the identifier it was given.
class NameDispatch : public IDispatch {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    HRESULT GetTypeInfoCount(uint32_t* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(uint32_t, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(const char* const* names, uint32_t, DISPID* ids) override {
        ++bindings;
        if (std::strcmp(names[0], "Missing") == 0) return DISP_E_UNKNOWNNAME;
        for (size_t i = 0; i < members.size(); ++i)
            if (members[i] == names[0]) return *ids = static_cast<DISPID>(i + 1), S_OK;
        members.push_back(names[0]);
        *ids = static_cast<DISPID>(members.size());
        return S_OK;
    }
    HRESULT Invoke(DISPID id, uint16_t, DISPPARAMS*, VARIANT*, uint32_t*) override {
        invoked.push_back(members.at(static_cast<size_t>(id - 1)));
        return S_OK;
    }
    std::vector<std::string> members;
    std::vector<std::string> invoked;
    int bindings = 0;
};

TEST(CDispatchDriver, BindsEachNameOnceAndAReusedBufferByItsText) {
    NameDispatch d;
    CDispatchDriver driver(&d);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(driver.Call("Init"), S_OK);
        EXPECT_EQ(driver.Call("HRule"), S_OK);
    }
    EXPECT_EQ(d.bindings, 2);
    // One buffer, two names: the second call must reach the second member.
    char buffer[16];
    std::strcpy(buffer, "DoBold");
    EXPECT_EQ(driver.Call(buffer), S_OK);
    std::strcpy(buffer, "DoItalic");
    EXPECT_EQ(driver.Call(buffer), S_OK);
    std::strcpy(buffer, "Init");  // known text at a known-to-the-cache pointer
    EXPECT_EQ(driver.Call(buffer), S_OK);
    std::string copy = "HRule";  // known text at a new pointer
    EXPECT_EQ(driver.Call(copy.c_str()), S_OK);
    EXPECT_EQ(d.bindings, 4);
    EXPECT_EQ(d.invoked, (std::vector<std::string>{"Init", "HRule", "Init", "HRule", "Init", "HRule",
                                                   "DoBold", "DoItalic", "Init", "HRule"}));
    // Names differing in case are different texts; an unknown name is refused each time.
    EXPECT_EQ(driver.Call("init"), S_OK);
    EXPECT_EQ(driver.Call("Missing"), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(driver.Call("Missing"), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(d.bindings, 7);
    EXPECT_EQ(driver.Call(nullptr), E_POINTER);
}

TEST(CDispatchDriver, ManyAndLongNamesStillReachTheirMembers) {
    NameDispatch d;
    CDispatchDriver driver(&d);
    std::vector<std::string> names;
    for (int i = 0; i < 100; ++i) names.push_back("Member" + std::to_string(i));
    names.push_back(std::string(39, 'L'));
    names.push_back(std::string(40, 'L'));
    names.push_back(std::string(300, 'M'));
    for (int round = 0; round < 2; ++round)
        for (const std::string& n : names) EXPECT_EQ(driver.Call(n.c_str()), S_OK);
    ASSERT_EQ(d.invoked.size(), 2 * names.size());
    for (size_t i = 0; i < d.invoked.size(); ++i) EXPECT_EQ(d.invoked[i], names[i % names.size()]);
    // 48 names are kept (the 39-byte one among them is not: it comes after
    // the first 48); later ones are bound on every call.
    EXPECT_EQ(d.bindings, static_cast<int>(names.size()) + static_cast<int>(names.size()) - 48);
}

}  // namespace
