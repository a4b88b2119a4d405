// Modal dialogs on templates.
#include "platform/framework/CDialog.h"

CDialog::CDialog(int32_t templateId, CWnd* parent)
    : CWnd(parent), template_(DialogTemplateRegistration::Find(templateId)), templateId_(templateId)
{
}

CDialog::CDialog(const DialogTemplate& dialog, CWnd* parent)
    : CWnd(parent), template_(&dialog), templateId_(dialog.id)
{
}

int32_t CDialog::DoModal()
{
    if (!template_) template_ = DialogTemplateRegistration::Find(templateId_);
    if (!template_) return -1;
    ended_ = false;
    result_ = 0;
    return GetFrontEnd().RunModal(*this);
}

void CDialog::EndDialog(int32_t result)
{
    ended_ = true;
    result_ = result;
}

bool CDialog::OnInitDialog()
{
    return true;
}

void CDialog::OnOK()
{
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::OnCommand(int32_t id)
{
    if (id == IDOK)
        OnOK();
    else if (id == IDCANCEL)
        OnCancel();
}
