// The front end in use, and the headless one.
#include "platform/windowing/CFrontEnd.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "platform/windowing/CWnd.h"

namespace {
// Holds the front end in use and implements the headless one, which stands in while this pointer
// is null. The headless front end takes the user's part from two first-in, first-out queues, one
// of scripts for modal runs and one of answers for file dialogs. Each run consumes at most one
// entry and appends its outcome to a record. File answers are completed to a full path before the
// request's flags are checked against it.
constinit CFrontEnd* gFrontEnd = nullptr;
}

CHeadlessFrontEnd& GetHeadlessFrontEnd() {
    // Built on the first call, so it is usable even from another file's static initialisation.
    static CHeadlessFrontEnd headless;
    return headless;
}

CFrontEnd& GetFrontEnd() { return gFrontEnd ? *gFrontEnd : GetHeadlessFrontEnd(); }

void SetFrontEnd(CFrontEnd* frontEnd) { gFrontEnd = frontEnd; }

CSize CFrontEnd::DialogBaseUnits(const char*, int16_t) const { return CSize(6, 13); }

int32_t CHeadlessFrontEnd::RunModal(CModalSession& session) {
    session.ModalInit();
    // A window is painted when it opens, as a screen would show it.
    if (!session.ModalEnded()) session.ModalWindow().PaintPending();
    // One queued script per run, also when the dialog ended in its
    // initialisation, so that a script never drifts to a later dialog.
    Script script;
    if (!scripts_.empty()) {
        // The script leaves the queue before it runs, so a modal window it opens takes the next
        // entry, not the same one again.
        script = std::move(scripts_.front());
        scripts_.pop_front();
    }
    if (script && !session.ModalEnded()) script(session);
    if (!session.ModalEnded()) session.ModalCommand(IDOK);
    int32_t result = session.ModalEnded() ? session.ModalResult() : IDCANCEL;
    const DialogTemplate& t = session.ModalTemplate();
    // Recorded once the run is over, so a nested run appears before the one that opened it.
    runs_.push_back(Run{t.id, t.caption ? t.caption : "", result});
    return result;
}

void CHeadlessFrontEnd::Queue(Script script) { scripts_.push_back(std::move(script)); }

void CHeadlessFrontEnd::QueueCommand(int32_t id) {
    // The id is captured by value because the script runs after this call has returned.
    Queue([id](CModalSession& session) { session.ModalCommand(id); });
}

namespace {
// The extension of a default-extension text: "*.ini", ".ini" and "ini" all give "ini".
std::string ExtensionOf(const std::string& defaultExt) {
    size_t dot = defaultExt.rfind('.');
    std::string ext = dot == std::string::npos ? defaultExt : defaultExt.substr(dot + 1);
    // A wildcard is no extension: "*.*" leaves "*" after the dot and gives an empty text.
    return ext.find_first_of("*?/") == std::string::npos ? ext : std::string();
}
}  // namespace

std::string CompleteFileDialogPath(const FileDialogRequest& request, const std::string& chosen) {
    if (chosen.empty()) return chosen;
    std::string path = chosen;
    if (path[0] != '/') {
        char cwd[PATH_MAX];
        // In the root folder cwd[1] is the terminator, so no second slash is added. If getcwd
        // fails the path stays relative.
        if (getcwd(cwd, sizeof cwd)) path = std::string(cwd) + (cwd[1] ? "/" : "") + path;
    }
    size_t slash = path.rfind('/');
    std::string base = path.substr(slash + 1);
    std::string ext = ExtensionOf(request.defaultExt);
    // With "*.ini", "/tmp/notes" becomes "/tmp/notes.ini", while "/tmp/notes.txt" and "/tmp/" stay
    // as they are.
    if (!base.empty() && base.find('.') == std::string::npos && !ext.empty()) path += "." + ext;
    return path;
}

std::string CheckFileDialogPath(const FileDialogRequest& request, const std::string& path) {
    struct stat st;
    // A folder of that name does not count as the file.
    if ((request.flags & OFN_FILEMUSTEXIST) && (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)))
        return "the file does not exist: " + path;
    if (request.flags & OFN_PATHMUSTEXIST) {
        size_t slash = path.rfind('/');
        // For a file directly under the root the text before the slash is empty, so "/" is named
        // outright.
        std::string folder = slash == 0 ? "/" : path.substr(0, slash);
        if (slash != std::string::npos && (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
            return "the folder does not exist: " + folder;
    }
    return std::string();
}

bool CHeadlessFrontEnd::RunFileDialog(const FileDialogRequest& request, std::string* path) {
    FileRun run{request, false, std::string(), std::string()};
    if (!fileAnswers_.empty()) {
        FileAnswer answer = std::move(fileAnswers_.front());
        fileAnswers_.pop_front();
        if (answer.ok) {
            std::string completed = CompleteFileDialogPath(request, answer.chosen);
            run.refusal = CheckFileDialogPath(request, completed);
            if (run.refusal.empty()) {
                run.ok = true;
                run.path = completed;
            }
        }
    }
    // Cancelled and refused dialogs are recorded too; the caller's path is written only on
    // success.
    fileRuns_.push_back(run);
    if (run.ok && path) *path = run.path;
    return run.ok;
}

void CHeadlessFrontEnd::QueueFile(std::string chosen) {
    fileAnswers_.push_back(FileAnswer{true, std::move(chosen)});
}

void CHeadlessFrontEnd::QueueFileCancel() { fileAnswers_.push_back(FileAnswer{false, std::string()}); }

void CHeadlessFrontEnd::ShowMessage(CWnd*, const char* text) { messages_.push_back(text ? text : ""); }
