// APairItem: a name/value pair owning its texts in one block.
#include "foundation/APairItem.h"

#include <cstring>
#include <new>

#include "foundation/AConverto.h"
#include "foundation/AStreamOutput.h"
#include "foundation/internal/APairArena.h"

// Stores, replaces and writes the texts of a name/value pair. SetNameValue and SetValue both go
// through StoreBlock, which fills a new block before it releases the old texts, so a failed
// allocation leaves the item as it was. WriteTo reads the stored texts back and lets `flags`
// choose encoding and quotes.
void* APairItem::operator new(std::size_t size) noexcept {
    return detail::APairArena::Loose().Allocate(size);
}

APairItem::~APairItem() { Release(); }

// A new[] block "name\0value\0" (name may be null: a value without a name).
bool APairItem::StoreBlock(const char* name, std::size_t nameLength, const char* value,
                           std::size_t valueLength) {
    // The value's offset, nameLength + 1, must stay below kOffsetMask, because that number itself
    // means "no value".
    if (nameLength >= kOffsetMask - 1 || valueLength >= kOffsetMask) return false;
    std::size_t size = nameLength + 1 + (value != nullptr ? valueLength + 1 : 0);
    char* block = new (std::nothrow) char[size];
    if (block == nullptr) return false;
    if (nameLength != 0) std::memcpy(block, name, nameLength);
    block[nameLength] = '\0';
    if (value != nullptr) {
        if (valueLength != 0) std::memcpy(block + nameLength + 1, value, valueLength);
        block[nameLength + 1 + valueLength] = '\0';
    }
    // The assignment to valueAt_ below overwrites every bit, so the index bits are carried across.
    uint32_t indexed = valueAt_ & kIndexBits;
    // Only now may the old texts go: SetValue passes a name that points into them.
    Release();
    textWord_ = reinterpret_cast<uintptr_t>(block);
    // For "ab" and "xyz" the block has 3 + 4 = 7 bytes and the value's offset is 3.
    valueAt_ = kHeapBit | indexed | (value != nullptr ? static_cast<uint32_t>(nameLength + 1) : kNoValue) |
               (name == nullptr ? kNoNameBit : 0);
    return true;
}

int32_t APairItem::SetNameValue(const char* name, const char* value) {
    // Counted before the store, so a failed copy or an unchanged name raises the count too.
    if ((valueAt_ & kIndexedBit) != 0) renames_.fetch_add(1, std::memory_order_relaxed);
    if (name == nullptr) {
        Release();
        return 0;
    }
    std::size_t valueLength = value != nullptr ? std::strlen(value) : 0;
    return StoreBlock(name, std::strlen(name), value, valueLength) ? 1 : 0;
}

void APairItem::SetValue(const char* value) {
    if (value == nullptr) return;
    const char* oldName = name();
    // The block holds the name too: copy it over with the new value.
    StoreBlock(oldName, oldName != nullptr ? std::strlen(oldName) : 0, value, std::strlen(value));
}

APairItem* APairItem::From(ADataItem* node) { return dynamic_cast<APairItem*>(node); }

void APairItem::WriteTo(AStreamOutput* out) {
    const char* itemName = name();
    if (out == nullptr || itemName == nullptr) return;
    out->Write(itemName);
    const char* itemValue = value();
    // A null value writes the bare name, while an empty one still gets its "=".
    if (itemValue == nullptr) return;
    out->Write("=");
    char* encoded = nullptr;
    const char* text = itemValue;
    if ((flags & kEncode) != 0) {
        encoded = AConverto::UrlEncode(itemValue);
        if (encoded == nullptr) return;  // no storage for the copy
        text = encoded;
    }
    // Quoting comes after encoding, so the quotes themselves are never encoded.
    if ((flags & kQuote) != 0) {
        out->WriteQuoted(text);
    } else {
        out->Write(text);
    }
    delete[] encoded;
}
