// ACGI: reading a CGI request into fields, and copying files to the output.
#include "cgi/ACGI.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/IntegerText.h"

namespace {

constexpr char kNullText[] = "(null)";
constexpr int64_t kCopyBlock = 1536;

// Whether text holds part anywhere (as strstr finds it; an empty part is
// everywhere).  A loop over these few short texts, not strstr: one library
// function fewer for Zefa.so to bind per request (about 550 instructions, bench/README.md).
bool Holds(const char* text, const char* part) {
    for (;; ++text) {
        const char* a = text;
        const char* b = part;
        while (*b != '\0' && *a == *b) ++a, ++b;
        if (*b == '\0') return true;
        if (*text == '\0') return false;
    }
}

}  // namespace

const char* ACGI::Env(const char* name) {
    const char* text = name != nullptr ? std::getenv(name) : nullptr;
    return text != nullptr ? text : kNullText;
}

bool ACGI::IsGetRequest() { return Holds(Env("REQUEST_METHOD"), "GET"); }

bool ACGI::IsPostRequest() { return Holds(Env("REQUEST_METHOD"), "POST"); }

int32_t ACGI::ReadRequest() {
    return ReadFromEnvironment(
        [](AFormList& list, int32_t length) { return list.ReadStandardInput(length); });
}

int32_t ACGI::ReadFromEnvironment(int32_t (*readBody)(AFormList& list, int32_t length)) {
    int32_t added = 0;
    try {
        added = ReadFields(readBody);
    } catch (const std::bad_alloc&) {
        Refuse(ARefusal::kNoMemory);
    }
    return EndRead(added);
}

int32_t ACGI::EndRead(int32_t added) {
    if (Refusal() != ARefusal::kNone && exitOnRefusal_) {
        RefuseRequest();
        std::_Exit(kRefusedExitStatus);  // the request was not read whole: no page for it
    }
    return added;
}

void ACGI::RefuseRequest() {
    const char* reason = RefusalReason();
    if (*reason == '\0') reason = "the request was not read";
    if (!HeaderWritten()) {
        WriteErrorHeader(Refusal() == ARefusal::kNoMemory ? "500 Internal Server Error"
                                                          : "413 Request Entity Too Large");
        Write(reason);
        Write("\n");
    }
    Flush();
    std::fflush(stdout);
    std::fprintf(stderr, "%s: request refused: %s\n", program_invocation_short_name, reason);
    std::fflush(stderr);
}

int32_t ACGI::ReadFields(int32_t (*readBody)(AFormList& list, int32_t length)) {
    int32_t added = 0;
    const char* cookie = Env("HTTP_COOKIE");
    if (!Holds(cookie, kNullText)) added += ReadString(cookie);
    if (IsGetRequest()) {
        added += ReadString(Env("QUERY_STRING"));
    } else if (IsPostRequest()) {
        // The body belongs to the first POST read: a later run must not take
        // a second line of it, or bytes past its declared length.
        if (!bodyTaken_) {
            bodyTaken_ = true;
            added += readBody(*this, base::ParseDecimal32(Env("CONTENT_LENGTH")));
        }
        added += ReadString(Env("QUERY_STRING"));
    }
    return added;
}

void ACGI::SendFile(const char* type, const char* subtype, const char* path) {
    if (path == nullptr || *path == '\0') return;
    // A type that would get no header must not send the file without one:
    // its bytes would be read as header lines.
    if (type != nullptr && subtype != nullptr && (!IsHeaderText(type) || !IsHeaderText(subtype))) return;
    // Not blocking on open: a FIFO must not hang the program.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat status;
    // Only a regular file has a length to announce (a directory, a device
    // such as /dev/zero, a FIFO or a socket gets nothing at all).
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return;
    }
    const int64_t size = status.st_size;
    if (type != nullptr && subtype != nullptr) WriteMimeHeader(type, subtype, size);
    Apply(BinaryMode);
    char block[kCopyBlock];
    // Exactly the length measured: a file that grows meanwhile gives no byte
    // more, one that shrinks (or fails to read) is made up with zero bytes,
    // so what follows in the response stays where the header says.
    int64_t left = size;
    while (left > 0) {
        const auto want = static_cast<std::size_t>(left < kCopyBlock ? left : kCopyBlock);
        ssize_t got = ::read(fd, block, want);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        WriteBytes(block, static_cast<std::size_t>(got));
        left -= got;
    }
    if (left > 0) {
        std::memset(block, 0, sizeof block);
        while (left > 0) {
            const auto n = static_cast<std::size_t>(left < kCopyBlock ? left : kCopyBlock);
            WriteBytes(block, n);
            left -= static_cast<int64_t>(n);
        }
    }
    ::close(fd);
    Flush();
}

void ACGI::WriteTo(AStreamOutput* out) { AFormList::WriteTo(out); }
