// AFormList: the decoded fields of a request, in the order they were read.
//
// Texts are cut into "&"-separated tokens of at most 16383 characters; a
// longer token keeps its first 16383 characters and the rest of it, up to
// the next "&", is dropped, so no byte of it can start another field.  A
// field whose value equals that of the first field of its name is dropped.
//
// A list keeps to its limits (ARequestLimits): the first field past one, or
// the first that cannot be stored, refuses the list; from then on it appends
// nothing, its readers stop taking input, and Refusal() says why.
#pragma once

#include <cstdint>
#include <istream>

#include "cgi/AFormItem.h"
#include "cgi/ARequestLimits.h"
#include "foundation/APairList.h"

class AFormList : public APairList {
public:
    static constexpr int32_t kTokenMax = 16383;       // characters of one token
    static constexpr int32_t kDefaultLength = 16384;  // ReadStream's length -1

    AFormList() = default;
    ~AFormList() override { DiscardNodes<AFormItem>(); }

    // Decodes the token and appends it as a field, unless the first field of
    // that name has the same (present) value.  The field appended, or null.
    AFormItem* AddField(const char* token);
    // Reads tokens up to "&" or the end of input while the input has a
    // character left and counter >= 1 (each token lowers it by the
    // characters taken plus one).  The number of fields appended.
    int32_t ReadTokens(std::istream& input, int32_t counter);
    // The tokens of a NUL-terminated text; texts shorter than 2 give nothing.
    int32_t ReadString(const char* text);
    // The tokens of exactly `length` bytes (no NUL needed); bytes after a
    // NUL byte are not read, as for ReadString.
    int32_t ReadBytes(const char* data, std::size_t length);
    // One line of at most length characters (-1: 16384; below -1: nothing)
    // up to a line feed, which is taken and dropped; the rest stays in the
    // input.  A NUL byte ends the tokens of the line.  A null input, or
    // std::cin while it shares standard input with C stdio, reads standard
    // input directly.  Memory use follows what arrives, not length.
    int32_t ReadStream(std::istream* input, int32_t length);
    // ReadStream of standard input through C stdio, with no C++ stream.
    int32_t ReadStandardInput(int32_t length);

    // The fields as one query string: name=value separated by "&", values
    // URL-encoded.
    void WriteTo(AStreamOutput* out) override;

    // The walk over the values of a repeated name, with a cursor the caller
    // keeps (null to begin).  FirstValue sets the cursor to the first field of
    // name; NextValue moves it to the next field of name after it (or, when
    // the cursor is null or on another name, to the first one); both return
    // the value of the cursor's field, null when there is none or it has no
    // value.  After the last field of a name the cursor becomes null.
    // NextExists answers whether NextValue would find a field, without moving.
    const char* FirstValue(const char* name, AFormItem*& cursor) const;
    const char* NextValue(const char* name, AFormItem*& cursor) const;
    bool NextExists(const char* name, const AFormItem* cursor) const;

    // The first field named exactly name; null when none.
    AFormItem* FindField(const char* name, AFormItem* start = nullptr) const;

    // The limits the readers keep to; they count what the list already holds.
    const ARequestLimits& Limits() const { return limits_; }
    void SetLimits(const ARequestLimits& limits) { limits_ = limits; }
    // Why the list stopped appending: kNone while it takes fields.
    ARefusal Refusal() const { return refusal_; }
    // The refusal as one line of text without line end ("" for kNone).
    const char* RefusalReason() const;

protected:
    // Pairs added with Add are form fields too.
    APairItem* NewItem(const char* name, std::size_t nameLength, const char* value,
                       std::size_t valueLength) override {
        return CreateItem<AFormItem>(name, nameLength, value, valueLength);
    }
    // Decodes and adds the `length` raw bytes of one token; the bytes up to
    // readableEnd may be read along (never used).
    AFormItem* AddRawToken(const char* token, std::size_t length, const char* readableEnd);

    // Records a refusal (the first one stays).
    void Refuse(ARefusal why) {
        if (refusal_ == ARefusal::kNone) refusal_ = why;
    }

private:
    AFormItem* FindNext(const char* name, const AFormItem* cursor) const;
    friend class AFormTokenizer;

    ARequestLimits limits_;
    int64_t fieldBytes_ = 0;  // memory the fields read so far take
    int64_t fields_ = 0;      // fields read so far
    ARefusal refusal_ = ARefusal::kNone;
    mutable char reason_[160] = {};
};
