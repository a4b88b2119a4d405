// The front end in use, and the headless one.
#include "platform/windowing/CFrontEnd.h"

namespace {
constinit CFrontEnd* gFrontEnd = nullptr;
}

CHeadlessFrontEnd& GetHeadlessFrontEnd()
{
    static CHeadlessFrontEnd headless;
    return headless;
}

CFrontEnd& GetFrontEnd()
{
    return gFrontEnd ? *gFrontEnd : GetHeadlessFrontEnd();
}

void SetFrontEnd(CFrontEnd* frontEnd)
{
    gFrontEnd = frontEnd;
}

int32_t CHeadlessFrontEnd::RunModal(CModalSession& session)
{
    session.ModalInit();
    // One queued script per run, also when the dialog ended in its
    // initialisation, so that a script never drifts to a later dialog.
    Script script;
    if (!scripts_.empty()) {
        script = std::move(scripts_.front());
        scripts_.pop_front();
    }
    if (script && !session.ModalEnded()) script(session);
    if (!session.ModalEnded()) session.ModalCommand(IDOK);
    int32_t result = session.ModalEnded() ? session.ModalResult() : IDCANCEL;
    const DialogTemplate& t = session.ModalTemplate();
    runs_.push_back(Run{t.id, t.caption ? t.caption : "", result});
    return result;
}

void CHeadlessFrontEnd::Queue(Script script)
{
    scripts_.push_back(std::move(script));
}

void CHeadlessFrontEnd::QueueCommand(int32_t id)
{
    Queue([id](CModalSession& session) { session.ModalCommand(id); });
}
