// ModuleFile: a module's ELF headers checked against the file's size.
#include "platform/forms/ModuleFile.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

#if UINTPTR_MAX > 0xFFFFFFFFu
using Header = Elf64_Ehdr;
using ProgramHeader = Elf64_Phdr;
constexpr unsigned char kClass = ELFCLASS64;
#else
using Header = Elf32_Ehdr;
using ProgramHeader = Elf32_Phdr;
constexpr unsigned char kClass = ELFCLASS32;
#endif

bool Fail(std::string* why, const std::string& text) {
    if (why) *why = text;
    return false;
}

// Exactly `size` bytes at `offset`.
bool ReadAt(int fd, void* into, std::size_t size, uint64_t offset) {
    auto* at = static_cast<char*>(into);
    while (size > 0) {
        ssize_t n = pread(fd, at, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

// [offset, offset + count * each) lies within a file of `size` bytes.
bool Within(uint64_t offset, uint64_t count, uint64_t each, uint64_t size) {
    if (offset > size) return false;
    if (each != 0 && count > (size - offset) / each) return false;
    return true;
}

bool CheckOpen(int fd, std::string* why) {
    struct stat st;
    if (fstat(fd, &st) != 0) return Fail(why, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return Fail(why, "not a regular file");
    auto size = static_cast<uint64_t>(st.st_size);
    // The header and, where they follow it as a linker writes them, the
    // program headers in one read (one system call fewer per request, bench/README.md).
    unsigned char first[1024];
    const std::size_t got = static_cast<std::size_t>(std::min<uint64_t>(size, sizeof first));
    Header header;
    if (size < sizeof header || !ReadAt(fd, first, got, 0)) return Fail(why, "too short for an ELF header");
    std::memcpy(&header, first, sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return Fail(why, "not an ELF file");
    if (header.e_ident[EI_CLASS] != kClass) return Fail(why, "an ELF file of another word size");
    if (header.e_type != ET_DYN) return Fail(why, "not a shared object");
    if (header.e_phnum == 0 || header.e_phentsize != sizeof(ProgramHeader) ||
        !Within(header.e_phoff, header.e_phnum, header.e_phentsize, size)) {
        return Fail(why, "cut short: its program headers lie past its end");
    }
    if (header.e_shoff != 0 &&
        !Within(header.e_shoff, header.e_shnum == 0 ? 1 : header.e_shnum, header.e_shentsize, size)) {
        return Fail(why, "cut short: its section headers lie past its end");
    }
    // Read from the first bytes where they lie there; only a table further
    // on is read apart.
    const std::size_t table = std::size_t{header.e_phnum} * sizeof(ProgramHeader);
    std::vector<unsigned char> apart;
    const unsigned char* headers;
    if (header.e_phoff <= got && table <= got - header.e_phoff) {
        headers = first + header.e_phoff;
    } else {
        apart.resize(table);
        if (!ReadAt(fd, apart.data(), table, header.e_phoff))
            return Fail(why, "its program headers cannot be read");
        headers = apart.data();
    }
    for (std::size_t k = 0; k < header.e_phnum; ++k) {
        ProgramHeader segment;
        std::memcpy(&segment, headers + k * sizeof segment, sizeof segment);
        if (segment.p_filesz != 0 && !Within(segment.p_offset, 1, segment.p_filesz, size)) {
            return Fail(why, "cut short: a segment lies past its end");
        }
    }
    return true;
}

}  // namespace

bool ModuleFileWhole(const std::string& path, std::string* why) {
    // Non-blocking, so that opening a FIFO returns at once; the check of the
    // file's type follows before anything is read.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return Fail(why, std::strerror(errno));
    bool whole = CheckOpen(fd, why);
    close(fd);
    return whole;
}
