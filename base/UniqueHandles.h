// UniqueHandles: std::unique_ptr for what the C library hands out, so a
// tool's error paths close and unload without doing it by hand.
#pragma once

#include <dlfcn.h>

#include <cstdio>
#include <memory>

namespace base {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
// A stdio stream closed when it goes (never standard input, output or error).
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

struct ModuleCloser {
    void operator()(void* handle) const { dlclose(handle); }
};
// A library opened with dlopen, closed when it goes.
using UniqueModule = std::unique_ptr<void, ModuleCloser>;

}  // namespace base
