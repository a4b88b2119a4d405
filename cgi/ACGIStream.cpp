// ACGI reading a request through a C++ input stream: apart from the rest of
// the engine, so that a program that never hands one in links no stream.
#include <cstring>
#include <iostream>
#include <new>

#include "cgi/ACGI.h"

int32_t ACGI::ReadRequest(std::istream* input) {
    if (input == nullptr)
        return ReadFromEnvironment(
            [](AFormList& list, int32_t length) { return list.ReadStream(&std::cin, length); });
    int32_t added = 0;
    try {
        const char* cookie = Env("HTTP_COOKIE");
        if (std::strstr(cookie, "(null)") == nullptr) added += ReadString(cookie);
        added += ReadStream(input, -1);
    } catch (const std::bad_alloc&) {
        Refuse(ARefusal::kNoMemory);
    }
    return EndRead(added);
}
