// Running a piece of a test in a child process whose address space is
// limited, so that allocations far beyond memory fail as they would on a
// small machine.  Shared by the tests that size a canvas beyond memory,
// whether on the canvas directly or through the control's members.
//
// A test binary that includes this under AddressSanitizer must also tell the
// sanitizer to let failed allocations return null (allocator_may_return_null).
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace limited_child {

// Bytes of address space the process has mapped now.
inline rlim_t MappedBytes() {
    std::ifstream statm("/proc/self/statm");
    unsigned long long pages = 0;
    statm >> pages;
    return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// Runs body in a child process whose address space may grow by at most
// `headroom` bytes beyond what it has mapped at the start; the child's
// findings (empty when everything held) come back through a pipe.
inline std::string InLimitedChild(rlim_t headroom, const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return "fork failed";
    if (child == 0) {
        close(fds[0]);
        const rlimit limit{MappedBytes() + headroom, MappedBytes() + headroom};
        std::string findings = setrlimit(RLIMIT_AS, &limit) == 0 ? body() : "setrlimit failed";
        if (write(fds[1], findings.data(), findings.size()) < 0) findings.clear();
        close(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    std::string findings;
    char block[4096];
    ssize_t n;
    while ((n = read(fds[0], block, sizeof block)) > 0) findings.append(block, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        findings += "child ended abnormally (status " + std::to_string(status) + ")";
    }
    return findings;
}

}  // namespace limited_child

// Collects a failed condition into the string `findings` of the enclosing
// scope: a child process cannot report through the test framework.
#define LIMITED_CHILD_CHECK(condition)                            \
    do {                                                          \
        if (!(condition)) findings += "failed: " #condition "\n"; \
    } while (0)
