// Figures of a benchmark whose two ways take turns in each round: the median of the rounds, and the ratio of the
// two ways as the median of the rounds' ratios (this machine's speed changes between rounds).
#pragma once

#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Prints the two ways' medians and their ratio against the target.
inline void reportTurns(const char* what, const std::vector<double>& own, const std::vector<double>& base,
    double target)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < own.size(); ++i)
        ratios.push_back(own[i] / base[i]);
    const double ratio = median(ratios);
    std::printf("%s: %.1f ms against %.1f ms (medians), ratio %.2f (target at most %.1f) %s\n", what, median(own),
        median(base), ratio, target, ratio <= target ? "MET" : "NOT MET");
}

} // namespace bench
