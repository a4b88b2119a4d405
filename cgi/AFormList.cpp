// AFormList: cutting texts, lines and streams into fields; writing them back
// as a query string; walking the values of a repeated name.
//
// The readers never hold a whole line: bytes are taken from the input in the
// chunks it already has buffered, cut at "&" and decoded as they arrive, so
// memory follows what actually arrives and not a declared length.
#include "cgi/AFormList.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "cgi/AFormLineReader.h"
#include "cgi/ATokenDecoder.h"



AFormItem* AFormList::AddField(const char* token) {
    if (token == nullptr) return nullptr;
    std::size_t length = std::strlen(token);
    return AddRawToken(token, length, token + length);
}

AFormItem* AFormList::AddRawToken(const char* token, std::size_t length, const char* readableEnd) {
    // The field is decoded straight into the room of a new item; the room
    // not needed is given back, and all of it when the field is dropped.
    char* text = nullptr;
    AFormItem* item = CreateRoomy<AFormItem>(length + ATokenDecoder::kSlack, &text);
    if (item == nullptr) return nullptr;
    ATokenDecoder::Result field = ATokenDecoder::Decode(token, length, readableEnd, text);
    NameKey key = Key(text, field.nameLength);
    APairItem* firstNamed = FindFirstNamed(key);
    if (firstNamed != nullptr && field.value != nullptr) {
        const char* firstValue = firstNamed->value();
        // strncmp, not memcmp: the first value may be the shorter one, and
        // nothing may be read past its end.
        if (firstValue != nullptr && std::strncmp(firstValue, field.value, field.valueLength) == 0 &&
            firstValue[field.valueLength] == '\0') {
            delete item;  // the first field of this name has this value
            return nullptr;
        }
    }
    TrimRoom(text, field.nameLength + 1 + (field.value != nullptr ? field.valueLength + 1 : 0));
    AdoptInline(item, text, field.nameLength, field.value != nullptr);
    AppendPair(item, key, firstNamed == nullptr);
    return item;
}

int32_t AFormList::ReadString(const char* text) {
    if (text == nullptr) return 0;
    return ReadBytes(text, std::strlen(text));
}

int32_t AFormList::ReadBytes(const char* data, std::size_t length) {
    if (data == nullptr) return 0;
    auto* nul = static_cast<const char*>(std::memchr(data, '\0', length));
    if (nul != nullptr) length = static_cast<std::size_t>(nul - data);
    if (length < 2) return 0;
    std::unique_ptr<AFormTokenizer> tokens(new (std::nothrow) AFormTokenizer(*this));
    if (tokens == nullptr) return 0;
    tokens->Feed(data, length);
    return tokens->Finish();
}

int32_t AFormList::ReadStandardInput(int32_t length) {
    if (length == -1) length = kDefaultLength;
    if (length <= 0) return 0;
    std::unique_ptr<AFormTokenizer> tokens(new (std::nothrow) AFormTokenizer(*this));
    if (tokens == nullptr) return 0;
    bool tookAny;
    StdioSource source(stdin);
    ReadLine(source, length, *tokens, tookAny);
    return tokens->Finish();
}

void AFormList::WriteTo(AStreamOutput* out) { WriteList(out, "&", INT32_MAX, false, true); }

AFormItem* AFormList::FindField(const char* name, AFormItem* start) const {
    return dynamic_cast<AFormItem*>(FindItem(name, start));
}

AFormItem* AFormList::FindNext(const char* name, const AFormItem* cursor) const {
    if (name == nullptr) return nullptr;
    if (cursor != nullptr && cursor->name() != nullptr && std::strcmp(cursor->name(), name) == 0) {
        APairItem* after = cursor->NextPair();
        if (after == nullptr) return nullptr;  // the cursor is on the last field
        return dynamic_cast<AFormItem*>(FindItem(name, after));
    }
    return FindField(name);
}

const char* AFormList::FirstValue(const char* name, AFormItem*& cursor) const {
    cursor = FindField(name);
    return cursor != nullptr ? cursor->value() : nullptr;
}

const char* AFormList::NextValue(const char* name, AFormItem*& cursor) const {
    cursor = FindNext(name, cursor);
    return cursor != nullptr ? cursor->value() : nullptr;
}

bool AFormList::NextExists(const char* name, const AFormItem* cursor) const {
    return FindNext(name, cursor) != nullptr;
}
