// ACGI reading a request through a C++ input stream: apart from the rest of
// the engine, so that a program that never hands one in links no stream.
#include <cstring>
#include <iostream>

#include "cgi/ACGI.h"

int32_t ACGI::ReadRequest(std::istream* input) {
    if (input == nullptr)
        return ReadFromEnvironment([](AFormList& list, int32_t length) { return list.ReadStream(&std::cin, length); });
    int32_t added = 0;
    const char* cookie = Env("HTTP_COOKIE");
    if (std::strstr(cookie, "(null)") == nullptr) added += ReadString(cookie);
    return added + ReadStream(input, -1);
}
