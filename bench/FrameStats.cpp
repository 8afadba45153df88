/*
 * Sorts a set of samples and reads off nearest-rank percentiles, the maximum and the mean.
 */
#include "bench/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Bench {

FrameStats FrameStats::Of(std::vector<double> samples) {
    FrameStats s;
    if (samples.empty()) return s;
    std::sort(samples.begin(), samples.end());
    auto rank = [&](double q) {
        // Ranks count from 1: for ten samples, 0.99 gives ceil(9.9) = 10, which is index 9.
        const auto i = static_cast<size_t>(std::ceil(q * static_cast<double>(samples.size())));
        return samples[std::min(samples.size() - 1, i == 0 ? 0 : i - 1)];
    };
    s.median = rank(0.5);
    s.p99 = rank(0.99);
    s.max = samples.back();
    s.mean = std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
    return s;
}

}  // namespace Bench
