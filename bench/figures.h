#pragma once

// A figure against its floor measured in the same run: medians and 99th percentiles of both,
// and the ratio of the medians, printed as one "name: value unit" line with its goal.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

// The value below which `share` of the samples lie.
inline double SampleQuantile(std::vector<double> samples, double share) {
  if (samples.empty()) return -1;
  std::sort(samples.begin(), samples.end());
  return samples[static_cast<std::size_t>(share * static_cast<double>(samples.size() - 1) + 0.5)];
}

inline void PrintAgainstFloor(const std::string& name, const std::vector<double>& ours,
                              const std::string& floorName, const std::vector<double>& floor,
                              const char* unit, const std::string& goal) {
  const double median = SampleQuantile(ours, 0.5);
  const double floorMedian = SampleQuantile(floor, 0.5);
  std::printf(
      "%s: %.3f (ratio to %s, %s; median %.4f %s, p99 %.4f; %s median %.4f, "
      "p99 %.4f; %zu rounds)\n",
      name.c_str(), median / floorMedian, floorName.c_str(), goal.c_str(), median, unit,
      SampleQuantile(ours, 0.99), floorName.c_str(), floorMedian, SampleQuantile(floor, 0.99),
      ours.size());
}

}  // namespace bench
