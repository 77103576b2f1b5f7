#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace bench {

// Seconds `threads` threads take to do the same fixed piece of plain computation each, at once.
inline double computation_seconds(int threads)
{
  std::atomic<std::uint64_t> sink = 0; // keeps the loops from being optimised away
  const auto work = [&sink] {
    std::uint64_t x = 88172645463325252ull;
    for (int i = 0; i < 60'000'000; ++i) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
    }
    sink += x;
  };
  QElapsedTimer t;
  t.start();
  std::vector<std::thread> running;
  for (int i = 0; i < threads; ++i)
    running.emplace_back(work);
  for (std::thread& r : running)
    r.join();
  return t.nsecsElapsed() / 1e9;
}

// How much more plain computation `threads` threads do at once than one thread, the best of three
// tries each: the most a run shared out among that many workers can gain on this machine, whose
// cores may be shared with other machines or slow down when all are busy.
inline double parallel_speedup(int threads)
{
  double one = 1e9, many = 1e9;
  for (int i = 0; i < 3; ++i) {
    one = std::min(one, computation_seconds(1));
    many = std::min(many, computation_seconds(threads));
  }
  return threads * one / many;
}

} // namespace bench
