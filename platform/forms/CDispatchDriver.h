// CDispatchDriver: how a host written in C++ calls a control: by member
// name, through IDispatch only.
//
// Names are bound with GetIDsOfNames on first use and the identifier kept
// for later calls of the same name (compared exactly, as texts), so a host
// never depends on dispatch identifiers.  Text arguments are passed as host
// strings (a null text as a null one); a text result comes back as bytes.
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
    // The same asked of the control each time, for a host that keeps the
    // identifier itself.
    HRESULT Lookup(const char* member, DISPID* id);

    // Calls a method with arguments in parameter order; result may be null.
    HRESULT Call(const char* member, const VARIANT* args, uint32_t count, VARIANT* result);
    HRESULT Call(const char* member);
    HRESULT Call(const char* member, const char* text);
    HRESULT Call(const char* member, const char* text1, const char* text2);
    // A method with one text argument and a text result.
    HRESULT CallForText(const char* member, const char* text, std::string* result);

    // The same by identifier, for a host that bound the name once (Bind).
    HRESULT Call(DISPID id, const char* text = nullptr, const char* text2 = nullptr, uint32_t count = 0);
    HRESULT CallForText(DISPID id, const char* text, std::string* result);
    HRESULT PutText(DISPID id, const char* text);
    HRESULT PutBool(DISPID id, bool value);

    // Property reads and writes.
    HRESULT Get(const char* member, VARIANT* result);
    HRESULT Put(const char* member, const VARIANT& value);
    HRESULT PutText(const char* member, const char* text);
    HRESULT PutBool(const char* member, bool value);

private:
    HRESULT Invoke(const char* member, uint16_t flags, const VARIANT* args, uint32_t count, bool put,
                   VARIANT* result);
    HRESULT InvokeId(DISPID id, uint16_t flags, const VARIANT* args, uint32_t count, bool put,
                     VARIANT* result);

    // Bound names, found by the caller's pointer first (hosts pass the same
    // literal again) and then by text.  A pointer alone proves nothing: a
    // caller may reuse one buffer for several names, so a hit by pointer is
    // confirmed against the kept copy of the text.  Names longer than
    // kMaxName, and names past kCacheSize, are bound afresh on every call.
    static constexpr int kCacheSize = 48;
    static constexpr size_t kMaxName = 39;
    static constexpr size_t kSlots = 128;  // power of two, well above kCacheSize
    struct Bound {
        const char* pointer;
        DISPID id;
        char text[kMaxName + 1];
    };
    const Bound* FindBound(const char* member, uint32_t* textHash, bool* cacheable) const;
    void AddBound(const char* member, uint32_t textHash, DISPID id);

    IDispatch* dispatch_;
    Bound bound_[kCacheSize];
    // Open-addressed indexes into bound_ (entry number + 1; 0 is a free slot).
    uint8_t byPointer_[kSlots] = {};
    uint8_t byText_[kSlots] = {};
    int cached_ = 0;
};
