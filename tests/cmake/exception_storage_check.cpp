// exception_storage_check: exceptions thrown, caught, held and rethrown in a
// program linked as the deliverables are (zefa_release_link), where the
// storage of thrown objects is cmake/runtime/ExceptionStorage.cpp's.  A
// header of the wrong size or a block freed at the wrong address shows here
// as a wrong value, a crash or the allocator's own abort.  Prints what
// failed and exits non-zero.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

int failures = 0;

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "exception_storage_check: %s\n", what);
    ++failures;
}

struct alignas(16) Wide {
    unsigned char bytes[1000];
};

void ThrowNested() {
    try {
        throw std::runtime_error("inner");
    } catch (...) {
        std::throw_with_nested(std::logic_error("outer"));
    }
}

}  // namespace

int main() {
    const std::string text(300, 'x');
    try {
        throw std::runtime_error(text);
    } catch (const std::exception& e) {
        Check(text == e.what(), "a thrown message came back changed");
    }

    // Rethrown from inside a handler, then held and rethrown twice (each a
    // dependent exception over the same object).
    std::exception_ptr held;
    const void* first = nullptr;
    try {
        try {
            throw Wide{{7}};
        } catch (Wide& w) {
            first = &w;
            Check(reinterpret_cast<std::uintptr_t>(&w) % alignof(Wide) == 0, "a thrown object is misaligned");
            throw;
        }
    } catch (Wide& w) {
        Check(&w == first && w.bytes[0] == 7, "a rethrown object is another one");
        held = std::current_exception();
    }
    for (int round = 0; round < 2; ++round) {
        try {
            std::rethrow_exception(held);
        } catch (const Wide& w) {
            Check(&w == first && w.bytes[0] == 7, "a held exception came back as another object");
        }
    }
    held = nullptr;

    try {
        std::rethrow_exception(std::make_exception_ptr(42));
    } catch (int value) {
        Check(value == 42, "an exception_ptr's value came back changed");
    }

    try {
        ThrowNested();
    } catch (const std::logic_error& outer) {
        Check(std::string(outer.what()) == "outer", "the outer exception changed");
        try {
            std::rethrow_if_nested(outer);
            Check(false, "the nested exception was lost");
        } catch (const std::runtime_error& inner) {
            Check(std::string(inner.what()) == "inner", "the nested exception changed");
        }
    }

    // Many throws: every block goes back where it came from.
    std::vector<std::exception_ptr> kept;
    for (int i = 0; i < 2000; ++i) {
        try {
            throw std::to_string(i);
        } catch (...) {
            if (i % 100 == 0) kept.push_back(std::current_exception());
        }
    }
    for (std::size_t k = 0; k < kept.size(); ++k) {
        try {
            std::rethrow_exception(kept[k]);
        } catch (const std::string& s) {
            Check(s == std::to_string(k * 100), "a kept exception changed");
        }
    }
    return failures == 0 ? 0 : 1;
}
