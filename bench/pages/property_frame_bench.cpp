// Opening the property frame on a control and painting all three pages on
// the headless front end: the pages made through their factories, filled
// from the control by property name, shown one after the other and painted,
// then the frame cancelled and the pages destroyed.  The goal is at most
// 5 ms of processor time for the whole.
#include <benchmark/benchmark.h>

#include "control/ZefaIds.h"
#include "platform/automation/IClassFactory.h"
#include "platform/framework/COleObjectFactory.h"
#include "platform/framework/CPropertyFrame.h"
#include "platform/framework/IPersistStoredState.h"
#include "platform/windowing/ScriptActions.h"

namespace {

struct ImageClasses : IClassObjectSource {
    HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object) override {
        return AfxDllGetClassObject(clsid, iid, object);
    }
};

IDispatch* NewControl() {
    IClassFactory* factory = nullptr;
    AfxDllGetClassObject(CLSID_Zefa, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    IDispatch* control = nullptr;
    factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&control));
    factory->Release();
    IPersistStoredState* persist = nullptr;
    control->QueryInterface(IID_IPersistStoredState, reinterpret_cast<void**>(&persist));
    persist->InitNew();
    persist->Release();
    return control;
}

void OpenFrameAndPaintAllPages(benchmark::State& state) {
    ImageClasses classes;
    IDispatch* control = NewControl();
    CHeadlessFrontEnd& front = GetHeadlessFrontEnd();
    int64_t painted = 0;
    for (auto _ : state) {
        front.Queue([&](CModalSession& s) {
            CWnd& w = s.ModalWindow();
            // The first page was painted when the frame opened; reading a
            // pixel paints the page shown.
            COLORREF c = 0;
            ScriptReadPixel(w, CPoint(126, 29), &c);
            ScriptChooseTab(w, 2);
            ScriptReadPixel(w, CPoint(0, 0), &c);
            ScriptChooseTab(w, 3);
            ScriptReadPixel(w, CPoint(0, 0), &c);
            painted += c != CLR_INVALID;
            s.ModalCommand(IDCANCEL);
        });
        IUnknown* object = control;
        CPropertyFrame frame("Zefa Control Properties", {object}, classes);
        frame.DoModal();
        front.ClearRuns();
    }
    benchmark::DoNotOptimize(painted);
    control->Release();
}
BENCHMARK(OpenFrameAndPaintAllPages)->Unit(benchmark::kMicrosecond);

}  // namespace
