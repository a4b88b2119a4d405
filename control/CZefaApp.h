// CZefaApp: the control module's one module object, and the two values that
// belong to the whole module rather than to one control: the current gallery
// file name and the gallery-exchange flag, shared by every control of the
// process without a lock.
#pragma once

#include "platform/framework/COleControlModule.h"
#include "platform/framework/CString.h"

class CZefaApp : public COleControlModule {
public:
    bool InitInstance() override;
    int ExitInstance() override;
};

extern CZefaApp theApp;

// The current gallery file name: null while absent, else a text (possibly
// empty) owned by the module.
extern CString* galleryFileName;
// True only for the span of one property exchange run for a gallery file.
extern bool galleryExchange;

// Discards the current gallery file name; it is absent afterwards.
void ForgetGalleryFileName();
