#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace bench {

// Work of the two kinds a run does on the processor, each a fixed piece for one thread.
enum class Work {
  Computation, // arithmetic in registers: what the cores themselves can do
  Allocation,  // short-lived maps of named values, as a month's rows are held: what the cores can
               // do when they also share the memory and its caches
};

inline std::uint64_t work_piece(Work kind)
{
  std::uint64_t x = 88172645463325252ull;
  if (kind == Work::Computation) {
    for (int i = 0; i < 60'000'000; ++i) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
    }
    return x;
  }
  for (int round = 0; round < 4'000; ++round) {
    std::map<std::string, double> row;
    for (int c = 0; c < 100; ++c)
      row.emplace("column_with_a_long_name_" + std::to_string(c), c * 1.5);
    x += row.size() + static_cast<std::uint64_t>(row.begin()->second);
  }
  return x;
}

// Seconds `threads` threads take to do the same piece of `kind` each, at once.
inline double work_seconds(Work kind, int threads)
{
  std::atomic<std::uint64_t> sink = 0; // keeps the work from being optimised away
  QElapsedTimer t;
  t.start();
  std::vector<std::thread> running;
  for (int i = 0; i < threads; ++i)
    running.emplace_back([&sink, kind] { sink += work_piece(kind); });
  for (std::thread& r : running)
    r.join();
  return t.nsecsElapsed() / 1e9;
}

// How much more work of `kind` `threads` threads do at once than one thread, the best of three
// tries each: the most a run shared out among that many workers can gain on this machine, whose
// cores may be shared with other machines or slow down when all are busy.
inline double parallel_speedup(Work kind, int threads)
{
  double one = 1e9, many = 1e9;
  for (int i = 0; i < 3; ++i) {
    one = std::min(one, work_seconds(kind, 1));
    many = std::min(many, work_seconds(kind, threads));
  }
  return threads * one / many;
}

} // namespace bench
