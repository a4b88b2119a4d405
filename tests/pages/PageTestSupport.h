// What the page tests share: a control made through its class factory in
// this image, its properties by name, and the property frame run on the
// headless front end with scripts queued for it and the dialogs it opens.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "control/ZefaIds.h"
#include "platform/automation/IClassFactory.h"
#include "platform/automation/Variant.h"
#include "platform/framework/COleObjectFactory.h"
#include "platform/framework/CPropertyFrame.h"
#include "platform/framework/IPersistStoredState.h"
#include "platform/windowing/ScriptActions.h"

// Class objects of this image's factories, as the module hands them out.
struct ImageClasses : IClassObjectSource {
    HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object) override {
        return AfxDllGetClassObject(clsid, iid, object);
    }
};

class PageTest : public ::testing::Test {
protected:
    void SetUp() override {
        front().ClearQueue();
        front().ClearRuns();
        front().ClearMessages();
        control = NewControl();
    }
    void TearDown() override {
        if (control) control->Release();
        front().ClearQueue();
        front().ClearMessages();
    }

    static CHeadlessFrontEnd& front() { return GetHeadlessFrontEnd(); }

    static IDispatch* NewControl() {
        IClassFactory* factory = nullptr;
        EXPECT_EQ(AfxDllGetClassObject(CLSID_Zefa, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
                  S_OK);
        IDispatch* d = nullptr;
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&d)), S_OK);
        factory->Release();
        IPersistStoredState* persist = nullptr;
        d->QueryInterface(IID_IPersistStoredState, reinterpret_cast<void**>(&persist));
        persist->InitNew();
        persist->ClearDirty();
        persist->Release();
        return d;
    }

    static DISPID Id(IDispatch* d, const char* name) {
        DISPID id = DISPID_UNKNOWN;
        EXPECT_EQ(d->GetIDsOfNames(&name, 1, &id), S_OK) << name;
        return id;
    }
    // A property as text (numbers in decimal).
    static std::string Get(IDispatch* d, const char* name) {
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        VARIANT v;
        VariantInit(&v);
        EXPECT_EQ(d->Invoke(Id(d, name), DISPATCH_PROPERTYGET, &none, &v, nullptr), S_OK) << name;
        EXPECT_EQ(VariantChangeType(&v, &v, VT_BSTR), S_OK);
        std::string text = v.bstrVal ? v.bstrVal : "";
        VariantClear(&v);
        return text;
    }
    static void Put(IDispatch* d, const char* name, VARIANT value) {
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params{&value, &named, 1, 1};
        EXPECT_EQ(d->Invoke(Id(d, name), DISPATCH_PROPERTYPUT, &params, nullptr, nullptr), S_OK) << name;
        VariantClear(&value);
    }
    static bool TakeModified(IDispatch* d) {
        IPersistStoredState* persist = nullptr;
        d->QueryInterface(IID_IPersistStoredState, reinterpret_cast<void**>(&persist));
        bool dirty = persist->IsDirty() == S_OK;
        persist->ClearDirty();
        persist->Release();
        return dirty;
    }

    // Runs the frame on the control; script drives it (the frame's run
    // takes the first queued script, a palette or file dialog it opens the
    // next ones).
    int32_t RunFrame(CHeadlessFrontEnd::Script script) {
        front().Queue(std::move(script));
        IUnknown* object = control;
        CPropertyFrame frame("Zefa Control Properties", {object}, classes);
        int32_t result = -1;
        EXPECT_EQ(frame.DoModal(&result), S_OK);
        return result;
    }

    // Reading through the scripted actions, failing the test on a refusal.
    static COLORREF Pixel(CWnd& active, int32_t x, int32_t y) {
        COLORREF c = CLR_INVALID;
        EXPECT_EQ(ScriptReadPixel(active, CPoint(x, y), &c), "");
        return c;
    }
    static std::string Text(CWnd& active, int32_t id) {
        std::string text;
        EXPECT_EQ(ScriptReadText(active, id, &text), "");
        return text;
    }

    ImageClasses classes;
    IDispatch* control = nullptr;
};
