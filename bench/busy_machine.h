#pragma once

#include "side_threads.h"

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

namespace bench {

// The machine with every core busy, for a benchmark's figures on a busy machine measured the same
// way each time: with BENCH_BUSY=1 as many threads as the machine has cores spin beside the
// benchmark from its start to its end, each doing plain arithmetic that takes no memory, so that
// the benchmark's program and its server share the cores with them as with other work. Without it
// nothing is started and the machine is as the benchmark finds it.
class BusyMachine {
public:
  // Whether this run keeps the cores busy: the aims set apart for a busy machine hold then.
  static bool asked() { return qEnvironmentVariableIntValue("BENCH_BUSY") != 0; }

  BusyMachine()
  {
    if (!asked())
      return;
    const unsigned cores = std::max(1U, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < cores; ++i) {
      spinning_.emplace_back([this] { spin(); });
      SideThreads::add(spinning_.back());
    }
  }
  ~BusyMachine()
  {
    stop_ = true;
    for (std::thread& t : spinning_) {
      SideThreads::remove(t);
      t.join();
    }
  }
  BusyMachine(const BusyMachine&) = delete;
  BusyMachine& operator=(const BusyMachine&) = delete;

  // What the benchmark's figures were measured beside.
  QString state() const
  {
    return spinning_.empty()
             ? QStringLiteral("as found, no load added (BENCH_BUSY=1 keeps every core busy)")
             : QStringLiteral("busy, %1 spinning threads beside the benchmark, one a core").arg(spinning_.size());
  }
  void print_state() const
  {
    std::printf("machine: %s\n", qPrintable(state()));
    std::fflush(stdout);
  }

private:
  void spin()
  {
    std::uint64_t x = 88172645463325252ull;
    while (!stop_.load(std::memory_order_relaxed))
      for (int i = 0; i < 100000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
      }
    sink_ += x; // keeps the work from being optimised away
  }

  std::atomic<bool> stop_ = false;
  std::atomic<std::uint64_t> sink_ = 0;
  std::vector<std::thread> spinning_;
};

} // namespace bench
