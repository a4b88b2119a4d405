// CFileDialog: the open and save file dialogs, run through the current front
// end (platform/windowing/CFrontEnd.h).
//
// DoModal returns IDOK when the user chose a file (GetPathName is then its
// full path) and IDCANCEL when the dialog was cancelled.  The title, when set
// through m_ofn.lpstrTitle before DoModal, replaces the front end's default.
#pragma once

#include <cstdint>
#include <string>

#include "platform/framework/CString.h"
#include "platform/windowing/CFrontEnd.h"
#include "platform/windowing/CWnd.h"

class CFileDialog {
public:
    // The fields of the dialog that callers may set before DoModal.
    struct OpenFileName {
        const char* lpstrTitle = nullptr;
        uint32_t Flags = 0;
    };

    CFileDialog(bool openFileDialog, const char* defaultExt = nullptr, const char* fileName = nullptr,
                uint32_t flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
                CWnd* parent = nullptr);

    int32_t DoModal();
    // The chosen file's full path; empty before a DoModal that ended with OK.
    CString GetPathName() const { return CString(path_); }

    // What the front end is asked to show (for tests and front ends).
    FileDialogRequest Request() const;

    OpenFileName m_ofn;

private:
    bool open_;
    std::string defaultExt_;
    std::string fileName_;
    std::string filter_;
    std::string path_;
};
