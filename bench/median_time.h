// The median time of a call, for the per-call benches: each of `rounds` calls timed on its own,
// so that a call that the machine interrupted does not weigh on the figure.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace suite::bench {

template <typename Call>
double MedianMs(int rounds, Call call) {
  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(rounds));
  for (int r = 0; r < rounds; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    call(r);
    ms.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  return rounds % 2 ? ms[rounds / 2] : (ms[rounds / 2 - 1] + ms[rounds / 2]) / 2;
}

}  // namespace suite::bench
