#pragma once
// Per-run timings of a benchmark reported as counters median_us and p99_us.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace bench {

// Microseconds since start.
inline double microsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
        .count();
}

// Sorts the timings and sets the counters (nothing when there are none).
void report(benchmark::State& state, std::vector<double>& micros);

}  // namespace bench
