// ResponseBuffer: where the control's engine writes.  The engine writes every
// piece of a tag on its own; gathering them here turns a page of small writes
// into few system calls.  By default what a member call wrote is delivered
// when the call returns, so hosts that write to the same descriptor between
// calls interleave exactly as they would with direct writes.  A host that
// writes nothing there itself may have the control hold the output across
// calls (IGatheredOutput): it then leaves when the host delivers it, or
// whenever more than kBound bytes are gathered, so a large page still streams.
// Bytes always leave in the order they were written.
#pragma once

#include <cstddef>

#include "foundation/AStreamOutput.h"

class LockedOutputFile;

class ResponseBuffer final : public AOutputSink {
public:
    static constexpr std::size_t kBound = 64 * 1024;
    // What the first write allocates; a page of the sample fits.
    static constexpr std::size_t kFirstCapacity = 4 * 1024;

    ResponseBuffer() = default;
    ~ResponseBuffer();
    ResponseBuffer(const ResponseBuffer&) = delete;
    ResponseBuffer& operator=(const ResponseBuffer&) = delete;

    void Put(const char* data, std::size_t length) override;
    // A flush point inside a call: the call's end delivers anyway.
    void Flush() override {}

    // Where bytes go from now on: the output file (never owned), or null for
    // standard output.  What is still gathered goes to the old target first.
    void SetTarget(LockedOutputFile* file);
    LockedOutputFile* Target() const { return target_; }

    void Hold(bool hold) { holding_ = hold; }
    bool Holding() const { return holding_; }

    // Hands everything gathered to the target.  Cheap when nothing is.
    void Deliver();

    // The errno of the first write that failed (0: none), and whether it
    // went to the output file.  After a failure the rest for that target is
    // dropped: a cut response is reported, never passed off as whole.
    int Error() const { return error_; }
    bool ErrorInFile() const { return errorInFile_; }

private:
    void HandOn(const char* data, std::size_t length);
    bool Grow(std::size_t needed);
    std::size_t Used() const { return space_ ? static_cast<std::size_t>(room - space_) : 0; }

    LockedOutputFile* target_ = nullptr;  // null: standard output
    bool holding_ = false;
    bool targetFailed_ = false;  // the current target refused a write
    int error_ = 0;
    bool errorInFile_ = false;
    // Gathered bytes up to `room`, grown as a page needs up to kBound; none
    // until the first write.  Not a kBound array inside the control: the
    // 67 KB object spread the heap over more pages (one page fault per request, bench/README.md).
    char* space_ = nullptr;
    std::size_t capacity_ = 0;
};
