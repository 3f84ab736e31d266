/*
 * Turns per-iteration timings into benchmark counters: report sorts the caller's own vector and
 * picks the median and 99th percentile, median sorts a copy, and reportWithAnchor adds an anchor's
 * median and the ratio of the two medians.
 */
#include "bench/support/BenchStats.h"

#include <algorithm>

namespace bench {

void report(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    // For 300 timings the index is 297; the min keeps a single timing at index 0.
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void reportWithAnchor(benchmark::State& state, std::vector<double>& micros,
                      const std::vector<double>& anchorMicros) {
    report(state, micros);
    const double anchor = median(anchorMicros);
    if (micros.empty() || anchor <= 0) return;
    state.counters["anchor_us"] = anchor;
    state.counters["ratio"] = median(micros) / anchor;
}

}  // namespace bench
