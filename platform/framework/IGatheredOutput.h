// IGatheredOutput: how a host tells a control that gathers what its members
// write that nobody else writes to the same place between the calls, so the
// output may be held across calls and leave in few large writes: when the
// host delivers it (at the end of an event or a script), or whenever it
// passes the control's bound.  A host that never asks, or that writes to the
// same descriptor itself, finds every call's output delivered by the time
// the call returns.
#pragma once

#include "platform/automation/IUnknown.h"

inline constexpr IID IID_IGatheredOutput = Guid("{7A3C1E00-5B2D-4F61-9E0A-3D1B7C000020}");

struct IGatheredOutput : IUnknown {
    // Holds output across calls (true) or delivers it after every call again.
    virtual HRESULT HoldOutput(bool hold) = 0;
    // Delivers what is held.  A failure (STG_E_MEDIUMFULL, STG_E_WRITEFAULT)
    // when any of the control's output could not be written; the control
    // has said on standard error what and why.
    virtual HRESULT DeliverOutput() = 0;

protected:
    ~IGatheredOutput() = default;
};
