// The file dialogs, handed to the front end as a request.
#include "platform/framework/CFileDialog.h"

#include "platform/windowing/DialogTemplate.h"

// Keeps the caller's choices, packs them into a request for the front end and stores the path it
// returns; null strings become empty ones.
CFileDialog::CFileDialog(bool openFileDialog, const char* defaultExt, const char* fileName, uint32_t flags,
                         const char* filter, CWnd* /*parent*/)
    : open_(openFileDialog),
      defaultExt_(defaultExt ? defaultExt : ""),
      fileName_(fileName ? fileName : ""),
      filter_(filter ? filter : "") {
    m_ofn.Flags = flags;
}

FileDialogRequest CFileDialog::Request() const {
    FileDialogRequest request;
    request.open = open_;
    request.defaultExt = defaultExt_;
    request.fileName = fileName_;
    request.flags = m_ofn.Flags;
    request.filter = filter_;
    // m_ofn holds only the pointer, so the caller's title must still be alive here.
    request.title = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : "";
    return request;
}

int32_t CFileDialog::DoModal() {
    std::string chosen;
    // Cancelling leaves path_ alone, so a path from an earlier OK run remains.
    if (!GetFrontEnd().RunFileDialog(Request(), &chosen)) return IDCANCEL;
    path_ = std::move(chosen);
    return IDOK;
}
