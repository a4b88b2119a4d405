// StoredState: the stored state of one control in its host's form: an
// ordered list of named values, each a text, an integer or a boolean.
//
// Names match without regard to case; setting a name that is present
// replaces its value in place, a new name is added at the end, so a state
// filled by a saving exchange lists the values in exchange order.
//
// A state may be filled by code in another module (a control saving into its
// host's state): the methods are virtual, so memory is always handled by the
// module that created the object, and values are read through StoredValue
// views rather than library strings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class StoredKind : uint8_t { Text, Integer, Boolean };

// A view of one value; valid until the state next changes.
struct StoredValue {
    const char* name;
    StoredKind kind;
    const char* text;     // Text: NUL-terminated bytes, never null
    uint32_t textLength;  // Text: byte count (the bytes may hold a NUL)
    int32_t integer;      // Integer
    bool boolean;         // Boolean
};

class StoredState {
public:
    StoredState() = default;
    StoredState(const StoredState&) = default;
    StoredState& operator=(const StoredState&) = default;
    virtual ~StoredState() = default;

    virtual uint32_t Count() const;
    virtual bool At(uint32_t index, StoredValue* out) const;
    virtual bool Find(const char* name, StoredValue* out) const;

    // A null text is stored as the empty text: a stored text is never absent.
    virtual void SetText(const char* name, const char* text, uint32_t length);
    void SetText(const char* name, const char* text);
    virtual void SetInteger(const char* name, int32_t value);
    virtual void SetBoolean(const char* name, bool value);
    virtual bool Remove(const char* name);
    virtual void Clear();

private:
    struct Entry {
        uint32_t hash;  // HashName of the name: most entries are passed over by it alone
        std::string name;
        StoredKind kind;
        std::string text;
        int32_t integer;
        bool boolean;
    };
    Entry* Slot(const char* name);
    const Entry* FindEntry(const char* name) const;
    const Entry* FindEntry(const char* name, uint32_t hash) const;
    static void View(const Entry& e, StoredValue* out);

    std::vector<Entry> entries_;
    mutable std::size_t next_ = 0;  // where the next lookup starts
};
