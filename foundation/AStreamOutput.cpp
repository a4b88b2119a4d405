// AStreamOutput: writes texts, numbers and line ends to the current stream.
#include "foundation/AStreamOutput.h"

#include <charconv>
#include <cstdio>
#include <cstring>

// Sends texts, numbers and line ends to the stream handed in or, without one, to the sink. Writes
// pass through Put to WriteBytes, which fills the sink's free window or falls back to
// WriteElsewhere.
std::ostream& BinaryMode(std::ostream& stream) { return stream; }

namespace {

constexpr char kNullText[] = "(null)";

class StdoutSink final : public AOutputSink {
public:
    // This sink sets no window of its own, so any non-empty write arrives here.
    void Put(const char* data, std::size_t length) override { std::fwrite(data, 1, length, stdout); }
    void Flush() override { std::fflush(stdout); }
};

StdoutSink standardOutput;

inline void Put(AStreamOutput& o, const char* data, std::size_t length) { o.WriteBytes(data, length); }

}  // namespace

AOutputSink* StandardOutputSink() { return &standardOutput; }

void AStreamOutput::Write(const char* text) {
    if (text == nullptr) text = kNullText;
    Put(*this, text, std::strlen(text));
}

void AStreamOutput::WriteElsewhere(const char* data, std::size_t length) {
    if (out != nullptr)
        out.Write(data, length);
    else
        sink->Put(data, length);
}

void AStreamOutput::WriteInt(int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room.
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;
    Put(*this, digits, static_cast<std::size_t>(end - digits));
}

void AStreamOutput::EndLine() {
    Put(*this, "\n", 1);
    Flush();
}

void AStreamOutput::WriteQuoted(const char* text) {
    if (text == nullptr) {
        // Returns before the opening quote, which keeps an absent text distinct from the quoted
        // text "(null)".
        Write(kNullText);
        return;
    }
    Put(*this, "\"", 1);
    Write(text);
    Put(*this, "\"", 1);
}

void AStreamOutput::Flush() {
    if (out != nullptr)
        out.Flush();
    else
        sink->Flush();
}

void AStreamOutput::Apply(std::ostream& (*manipulator)(std::ostream&)) {
    if (out != nullptr) manipulator(*out);
}
