// Hostile request bodies against ordinary ones of the same size, side by
// side: 8-byte names computed to collide under the name index's former
// fixed hash (tests/support/crafted_names.h) against ordinary 8-byte
// names, at 10,000, 40,000 and 80,000 fields.  With the keyed hash both
// cost the same per field (the goal: crafted within 1.5x of ordinary);
// under the fixed hash the crafted body was quadratic.  And the cost per
// byte of large bodies of distinct fields at 4, 16 and 64 MiB (the goal:
// 64 MiB within 1.3x of 4 MiB per byte), read with the limits raised, as a
// program that expects such bodies would.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <streambuf>
#include <string>

#include "cgi/AFormList.h"
#include "tests/support/crafted_names.h"

namespace {

class MemoryInput : public std::streambuf {
public:
    explicit MemoryInput(const std::string& bytes) {
        char* begin = const_cast<char*>(bytes.data());
        setg(begin, begin, begin + bytes.size());
    }
};

int32_t ReadBody(const std::string& body, const ARequestLimits& limits) {
    MemoryInput buffer(body);
    std::istream input(&buffer);
    AFormList list;
    list.SetLimits(limits);
    int32_t fields = list.ReadStream(&input, static_cast<int32_t>(body.size()));
    if (list.Refusal() != ARefusal::kNone) return -1;
    return fields;
}

void ReadFieldsOf(benchmark::State& state, const std::string& body) {
    int32_t fields = 0;
    for (auto _ : state) {
        fields = ReadBody(body, ARequestLimits{});
        benchmark::DoNotOptimize(fields);
    }
    if (fields != state.range(0)) state.SkipWithError("not every field was read");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * fields);
}

void BM_CraftedNames(benchmark::State& state) {
    ReadFieldsOf(state, crafted::Body(crafted::CollidingNames(static_cast<std::size_t>(state.range(0)))));
}
void BM_OrdinaryNames(benchmark::State& state) {
    ReadFieldsOf(state, crafted::Body(crafted::OrdinaryNames(static_cast<std::size_t>(state.range(0)))));
}
BENCHMARK(BM_CraftedNames)->Arg(10000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrdinaryNames)->Arg(10000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond);

// f1=v1&f2=v2&... of exactly `size` bytes.
std::string DistinctFields(std::size_t size) {
    std::string body;
    for (int i = 1;; ++i) {
        std::string token = "f" + std::to_string(i) + "=v" + std::to_string(i);
        if (body.size() + token.size() + 1 + 16 > size) {
            std::string last = (body.empty() ? "" : "&") + ("f" + std::to_string(i)) + "=v";
            return body + last + std::string(size - body.size() - last.size(), 'x');
        }
        if (!body.empty()) body += '&';
        body += token;
    }
}

void BM_LargeBody(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0)) << 20;
    const std::string body = DistinctFields(size);
    ARequestLimits raised;
    raised.maxFields = INT64_MAX;
    raised.maxFieldBytes = INT64_MAX;
    int32_t fields = 0;
    for (auto _ : state) {
        fields = ReadBody(body, raised);
        benchmark::DoNotOptimize(fields);
    }
    if (fields <= 0) state.SkipWithError("the body was refused");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
    state.counters["fields"] = fields;
    state.counters["ns/byte"] =
        benchmark::Counter(static_cast<double>(size) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LargeBody)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
