// AStreamOutput: the holder of the one output stream that everything the
// system sends leaves through.  It never owns the stream; whoever owns another
// stream may point `out` at it and back at standard output later.
#pragma once

#include <cstdint>
#include <ostream>

#include "foundation/ABase.h"

// Switches a file stream's buffer to binary mode.  Streams on this platform
// do not translate line ends, so it leaves the stream as it is.
std::ostream& BinaryMode(std::ostream& stream);

class AStreamOutput : public ABase {
public:
    explicit AStreamOutput(std::ostream* stream = nullptr);
    ~AStreamOutput() override = default;

    // The text, or "(null)" for an absent text.
    void Write(const char* text);
    // Exactly `length` bytes, which may include NUL bytes.
    void WriteBytes(const char* data, std::size_t length);
    // A signed number in decimal, whatever formatting the stream was left in.
    void WriteInt(int64_t value);
    // A line feed, then a flush.
    void EndLine();
    // The text between double quotes; "(null)" without quotes when absent.
    void WriteQuoted(const char* text);
    void Flush();
    void Apply(std::ostream& (*manipulator)(std::ostream&));

    std::ostream* out;  // never null
};
