// The main of a benchmark over a generated database of a size the command line may set:
// --entries=N is read before the benchmark library sees the arguments. SizesOf reads a list of
// sizes, "100000,1000000", for the benchmarks that time how a work grows.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace bench {

// The sizes of "N[,M...]", each at least 1; {1000000} when there are none.
inline std::vector<int> SizesOf(const char* text)
{
    std::vector<int> sizes;
    for (const char* p = text; *p;) {
        char* end = nullptr;
        const long size = std::strtol(p, &end, 10);
        if (end == p)
            break;
        sizes.push_back(std::max(1, static_cast<int>(size)));
        p = *end == ',' ? end + 1 : end;
    }
    if (sizes.empty())
        sizes.push_back(1000000);
    return sizes;
}

inline int RunWithEntries(int argc, char** argv, int& entries, void (*registerAll)())
{
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--entries=", 10) == 0)
            entries = std::max(1, std::atoi(argv[i] + 10));
        else
            rest.push_back(argv[i]);
    }
    int n = static_cast<int>(rest.size());
    registerAll();
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
