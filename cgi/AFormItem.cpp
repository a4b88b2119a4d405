// AFormItem: a form field decoded from one token.
#include "cgi/AFormItem.h"

#include <cstring>
#include <memory>
#include <new>

#include "cgi/ATokenDecoder.h"

AFormItem::AFormItem(const APairItem* source) {
    if (source != nullptr) SetNameValue(source->name(), source->value());
}

bool AFormItem::Parse(const char* token) {
    if (token == nullptr) return false;
    std::size_t length = std::strlen(token);
    // Running out of memory here gives false, as a null token does, not an exception.
    std::unique_ptr<char[]> out(new (std::nothrow) char[length + ATokenDecoder::kSlack]);
    if (out == nullptr) return false;
    ATokenDecoder::Result decoded = ATokenDecoder::Decode(token, length, token + length, out.get());
    // Name and value both lie in this buffer, "a=1" as a, NUL, 1, NUL; it is freed on return, so
    // SetNameValue has to copy them.
    return SetNameValue(out.get(), decoded.value) == 1;
}
