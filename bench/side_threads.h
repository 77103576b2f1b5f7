#pragma once

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

namespace bench {

// The threads a benchmark runs beside the work it measures (a memory sampler), whose processor time
// is no part of the program's: each is known from its start to its end.
class SideThreads {
public:
  static void add(std::thread& thread)
  {
    clockid_t clock{};
    if (pthread_getcpuclockid(thread.native_handle(), &clock) != 0)
      return;
    const std::lock_guard lock(mutex());
    clocks().push_back(clock);
  }
  static void remove(std::thread& thread)
  {
    clockid_t clock{};
    if (pthread_getcpuclockid(thread.native_handle(), &clock) != 0)
      return;
    const std::lock_guard lock(mutex());
    std::erase(clocks(), clock);
  }
  // Processor seconds the side threads running now have used so far.
  static double seconds()
  {
    const std::lock_guard lock(mutex());
    double seconds = 0;
    for (const clockid_t clock : clocks()) {
      timespec used{};
      if (clock_gettime(clock, &used) == 0)
        seconds += static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
    }
    return seconds;
  }

private:
  static std::mutex& mutex()
  {
    static std::mutex m;
    return m;
  }
  static std::vector<clockid_t>& clocks()
  {
    static std::vector<clockid_t> c;
    return c;
  }
};

} // namespace bench
