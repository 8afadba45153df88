#pragma once
#include <vector>

namespace Bench {

// Order statistics of a set of per-frame figures.
struct FrameStats {
    double median = 0;
    double p99 = 0;
    double max = 0;
    double mean = 0;

    // Nearest-rank percentiles of the samples (all zero when empty).
    static FrameStats Of(std::vector<double> samples);
};

}  // namespace Bench
