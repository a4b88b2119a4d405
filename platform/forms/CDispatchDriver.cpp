// CDispatchDriver: late-bound calls by name.
#include "platform/forms/CDispatchDriver.h"

#include "platform/forms/DispatchCall.h"

#include <cstring>

namespace {

// The size of InvokeId's argument array on the stack; a call with more arguments is refused with
// DISP_E_BADPARAMCOUNT.
constexpr uint32_t kMaxArgs = 8;

// The host strings of one call's text arguments.  The callee only reads an
// argument, so a short one is laid out as a host string (length, bytes,
// NUL) in the call's own space instead of a heap block: Kovo passes 38
// texts a page (about 5,000 instructions, bench/kovo).
struct TextArgs {
    // Room for two texts, so Add may be called at most twice. The owned flags tell heap strings
    // from those laid out in space.
    VARIANT v[2];
    bool owned[2] = {false, false};
    uint32_t n = 0;
    std::size_t used = 0;
    alignas(8) char space[256];
    void Add(const char* text) {
        const std::size_t length = text ? std::strlen(text) : 0;
        // Length prefix, text and NUL must fit in what is left: in an empty space 251 bytes just
        // fit (4 + 251 + 1 = 256), and 252 go to VariantFromText, as a null text does.
        if (text && length + sizeof(uint32_t) + 1 <= sizeof space - used) {
            const uint32_t prefix = static_cast<uint32_t>(length);
            char* block = space + used;
            std::memcpy(block, &prefix, sizeof prefix);
            std::memcpy(block + sizeof prefix, text, length + 1);
            // Rounded up to 8 to keep the next prefix aligned: a 5-byte text needs 10 bytes and
            // takes 16. As the space is itself a multiple of 8, used cannot pass its end.
            used += (sizeof prefix + length + 1 + 7) & ~std::size_t{7};
            VariantInit(&v[n]);
            v[n].vt = VT_BSTR;
            // Points past the prefix, into this object: it must outlive the call and must not be
            // copied.
            v[n].bstrVal = block + sizeof prefix;
            owned[n++] = false;
            return;
        }
        v[n] = VariantFromText(text);
        owned[n++] = true;
    }
    // Only heap strings are cleared; freeing one that lies in space would hand the allocator an
    // address it never gave out.
    ~TextArgs() {
        for (uint32_t i = 0; i < n; ++i)
            if (owned[i]) VariantClear(&v[i]);
    }
};

size_t PointerHash(const char* p) {
    // Literals sit at byte granularity: the top bits of the product depend
    // on every address bit.
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(p) * 0x9E3779B97F4A7C15ull) >> 40);
}

// FNV-1a of the name; *length gets its length.
uint32_t TextHash(const char* text, size_t* length) {
    uint32_t h = 2166136261u;
    const char* p = text;
    for (; *p; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
    *length = static_cast<size_t>(p - text);
    return h;
}

}  // namespace

CDispatchDriver::CDispatchDriver(IDispatch* dispatch) : dispatch_(dispatch) {
    // A power of two lets a mask wrap the probes. More than twice as many slots as entries leaves
    // empty slots, which end each probe. An entry's number plus one has to fit in a byte.
    static_assert((kSlots & (kSlots - 1)) == 0 && kSlots > 2 * kCacheSize && kCacheSize < 256);
}

// Looks by address first, which spares hashing the name, then by text for the same name at another
// address. Slots hold the entry's index plus one, 0 meaning empty. The two outputs are set only
// when the address lookup misses, so they mean nothing after a hit there.
const CDispatchDriver::Bound* CDispatchDriver::FindBound(const char* member, uint32_t* textHash,
                                                         bool* cacheable) const {
    constexpr size_t mask = kSlots - 1;
    for (size_t i = PointerHash(member) & mask; byPointer_[i]; i = (i + 1) & mask) {
        const Bound& b = bound_[byPointer_[i] - 1];
        // The text is compared as well, since a caller's buffer may hold another name at the same
        // address by now.
        if (b.pointer == member && std::strcmp(b.text, member) == 0) return &b;
    }
    size_t length;
    *textHash = TextHash(member, &length);
    *cacheable = length <= kMaxName;
    // Bind does not store longer names, so there is nothing to search for.
    if (!*cacheable) return nullptr;
    for (size_t i = *textHash & mask; byText_[i]; i = (i + 1) & mask) {
        const Bound& b = bound_[byText_[i] - 1];
        if (std::strcmp(b.text, member) == 0) return &b;
    }
    return nullptr;
}

