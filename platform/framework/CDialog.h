// CDialog: a dialog built on a dialog template: modal through the current
// front end (CFrontEnd.h), or a child window of another (a property page).
//
// DoModal makes the dialog's window from its template, initialises it
// (OnInitDialog), lets the front end run it, and returns the identifier the
// dialog ended with: IDOK when OK closed it.  The headless front end ends a
// run at once as if OK was pressed.  Button presses reach the message map;
// OK and Cancel, when the map does not take them, reach OnOK and OnCancel.
#pragma once

#include <cstdint>

#include "platform/framework/CDataExchange.h"
#include "platform/windowing/CFrontEnd.h"
#include "platform/windowing/CWnd.h"
#include "platform/windowing/DialogTemplate.h"

class CDialog : public CWnd, public CModalSession {
public:
    // On the template registered under that number (DialogTemplateRegistration).
    explicit CDialog(int32_t templateId, CWnd* parent = nullptr);
    // On a template given directly (not copied: it must outlive the dialog).
    explicit CDialog(const DialogTemplate& dialog, CWnd* parent = nullptr);
    ~CDialog() override = default;

    // The closing identifier, or -1 when the template cannot be found.
    virtual int32_t DoModal();
    // Ends a running dialog with result.
    void EndDialog(int32_t result);

    // The template, or null when the number names none.
    const DialogTemplate* GetTemplate() const { return template_; }
    int32_t GetTemplateId() const { return templateId_; }

    // Runs DoDataExchange: save true reads the items into the fields, false
    // writes the fields into the items.  false when the exchange failed.
    bool UpdateData(bool save = true);

    bool OnChildNotify(Message& message) override;

    static const MessageMap messageMap;
    const MessageMap* GetMessageMap() const override { return &messageMap; }

protected:
    // Before the dialog shows; the base fills the items (UpdateData(false))
    // and returns true.
    virtual bool OnInitDialog();
    // OK pressed: ends with IDOK.
    virtual void OnOK();
    // Cancel pressed: ends with IDCANCEL.
    virtual void OnCancel();
    // Any command: the message map's handler, else IDOK and IDCANCEL reach
    // OnOK and OnCancel.
    virtual void OnCommand(int32_t id);
    // The dialog's exchange between fields and items; the base has none.
    virtual void DoDataExchange(CDataExchange* pDX);

    const DialogTemplate* template_;

private:
    const DialogTemplate& ModalTemplate() const override { return *template_; }
    CWnd& ModalWindow() override { return *this; }
    void ModalInit() override { OnInitDialog(); }
    void ModalCommand(int32_t id) override { OnCommand(id); }
    bool ModalEnded() const override { return ended_; }
    int32_t ModalResult() const override { return result_; }

    int32_t templateId_;
    bool ended_ = false;
    int32_t result_ = 0;
};
