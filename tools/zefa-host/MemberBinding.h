// MemberBinding: the names of one script line bound through the control's
// dispatch interface (GetIDsOfNames), as a host binds them before it
// invokes; for a name that does not bind, a note naming the closest one of
// the dispatch table.
#pragma once

#include <string>
#include <vector>

#include "platform/automation/IDispatch.h"
#include "tools/zefa-host/ScriptLine.h"

struct MemberBinding {
    // S_OK when every name bound; DISP_E_UNKNOWNNAME for an unknown member;
    // DISP_E_PARAMNOTFOUND for an unknown parameter name (the refusal that
    // invoking with it brings).
    HRESULT refusal = S_OK;
    // The member's identifier, then one per named argument in script order
    // (DISPID_UNKNOWN for a name that did not bind).
    std::vector<DISPID> ids;
    // For people: "did you mean DoTitle?", "no parameter Colour", or empty.
    std::string note;
};

// Binds the member of an Invoke or Put line and its named arguments.
MemberBinding BindLine(IDispatch* control, const ScriptLine& line);
