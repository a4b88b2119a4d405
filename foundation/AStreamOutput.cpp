// AStreamOutput: writes texts, numbers and line ends to the current stream.
#include "foundation/AStreamOutput.h"

#include <charconv>
#include <cstring>
#include <iostream>

std::ostream& BinaryMode(std::ostream& stream) { return stream; }

namespace {
constexpr char kNullText[] = "(null)";
}

AStreamOutput::AStreamOutput(std::ostream* stream) : out(stream != nullptr ? stream : &std::cout) {}

void AStreamOutput::Write(const char* text) {
    if (text == nullptr) text = kNullText;
    out->write(text, static_cast<std::streamsize>(std::strlen(text)));
}

void AStreamOutput::WriteBytes(const char* data, std::size_t length) {
    out->write(data, static_cast<std::streamsize>(length));
}

void AStreamOutput::WriteInt(int64_t value) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;
    out->write(digits, end - digits);
}

void AStreamOutput::EndLine() {
    out->put('\n');
    out->flush();
}

void AStreamOutput::WriteQuoted(const char* text) {
    if (text == nullptr) {
        Write(kNullText);
        return;
    }
    out->put('"');
    Write(text);
    out->put('"');
}

void AStreamOutput::Flush() { out->flush(); }

void AStreamOutput::Apply(std::ostream& (*manipulator)(std::ostream&)) { manipulator(*out); }
