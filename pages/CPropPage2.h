// CPropPage2: the background page ("Links", template 208): the background
// image file, the background sound file and its number of replays.
#pragma once

#include "platform/automation/Guid.h"
#include "platform/framework/COleObjectFactory.h"
#include "platform/framework/COlePropertyPage.h"

class CPropPage2 : public COlePropertyPage {
public:
    CPropPage2();

    class CPropPage2Factory : public COleObjectFactory {
    public:
        CPropPage2Factory();
    };
    static CPropPage2Factory factory;

    HRESULT GetClassID(CLSID* clsid);

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CString backgroundImageFile;
    CString backgroundSoundFile;
    CString replays;
};
