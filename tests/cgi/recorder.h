// Test helper: a stream buffer that keeps what is written to it and, for
// every flush, how many bytes had come by then.
#pragma once

#include <streambuf>
#include <string>
#include <vector>

class Recorder : public std::streambuf {
public:
    std::string bytes;
    std::vector<std::size_t> flushes;

protected:
    int_type overflow(int_type c) override {
        if (c != traits_type::eof()) bytes += static_cast<char>(c);
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        bytes.append(s, static_cast<std::size_t>(n));
        return n;
    }
    int sync() override {
        flushes.push_back(bytes.size());
        return 0;
    }
};
