// Text exchange between a field and an edit.
#include "platform/framework/CDataExchange.h"

#include "platform/windowing/CWnd.h"

// Moves one item's text into value or back, as the exchange's direction says; without an exchange
// or a dialog window, value stays untouched.
void DDX_Text(CDataExchange* pDX, int32_t id, CString& value) {
    if (!pDX || !pDX->m_pDlgWnd) return;
    if (pDX->m_bSaveAndValidate) {
        std::string text;
        pDX->m_pDlgWnd->GetDlgItemText(id, text);
        value = CString(std::move(text));
    } else {
        pDX->m_pDlgWnd->SetDlgItemText(id, value);
    }
}
