// Writes a POST body of COUNT 8-byte names to standard output: names crafted
// to collide under the fixed hash the name index once had ("crafted"), or
// ordinary names of the same length ("ordinary").  bench/request/hostile.sh
// feeds both to the engine's CGI program side by side.
//
//   flood_body crafted|ordinary COUNT
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/crafted_names.h"

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "crafted") != 0 && std::strcmp(argv[1], "ordinary") != 0)) {
        std::fprintf(stderr, "usage: flood_body crafted|ordinary COUNT\n");
        return 2;
    }
    std::size_t count = std::strtoul(argv[2], nullptr, 10);
    bool craftedNames = std::strcmp(argv[1], "crafted") == 0;
    std::string body =
        crafted::Body(craftedNames ? crafted::CollidingNames(count) : crafted::OrdinaryNames(count));
    if (std::fwrite(body.data(), 1, body.size(), stdout) != body.size()) {
        std::fprintf(stderr, "flood_body: cannot write the body\n");
        return 1;
    }
    return 0;
}
