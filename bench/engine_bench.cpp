// Reading requests and writing pages with the engine.  The cost per byte of
// a POST body must not grow with its size (16 KB to 1 MB within 1.5x): each
// field is decoded, checked against the first field of its name and appended
// in constant time.  Looking up the last field must not walk the list, and a
// page of tags costs per byte what a short one does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>

#include "cgi/ACGI.h"
#include "cgi/AFormList.h"

namespace {

// Discards what it is given, so the measurement is our own formatting.
class Discard : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// An input stream over bytes that stay the caller's: no copy per iteration.
class MemoryInput : public std::streambuf {
public:
    MemoryInput(const std::string& bytes) {
        char* begin = const_cast<char*>(bytes.data());
        setg(begin, begin, begin + bytes.size());
    }
};

// f1=v1&f2=v2&... up to `size` bytes; the last value is padded to fit.
std::string DistinctFields(std::size_t size, std::string* lastName = nullptr) {
    std::string body;
    std::string name;
    for (int i = 1;; ++i) {
        std::string token = "f" + std::to_string(i) + "=v" + std::to_string(i);
        if (body.size() + token.size() + 1 + 16 > size) {
            name = "f" + std::to_string(i);
            std::string last = (body.empty() ? "" : "&") + name + "=v";
            body += last + std::string(size - body.size() - last.size(), 'x');
            break;
        }
        if (!body.empty()) body += '&';
        body += token;
    }
    if (lastName != nullptr) *lastName = name;
    return body;
}

// One POST body read as the engine reads standard input: one line of at most
// CONTENT_LENGTH bytes, cut into fields.  The list is destroyed inside the
// loop, as the process would at its end.
void BM_ReadPostBody(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    const std::string body = DistinctFields(size);
    int32_t fields = 0;
    for (auto _ : state) {
        MemoryInput buffer(body);
        std::istream input(&buffer);
        AFormList list;
        fields = list.ReadStream(&input, static_cast<int32_t>(size));
        benchmark::DoNotOptimize(fields);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * fields);
    state.counters["fields"] = fields;
}
BENCHMARK(BM_ReadPostBody)->Arg(16 << 10)->Arg(256 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

// The same body from a query string (a text in memory, as QUERY_STRING is).
void BM_ReadQueryString(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    const std::string query = DistinctFields(size);
    for (auto _ : state) {
        AFormList list;
        benchmark::DoNotOptimize(list.ReadString(query.c_str()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}
BENCHMARK(BM_ReadQueryString)->Arg(16 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

// The lookup a host makes for a field near the end of a large request.
void BM_FindLastField(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    std::string last;
    const std::string body = DistinctFields(size, &last);
    MemoryInput buffer(body);
    std::istream input(&buffer);
    AFormList list;
    list.ReadStream(&input, static_cast<int32_t>(size));
    for (auto _ : state) benchmark::DoNotOptimize(list.FindValue(last.c_str()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_FindLastField)->Arg(16 << 10)->Arg(1 << 20);

// A page of 10,000 tags through the HTML writer: start and end tags with
// attributes, wrapped texts and line ends, as the control's tag members write.
void BM_WritePageOfTags(benchmark::State& state) {
    constexpr int kTags = 10000;
    Discard sink;
    std::ostream null(&sink);
    ACGI engine(&null);
    int64_t bytes = 0;
    for (auto _ : state) {
        int64_t written = 0;
        for (int i = 0; i < kTags / 4; ++i) {
            engine.StartTag("P", "ALIGN = CENTER");                // 18 bytes
            engine.DoTag("B", nullptr, "Results of the request");  // 29 bytes
            engine.EndTag("P");                                    // 4 bytes
            engine.EndLine();                                      // 1 byte
            written += 52;
        }
        bytes = written;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kTags);
}
BENCHMARK(BM_WritePageOfTags)->Unit(benchmark::kMicrosecond);

// A request's fields written back as a query string (values URL-encoded).
void BM_WriteFieldsAsQuery(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    const std::string query = DistinctFields(size);
    AFormList list;
    list.ReadString(query.c_str());
    Discard sink;
    std::ostream null(&sink);
    AStreamOutput out(&null);
    for (auto _ : state) list.WriteTo(&out);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}
BENCHMARK(BM_WriteFieldsAsQuery)->Arg(16 << 10)->Unit(benchmark::kMicrosecond);

}  // namespace
