// TerminateHandler: the handler the module's own copy of the C++ run time
// calls when an exception escapes where none may (nothing is thrown across
// the dispatch interface).  Defining it here keeps the run time's verbose
// handler out of the module, and with it the demangler and its 222
// relocated tables (about 2,500 instructions per load, bench/kovo).
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {
[[noreturn]] void TerminateQuietly() {
    std::fputs("Zefa: an internal error ended the program (std::terminate)\n", stderr);
    std::abort();
}
}  // namespace

namespace __cxxabiv1 {
std::terminate_handler __terminate_handler = TerminateQuietly;
}  // namespace __cxxabiv1
