// DispatchCall: the one way a host lays out and makes a call through
// IDispatch: arguments given in call order, some of them named (the named
// ones last, as scripts and named-argument syntax give them), passed last
// first with the identifiers of the named ones, as DISPPARAMS wants them.
//
// LayOutCall does the layout without allocating, for hosts that bind once
// and call often (CDispatchDriver); DispatchCall binds the member and the
// parameter names in one GetIDsOfNames and owns its argument values, for
// hosts that call by name with named arguments (zefa-host, the test host).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/automation/IDispatch.h"

// Lays out count arguments given in call order (args[0] first), of which the
// last namedCount are named by namedIds (in call order), into lastFirst and
// namedLastFirst (room for count and namedCount).  The values are copied as
// they are: whoever owns args still owns them.
inline DISPPARAMS LayOutCall(const VARIANT* args, uint32_t count, const DISPID* namedIds, uint32_t namedCount,
                             VARIANT* lastFirst, DISPID* namedLastFirst) {
    for (uint32_t i = 0; i < count; ++i) lastFirst[i] = args[count - 1 - i];
    for (uint32_t i = 0; i < namedCount; ++i) namedLastFirst[i] = namedIds[namedCount - 1 - i];
    return DISPPARAMS{count ? lastFirst : nullptr, namedCount ? namedLastFirst : nullptr, count, namedCount};
}

class DispatchCall {
public:
    DispatchCall() = default;
    DispatchCall(const DispatchCall&) = delete;
    DispatchCall& operator=(const DispatchCall&) = delete;
    ~DispatchCall();

    // The next argument in call order, owned by the call from now on; a
    // non-empty name makes it a named argument (named ones come last).
    void Add(VARIANT value, std::string name = std::string());

    // Binds member and the argument names, then invokes it with flags
    // (DISPATCH_PROPERTYPUT: the one argument is the value put).  The
    // binding's error when the member itself is unknown; an unknown
    // parameter name goes on to Invoke, which refuses the argument rather
    // than the member.  Otherwise Invoke's result; result may be null.
    HRESULT Invoke(IDispatch* dispatch, const char* member, uint16_t flags, VARIANT* result);
    // Invokes a member already bound: ids[0] is the member, ids[1...] the
    // identifiers of the named arguments in call order (as GetIDsOfNames gave
    // them for the member and its named arguments).
    HRESULT InvokeBound(IDispatch* dispatch, const std::vector<DISPID>& ids, uint16_t flags, VARIANT* result);

private:
    std::vector<VARIANT> args_;
    std::vector<std::string> names_;
};
