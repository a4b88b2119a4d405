// Dialogs on templates.
#include "platform/framework/CDialog.h"

// Runs a dialog from its template: DoModal creates the window, lets the front end drive it through
// the CModalSession overrides, then destroys it. Commands try the message map before OnOK and
// OnCancel, which just record the end and its result.
const MessageMap CDialog::messageMap{&CWnd::messageMap, {}};

CDialog::CDialog(int32_t templateId, CWnd* parent)
    : CWnd(parent), template_(DialogTemplateRegistration::Find(templateId)), templateId_(templateId) {}

CDialog::CDialog(const DialogTemplate& dialog, CWnd* parent)
    : CWnd(parent), template_(&dialog), templateId_(dialog.id) {}

int32_t CDialog::DoModal() {
    // Looks again, so a template registered after construction is still found; ModalTemplate
    // dereferences this pointer.
    if (!template_) template_ = DialogTemplateRegistration::Find(templateId_);
    if (!template_) return -1;
    // Reset for each run, or a second DoModal would start already ended.
    ended_ = false;
    result_ = 0;
    CreateFromTemplate(*template_, parent_);
    int32_t result = GetFrontEnd().RunModal(*this);
    DestroyWindow();
    return result;
}

void CDialog::EndDialog(int32_t result) {
    ended_ = true;
    result_ = result;
}

bool CDialog::UpdateData(bool save) {
    CDataExchange dx(this, save);
    DoDataExchange(&dx);
    return !dx.Failed();
}

void CDialog::DoDataExchange(CDataExchange*) {}

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::OnOK() { EndDialog(IDOK); }

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::OnCommand(int32_t id) {
    Message m{MsgKind::Clicked, id};
    // A map handler that takes IDOK keeps OnOK from running.
    if (SendMessage(m)) return;
    if (id == IDOK)
        OnOK();
    else if (id == IDCANCEL)
        OnCancel();
}

bool CDialog::OnChildNotify(Message& message) {
    if (message.kind != MsgKind::Clicked) return CWnd::OnChildNotify(message);
    OnCommand(message.id);
    return true;
}
