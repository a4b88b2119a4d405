// CPropPage3: the includes page ("Includes", template 209): the page header
// and page footer files, each with a "Browse..." button that fills its edit
// from an open-file dialog.
#pragma once

#include "platform/automation/Guid.h"
#include "platform/framework/COleObjectFactory.h"
#include "platform/framework/COlePropertyPage.h"

class CPropPage3 : public COlePropertyPage {
public:
    CPropPage3();

    class CPropPage3Factory : public COleObjectFactory {
    public:
        CPropPage3Factory();
    };
    static CPropPage3Factory factory;

    HRESULT GetClassID(CLSID* clsid);

    static const MessageMap messageMap;
    const MessageMap* GetMessageMap() const override { return &messageMap; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnBrowseHeader();
    void OnBrowseFooter();

private:
    static const MessageMapEntry messageEntries[];

    // An open-file dialog with filter; a chosen path becomes edit's text.
    void Browse(const char* filter, int32_t edit);

    CString pageHeaderFile;
    CString pageFooterFile;
};
