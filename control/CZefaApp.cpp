// CZefaApp: the module object and the module-wide gallery values.
#include "control/CZefaApp.h"

CZefaApp theApp;

CString* galleryFileName = nullptr;
bool galleryExchange = false;

bool CZefaApp::InitInstance() { return COleControlModule::InitInstance(); }

int CZefaApp::ExitInstance() { return COleControlModule::ExitInstance(); }

void ForgetGalleryFileName() {
    delete galleryFileName;
    galleryFileName = nullptr;
}
