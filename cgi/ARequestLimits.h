// ARequestLimits: what one request may take of the machine, and why a list
// of fields stopped taking more.  A request that reaches a limit, or that
// the machine has no memory for, is refused as a whole: the reader keeps
// nothing more, and the program must not answer it as if it were whole.
#pragma once

#include <cstdint>

struct ARequestLimits {
    // Far beyond any form: a form of a thousand inputs posts a thousand
    // fields, and a large text area a few megabytes.
    static constexpr int64_t kDefaultMaxFields = 1000000;
    static constexpr int64_t kDefaultMaxFieldBytes = int64_t{128} << 20;

    // Fields one list holds at most.
    int64_t maxFields = kDefaultMaxFields;
    // Memory its fields take at most: each field's object and its texts.
    int64_t maxFieldBytes = kDefaultMaxFieldBytes;
};

enum class ARefusal : uint8_t {
    kNone,
    kTooManyFields,  // past ARequestLimits::maxFields
    kTooManyBytes,   // past ARequestLimits::maxFieldBytes
    kNoMemory,       // an allocation failed
};
