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

// The median of the timings (0 when there are none).
double median(std::vector<double> values);

// A figure beside its bare-library anchor measured in the same iterations: counters median_us
// and p99_us of the app's timings, anchor_us (the anchor's median) and ratio (median over
// anchor).
void reportWithAnchor(benchmark::State& state, std::vector<double>& micros,
                      const std::vector<double>& anchorMicros);

}  // namespace bench