// Expects what Bind has checked: the name is within kMaxName, not yet present, and an entry is
// free. The entry keeps its own copy of the text, so the caller's string may go away.
void CDispatchDriver::AddBound(const char* member, uint32_t textHash, DISPID id) {
    Bound& b = bound_[cached_];
    b.pointer = member;
    b.id = id;
    std::strcpy(b.text, member);
    ++cached_;
    constexpr size_t mask = kSlots - 1;
    size_t i = PointerHash(member) & mask;
    while (byPointer_[i]) i = (i + 1) & mask;
    // The count is already raised, so this is index plus one: the first entry, index 0, is stored
    // as 1.
    byPointer_[i] = static_cast<uint8_t>(cached_);
    i = textHash & mask;
    while (byText_[i]) i = (i + 1) & mask;
    byText_[i] = static_cast<uint8_t>(cached_);
}

// Asks the object only on a miss. Failures are not remembered, so an unknown name is asked for
// again next time. With a full cache the id is still returned, just not kept.
HRESULT CDispatchDriver::Bind(const char* member, DISPID* id) {
    if (!dispatch_ || !member) return E_POINTER;
    uint32_t textHash = 0;
    bool cacheable = false;
    if (const Bound* b = FindBound(member, &textHash, &cacheable)) {
        *id = b->id;
        return S_OK;
    }
    HRESULT hr = dispatch_->GetIDsOfNames(&member, 1, id);
    if (FAILED(hr)) return hr;
    if (cacheable && cached_ < kCacheSize) AddBound(member, textHash, *id);
    return S_OK;
}

// Goes past the cache both ways: it neither reads nor adds an entry.
HRESULT CDispatchDriver::Lookup(const char* member, DISPID* id) {
    if (!dispatch_ || !member) return E_POINTER;
    return dispatch_->GetIDsOfNames(&member, 1, id);
}

HRESULT CDispatchDriver::Invoke(const char* member, uint16_t flags, const VARIANT* args, uint32_t count,
                                bool put, VARIANT* result) {
    // Tested before Bind, so a call with too many arguments does not reach the object even for a
    // name lookup.
    if (count > kMaxArgs) return DISP_E_BADPARAMCOUNT;
    DISPID id;
    HRESULT hr = Bind(member, &id);
    if (FAILED(hr)) return hr;
    return InvokeId(id, flags, args, count, put, result);
}

HRESULT CDispatchDriver::InvokeId(DISPID id, uint16_t flags, const VARIANT* args, uint32_t count, bool put,
                                  VARIANT* result) {
    // Repeated for callers that come with an id; it keeps LayOutCall within lastFirst.
    if (count > kMaxArgs) return DISP_E_BADPARAMCOUNT;
    if (!dispatch_) return E_POINTER;
    // The arguments stay the caller's (the callee only reads them).
    VARIANT lastFirst[kMaxArgs];
    // By the automation convention, the value of a property put is passed as an argument named
    // DISPID_PROPERTYPUT. Other calls pass no named argument.
    const DISPID putId = DISPID_PROPERTYPUT;
    DISPID namedIds[1];
    DISPPARAMS params = LayOutCall(args, count, &putId, put ? 1u : 0u, lastFirst, namedIds);
    VARIANT local;
    VariantInit(&local);
    // A caller without interest in the result still gets it released: it lands in local and is
    // cleared. When the caller supplies result, local stays empty and the result is the caller's
    // to clear.
    HRESULT hr = dispatch_->Invoke(id, flags, &params, result ? result : &local, nullptr);
    VariantClear(&local);
    return hr;
}

