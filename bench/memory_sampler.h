#pragma once

#include "side_threads.h"

#include <QFile>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace bench {

// The most memory the program holds while the sampler lives, in the unit of peak_megabytes(): a
// part of a run (the checks after the timed work) measured apart from the whole process, whose own
// peak the system keeps untouched, so that getrusage and /usr/bin/time report what the benchmark
// prints. The pages the program holds are read every few milliseconds; a rise and fall quicker than
// that can be missed.
class MemorySampler {
public:
  MemorySampler() : sampling_([this] { sample(); }) { SideThreads::add(sampling_); }
  ~MemorySampler()
  {
    SideThreads::remove(sampling_);
    stop_ = true;
    sampling_.join();
  }
  MemorySampler(const MemorySampler&) = delete;
  MemorySampler& operator=(const MemorySampler&) = delete;

  double peak_megabytes() const { return peak_bytes_.load() / 1e6; }

private:
  static double held_bytes()
  {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
      return 0;
    // Pages of the program, then those held in memory.
    return f.readAll().split(' ').value(1).toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE));
  }

  void sample()
  {
    for (;;) {
      const double held = held_bytes();
      if (held > peak_bytes_.load())
        peak_bytes_ = held;
      if (stop_)
        return;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  std::atomic<bool> stop_ = false;
  std::atomic<double> peak_bytes_ = 0;
  std::thread sampling_;
};

} // namespace bench
