// CDataExchange: one run of a dialog's data exchange between its fields and
// its items (DoDataExchange), in one direction; and DDX_Text, which binds
// one edit to one text field.
#pragma once

#include <string>

#include "platform/framework/CString.h"

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, bool saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

    // Marks the exchange failed (a value could not be taken); the dialog
    // stays as it is.
    void Fail() { failed_ = true; }
    bool Failed() const { return failed_; }

    // True: the items are read into the fields; false: the fields are
    // written into the items.
    const bool m_bSaveAndValidate;
    CWnd* const m_pDlgWnd;

private:
    bool failed_ = false;
};

// Saving: value receives the text of item id; loading: the item gets value.
void DDX_Text(CDataExchange* pDX, int32_t id, CString& value);