HRESULT CDispatchDriver::Call(const char* member, const VARIANT* args, uint32_t count, VARIANT* result) {
    return Invoke(member, DISPATCH_METHOD, args, count, false, result);
}

HRESULT CDispatchDriver::Call(const char* member) {
    return Invoke(member, DISPATCH_METHOD, nullptr, 0, false, nullptr);
}

HRESULT CDispatchDriver::Call(const char* member, const char* text) {
    TextArgs a;
    a.Add(text);
    // The arguments point into a, which lives until Invoke has returned.
    return Invoke(member, DISPATCH_METHOD, a.v, 1, false, nullptr);
}

HRESULT CDispatchDriver::Call(const char* member, const char* text1, const char* text2) {
    TextArgs a;
    a.Add(text1);
    a.Add(text2);
    return Invoke(member, DISPATCH_METHOD, a.v, 2, false, nullptr);
}

HRESULT CDispatchDriver::CallForText(const char* member, const char* text, std::string* result) {
    DISPID id;
    HRESULT hr = Bind(member, &id);
    return FAILED(hr) ? hr : CallForText(id, text, result);
}

HRESULT CDispatchDriver::Get(const char* member, VARIANT* result) {
    return Invoke(member, DISPATCH_PROPERTYGET, nullptr, 0, false, result);
}

HRESULT CDispatchDriver::Put(const char* member, const VARIANT& value) {
    return Invoke(member, DISPATCH_PROPERTYPUT, &value, 1, true, nullptr);
}

HRESULT CDispatchDriver::PutText(const char* member, const char* text) {
    DISPID id;
    HRESULT hr = Bind(member, &id);
    return FAILED(hr) ? hr : PutText(id, text);
}

HRESULT CDispatchDriver::PutBool(const char* member, bool value) {
    DISPID id;
    HRESULT hr = Bind(member, &id);
    return FAILED(hr) ? hr : PutBool(id, value);
}

// The count decides how many texts are passed, so a null text within it is still an argument, and
// text2 is ignored when count is 1. Counts above 2 act as 2.
HRESULT CDispatchDriver::Call(DISPID id, const char* text, const char* text2, uint32_t count) {
    TextArgs a;
    if (count > 0) a.Add(text);
    if (count > 1) a.Add(text2);
    return InvokeId(id, DISPATCH_METHOD, a.v, a.n, false, nullptr);
}

HRESULT CDispatchDriver::CallForText(DISPID id, const char* text, std::string* result) {
    TextArgs a;
    a.Add(text);
    VARIANT r;
    VariantInit(&r);
    HRESULT hr = InvokeId(id, DISPATCH_METHOD, a.v, 1, false, &r);
    // On failure *result keeps its old value; a successful call that returns something other than
    // text empties it.
    if (SUCCEEDED(hr)) {
        // The length comes from the string's prefix, so NUL bytes inside the text survive.
        if (r.vt == VT_BSTR && r.bstrVal)
            result->assign(r.bstrVal, SysStringByteLen(r.bstrVal));
        else
            result->clear();
    }
    // Runs after the copy and also on failure, releasing whatever the callee left in r.
    VariantClear(&r);
    return hr;
}

HRESULT CDispatchDriver::PutText(DISPID id, const char* text) {
    TextArgs a;
    a.Add(text);
    return InvokeId(id, DISPATCH_PROPERTYPUT, a.v, 1, true, nullptr);
}

HRESULT CDispatchDriver::PutBool(DISPID id, bool value) {
    // A boolean variant owns no memory, so it needs no clearing afterwards.
    VARIANT v = VariantFromBool(value);
    return InvokeId(id, DISPATCH_PROPERTYPUT, &v, 1, true, nullptr);
}
