// CFrontEnd: what shows windows to a user and runs modal loops.
//
// A front end drives a modal run through CModalSession.  The headless front
// end, the default, needs no display: a modal run initialises the dialog and
// ends it at once as if OK was pressed, or does what a test queued for it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/windowing/DialogTemplate.h"

class CWnd;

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

    // Initialises the dialog, then runs the next queued script (none: press
    // OK).  A dialog still open afterwards gets OK pressed; one that refuses
    // even that ends with IDCANCEL, as a user would have to give up.
    int32_t RunModal(CModalSession& session) override;

    // The next modal run calls script instead of pressing OK at once.
    void Queue(Script script);
    // Shorthand: the next modal run presses the button id.
    void QueueCommand(int32_t id);
    void ClearQueue() { scripts_.clear(); }

    const std::vector<Run>& Runs() const { return runs_; }
    void ClearRuns() { runs_.clear(); }

private:
    std::deque<Script> scripts_;
    std::vector<Run> runs_;
};

// The process's headless front end.
CHeadlessFrontEnd& GetHeadlessFrontEnd();
