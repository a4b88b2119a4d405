// ExceptionStorage: where a deliverable linked with the C++ run time inside
// it (zefa_release_link) keeps a thrown exception: a heap block, as the run
// time itself takes.  Defining the four allocation functions here keeps the
// run time's own file of them out of the link, and with it its emergency
// pool: a 72,704-byte block allocated at start-up by every copy of the run
// time (Kovo and Zefa.so each hold one), which spreads the first pages of the
// heap: Kovo's request 87 -> 83 page faults and one brk fewer (bench/README.md,
// cost per request).  What the pool served, a throw when memory is
// exhausted, ends the program instead (std::terminate).
//
// The header that precedes a thrown object is the run time's
// __cxa_refcounted_exception (128 bytes) and a rethrown exception_ptr's is
// its __cxa_dependent_exception (112 bytes), both zeroed as the run time
// zeroes them: the sizes of GCC's libsupc++ on x86-64, the only run time
// this file stands in for.  Elsewhere it defines nothing and the run time
// keeps its own.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <exception>

#if defined(__GLIBCXX__) && defined(__x86_64__) && defined(__LP64__)

namespace {
constexpr std::size_t kExceptionHeader = 128;
constexpr std::size_t kDependentException = 112;
}  // namespace

extern "C" {

void* __cxa_allocate_exception(std::size_t thrownSize) noexcept {
    void* block = std::malloc(thrownSize + kExceptionHeader);
    if (block == nullptr) std::terminate();
    std::memset(block, 0, kExceptionHeader);
    return static_cast<char*>(block) + kExceptionHeader;
}

void __cxa_free_exception(void* thrown) noexcept { std::free(static_cast<char*>(thrown) - kExceptionHeader); }

void* __cxa_allocate_dependent_exception() noexcept {
    void* block = std::calloc(1, kDependentException);
    if (block == nullptr) std::terminate();
    return block;
}

void __cxa_free_dependent_exception(void* dependent) noexcept { std::free(dependent); }

}  // extern "C"

#endif
