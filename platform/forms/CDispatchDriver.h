// CDispatchDriver: how a host written in C++ calls a control: by member
// name, through IDispatch only.
//
// Names are bound with GetIDsOfNames on first use and the identifier kept
// for later calls of the same name, so a host never depends on dispatch
// identifiers.  Text arguments are passed as host strings (a null text as a
// null one); a text result comes back as bytes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/automation/IDispatch.h"

class CDispatchDriver {
public:
    // Borrows dispatch; the caller keeps its reference.
    explicit CDispatchDriver(IDispatch* dispatch);
    CDispatchDriver(const CDispatchDriver&) = delete;
    CDispatchDriver& operator=(const CDispatchDriver&) = delete;

    // The identifier of a member name.
    HRESULT Bind(const char* member, DISPID* id);

    // Calls a method with arguments in parameter order; result may be null.
    HRESULT Call(const char* member, const VARIANT* args, uint32_t count, VARIANT* result);
    HRESULT Call(const char* member);
    HRESULT Call(const char* member, const char* text);
    HRESULT Call(const char* member, const char* text1, const char* text2);
    // A method with one text argument and a text result.
    HRESULT CallForText(const char* member, const char* text, std::string* result);

    // Property reads and writes.
    HRESULT Get(const char* member, VARIANT* result);
    HRESULT Put(const char* member, const VARIANT& value);
    HRESULT PutText(const char* member, const char* text);
    HRESULT PutBool(const char* member, bool value);

private:
    HRESULT Invoke(const char* member, uint16_t flags, const VARIANT* args, uint32_t count, bool put,
                   VARIANT* result);

    static constexpr int kCacheSize = 32;
    IDispatch* dispatch_;
    struct Bound {
        const char* name;  // the caller's pointer: names are the host's literals
        DISPID id;
    } cache_[kCacheSize];
    int cached_ = 0;
};
