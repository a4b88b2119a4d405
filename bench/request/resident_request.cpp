// Where the resident pages of engine_request go: the same request read the
// same way, then the process's resident memory at that moment, summed from
// /proc/self/smaps by kind (file-backed pages of the program and its
// libraries, the heap, other private mappings: the arena's slabs, stacks).
// measure.sh prints it under the table.
#include <cstdio>
#include <cstring>

#include "cgi/ACGI.h"

int main(int argc, char** argv) {
    const char* wanted = argc > 1 ? argv[1] : "f1";
    ACGI engine;
    engine.ReadRequest();
    const char* value = engine.FindValue(wanted);
    FILE* maps = std::fopen("/proc/self/smaps", "r");
    if (maps == nullptr) return 1;
    char line[512];
    bool file = false;
    bool heap = false;
    unsigned long fileKib = 0, heapKib = 0, otherKib = 0;
    while (std::fgets(line, sizeof line, maps) != nullptr) {
        unsigned long kib, start, end;
        if (std::sscanf(line, "Rss: %lu kB", &kib) == 1) {
            (file ? fileKib : heap ? heapKib : otherKib) += kib;
        } else if (std::sscanf(line, "%lx-%lx ", &start, &end) == 2) {
            // A mapping's first line: "start-end perms offset dev inode [path]".
            unsigned long inode = 0;
            std::sscanf(line, "%*s %*s %*s %*s %lu", &inode);
            file = inode != 0;
            heap = std::strstr(line, "[heap]") != nullptr;
        }
    }
    std::fclose(maps);
    std::printf("%s resident KiB: files %lu, heap %lu, other private %lu\n",
                value != nullptr ? "found;" : "missing;", fileKib, heapKib, otherKib);
    return 0;
}
