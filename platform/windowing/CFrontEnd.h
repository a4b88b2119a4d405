// CFrontEnd: what shows windows to a user and runs modal loops.
//
// The interface a front end implements is small:
//   RunModal         runs one modal window (a dialog, a property frame)
//                    until it ends;
//   RunFileDialog    runs an open or save file dialog;
//   ShowMessage      tells the user something (a value a page refused);
//   DialogBaseUnits  the font metrics that turn dialog units into pixels.
//
// How a front end runs a modal window (CModalSession):
//   1. call ModalInit() once: the window initialises (a frame shows its
//      first page, a page fills its fields);
//   2. present ModalWindow(), a tree of CWnd (CWnd.h): each window's kind,
//      identifier, rectangle in pixels relative to its parent's client
//      area, text, style, visibility and enabled state; a window with a
//      surface (GetSurface: dialogs, pages) shows its pixels at scale 1
//      under its child controls, which the front end draws itself;
//   3. before showing and after each event call PaintPending() on the
//      window, then re-read the tree (texts, visibility, the enabled state
//      of Apply may have changed) and the surfaces;
//   4. deliver what the user does through the window model: DeliverClick
//      on a button (OK, Cancel and a frame's Apply are buttons 1, 2 and
//      kApplyButtonId), DeliverPointerDown on a window with a surface,
//      DeliverTyping on an edit, DeliverTabChoice on a Tabs control; the
//      Enter and Escape keys are ModalCommand(IDOK) and ModalCommand(IDCANCEL);
//   5. stop when ModalEnded(); the result is ModalResult().
// A handler may open a further modal window (the palette from a page) by
// calling RunModal again; runs nest.
//
// The headless front end, the default, needs no display: a modal run
// initialises the dialog, paints it, and ends it at once as if OK was
// pressed, or does what a test queued for it (ScriptActions.h drives a
// window as a user would).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/windowing/CRect.h"
#include "platform/windowing/DialogTemplate.h"

class CWnd;

// The identifier of a property frame's Apply button.
inline constexpr int32_t kApplyButtonId = 0x3021;

// The flags of a file dialog that a front end honours.
inline constexpr uint32_t OFN_HIDEREADONLY = 0x00000004;
inline constexpr uint32_t OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr uint32_t OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr uint32_t OFN_FILEMUSTEXIST = 0x00001000;

// One file dialog as a front end sees it (CFileDialog builds it).
struct FileDialogRequest {
    bool open = true;        // an open dialog; false: a save dialog
    std::string defaultExt;  // as the caller gave it ("*.ini", "ini" or empty)
    std::string fileName;    // the initial name, may be empty
    uint32_t flags = 0;      // OFN_ flags
    std::string filter;      // "Description|pattern|...||"
    std::string title;       // empty: the front end's default title
};

// The path a user's choice stands for: made absolute against the working
// directory, with the default extension added to a name that has none.
std::string CompleteFileDialogPath(const FileDialogRequest& request, const std::string& chosen);
// Why a completed path breaks the request's flags (a file or folder that must
// exist and does not), or an empty text when it is acceptable.
std::string CheckFileDialogPath(const FileDialogRequest& request, const std::string& path);

// One modal dialog as a front end sees it.
class CModalSession {
public:
    virtual const DialogTemplate& ModalTemplate() const = 0;
    virtual CWnd& ModalWindow() = 0;
    // The dialog's initialisation, run once before it shows.
    virtual void ModalInit() = 0;
    // A button (or other command) with this identifier was pressed.
    virtual void ModalCommand(int32_t id) = 0;
    virtual bool ModalEnded() const = 0;
    virtual int32_t ModalResult() const = 0;

protected:
    ~CModalSession() = default;
};

class CFrontEnd {
public:
    virtual ~CFrontEnd() = default;
    // Runs the session until the dialog ends; returns its result.
    virtual int32_t RunModal(CModalSession& session) = 0;
    // Runs a file dialog; true with *path set (completed, checked) on OK,
    // false when the user cancelled.
    virtual bool RunFileDialog(const FileDialogRequest& request, std::string* path) = 0;
    // Shows text to the user on behalf of owner (may be null) and returns
    // when the user has read it.
    virtual void ShowMessage(CWnd* owner, const char* text) = 0;
    // The base units of a dialog font in pixels: its average character
    // width and its height.  Every front end answers 6 x 13, the metrics of
    // the classic 8-point dialog font, so that pixel positions computed from
    // templates are the same everywhere.
    virtual CSize DialogBaseUnits(const char* fontName, int16_t points) const;
};

// The front end in use: the headless one unless another was set.
CFrontEnd& GetFrontEnd();
// Sets the front end in use (not owned); null returns to the headless one.
void SetFrontEnd(CFrontEnd* frontEnd);

class CHeadlessFrontEnd : public CFrontEnd {
public:
    using Script = std::function<void(CModalSession&)>;

    // One finished modal run, as recorded for tests.
    struct Run {
        int32_t templateId;
        std::string caption;
        int32_t result;
    };

    // Initialises the dialog and paints it, then runs the next queued
    // script (none: press OK).  A dialog still open afterwards gets OK pressed; one that refuses
    // even that ends with IDCANCEL, as a user would have to give up.
    int32_t RunModal(CModalSession& session) override;

    // The next modal run calls script instead of pressing OK at once.
    void Queue(Script script);
    // Shorthand: the next modal run presses the button id.
    void QueueCommand(int32_t id);
    void ClearQueue() {
        scripts_.clear();
        fileAnswers_.clear();
    }

    // File dialogs are answered in order by queued answers; one that no answer
    // waits for is cancelled.  An answer that breaks the dialog's flags (a file
    // that must exist and does not) cancels it too and is recorded as refused.
    bool RunFileDialog(const FileDialogRequest& request, std::string* path) override;
    void QueueFile(std::string chosen);
    void QueueFileCancel();

    // Messages are recorded, not shown.
    void ShowMessage(CWnd* owner, const char* text) override;
    const std::vector<std::string>& Messages() const { return messages_; }
    void ClearMessages() { messages_.clear(); }

    // One finished file dialog, as recorded for tests.
    struct FileRun {
        FileDialogRequest request;
        bool ok;
        std::string path;     // the completed path on OK
        std::string refusal;  // why a queued answer was refused, or empty
    };

    const std::vector<Run>& Runs() const { return runs_; }
    const std::vector<FileRun>& FileRuns() const { return fileRuns_; }
    void ClearRuns() {
        runs_.clear();
        fileRuns_.clear();
    }

private:
    struct FileAnswer {
        bool ok;
        std::string chosen;
    };
    std::deque<Script> scripts_;
    std::deque<FileAnswer> fileAnswers_;
    std::vector<Run> runs_;
    std::vector<FileRun> fileRuns_;
    std::vector<std::string> messages_;
};

// The process's headless front end.
CHeadlessFrontEnd& GetHeadlessFrontEnd();
