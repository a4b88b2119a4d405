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
#include "cgi/internal/StdioSource.h"

AFormItem* AFormList::AddField(const char* token) {
    if (token == nullptr) return nullptr;
    std::size_t length = std::strlen(token);
    return AddRawToken(token, length, token + length);
}

AFormItem* AFormList::AddRawToken(const char* token, std::size_t length, const char* readableEnd) {
    if (refusal_ != ARefusal::kNone) return nullptr;
    // The fast path: a token without escapes whose name no field has yet,
    // decoded into the room of its item, appended and indexed at once.
    // Anything else (an escape, a name seen before, a limit reached, a full
    // slab or index) leaves no trace and takes the general path below.
    if (char* room = FreshRoom<AFormItem>(length + ATokenDecoder::kSlack)) {
        std::size_t nameLength;
        bool hasValue;
        auto bytes = static_cast<int64_t>(sizeof(AFormItem) + length + 1);
        if (fields_ < limits_.maxFields && fieldBytes_ + bytes <= limits_.maxFieldBytes &&
            ATokenDecoder::DecodePlain(token, length, readableEnd, room, &nameLength, &hasValue)) {
            if (AFormItem* item = AppendFresh<AFormItem>(room, nameLength, hasValue, length + 1)) {
                fieldBytes_ += bytes;
                ++fields_;
                if (IndexFailed()) Refuse(ARefusal::kNoMemory);
                return item;
            }
        }
        AbandonRoom(room, length + ATokenDecoder::kSlack);
    }
    // The field is decoded straight into the room of a new item; the room
    // not needed is given back, and all of it when the field is dropped.
    char* text = nullptr;
    AFormItem* item = CreateRoomy<AFormItem>(length + ATokenDecoder::kSlack, &text);
    if (item == nullptr) {
        Refuse(ARefusal::kNoMemory);
        return nullptr;
    }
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
    std::size_t used = field.nameLength + 1 + (field.value != nullptr ? field.valueLength + 1 : 0);
    int64_t bytes = static_cast<int64_t>(sizeof(AFormItem) + used);
    if (fields_ >= limits_.maxFields || fieldBytes_ + bytes > limits_.maxFieldBytes) {
        delete item;
        Refuse(fields_ >= limits_.maxFields ? ARefusal::kTooManyFields : ARefusal::kTooManyBytes);
        return nullptr;
    }
    TrimRoom(text, used);
    AdoptInline(item, text, field.nameLength, field.value != nullptr);
    AppendPair(item, key, firstNamed == nullptr);
    fieldBytes_ += bytes;
    ++fields_;
    // Without its index a list of this size would be searched field by field.
    if (IndexFailed()) Refuse(ARefusal::kNoMemory);
    return item;
}

const char* AFormList::RefusalReason() const {
    switch (refusal_) {
        case ARefusal::kNone: return "";
        case ARefusal::kTooManyFields:
            std::snprintf(reason_, sizeof reason_, "the request has more than %lld fields",
                          static_cast<long long>(limits_.maxFields));
            break;
        case ARefusal::kTooManyBytes:
            std::snprintf(reason_, sizeof reason_, "the request's fields take more than %lld bytes",
                          static_cast<long long>(limits_.maxFieldBytes));
            break;
        case ARefusal::kNoMemory: return "no memory for the request's fields";
    }
    return reason_;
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
    AFormTokenizer tokens(*this, nullptr);  // the whole text at once: no room for a held token
    tokens.Feed(data, length);
    return tokens.Finish();
}

int32_t AFormList::ReadStandardInput(int32_t length) {
    if (length == -1) length = kDefaultLength;
    if (length <= 0) return 0;
    std::unique_ptr<AFormChunkTokenizer> chunks(new (std::nothrow) AFormChunkTokenizer(*this));
    if (chunks == nullptr) {
        Refuse(ARefusal::kNoMemory);
        return 0;
    }
    bool tookAny;
    detail::StdioSource source(stdin);
    ReadLine(source, length, chunks->tokens, tookAny);
    return chunks->tokens.Finish();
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
