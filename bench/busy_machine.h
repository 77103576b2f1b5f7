#pragma once

#include "scheduling_group.h"

#include <QString>
#include <QtGlobal>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

namespace bench {

// The machine with every core busy, for a benchmark's figures on a busy machine measured the same
// way each time: with BENCH_BUSY=1 as many processes as the machine has cores spin beside the
// benchmark from its start to its end, each doing plain arithmetic that takes no memory, so that
// the benchmark's program and its server share the cores with them as with other work. Each is a
// session of its own, as each of the server's processes is: Linux shares the cores among sessions
// first (automatic scheduling groups) and among a session's threads after, so that a load among the
// program's own threads would slow the program alone and leave the server its share. Without
// BENCH_BUSY nothing is started and the machine is as the benchmark finds it.
class BusyMachine {
public:
  // Whether this run keeps the cores busy: the aims set apart for a busy machine hold then.
  static bool asked() { return qEnvironmentVariableIntValue("BENCH_BUSY") != 0; }

  BusyMachine()
  {
    if (!asked())
      return;
    const pid_t benchmark = getpid();
    const unsigned cores = std::max(1U, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < cores; ++i) {
      // The process says on the pipe when it is a session of its own.
      int started[2];
      if (pipe(started) != 0)
        break;
      const pid_t pid = fork();
      if (pid == 0)
        spin(benchmark, started[1]);
      close(started[1]);
      char said = 0;
      if (pid > 0 && read(started[0], &said, 1) == 1)
        load().push_back(pid);
      else if (pid > 0)
        waitpid(pid, nullptr, 0);
      close(started[0]);
    }
    apart_ = std::none_of(load().begin(), load().end(),
                          [&](pid_t pid) { return scheduling_group(pid) == scheduling_group(benchmark); });
  }
  ~BusyMachine()
  {
    for (const pid_t pid : load()) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    load().clear();
  }
  BusyMachine(const BusyMachine&) = delete;
  BusyMachine& operator=(const BusyMachine&) = delete;

  // While one lives, the spinning processes stand still: a side is timed on the machine as found
  // in the same spell as on the busy machine (a floor's quiet time beside its busy time).
  class QuietSpell {
  public:
    QuietSpell() { signal_load(SIGSTOP); }
    ~QuietSpell() { signal_load(SIGCONT); }
    QuietSpell(const QuietSpell&) = delete;
    QuietSpell& operator=(const QuietSpell&) = delete;
  };

  // A side's time on the busy machine beside its time with the load stopped, taken in the same
  // spell, so that a side the load did not slow shows:
  //   "  floor: 23.09 s busy, 16.20 s with the load stopped: 1.43x"
  static void print_beside_quiet(const char* side, double busy, double quiet)
  {
    std::printf("  %s: %.2f s busy, %.2f s with the load stopped: %.2fx\n", side, busy, quiet, busy / quiet);
    std::fflush(stdout);
  }

  // What the benchmark's figures were measured beside.
  QString state() const
  {
    if (load().empty())
      return QStringLiteral("as found, no load added (BENCH_BUSY=1 keeps every core busy)");
    return QStringLiteral("busy, %1 spinning processes beside the benchmark, one a core, each a session %2 as each of "
                          "the server's processes is (automatic scheduling groups %3)")
      .arg(load().size())
      .arg(apart_ ? QStringLiteral("scheduled apart from the program") : QStringLiteral("BUT IN THE PROGRAM'S GROUP"),
           automatic_groups_on() ? QStringLiteral("on") : QStringLiteral("off"));
  }
  void print_state() const
  {
    std::printf("machine: %s\n", qPrintable(state()));
    std::fflush(stdout);
  }

private:
  // The spinning processes of the machine that is busy now.
  static std::vector<pid_t>& load()
  {
    static std::vector<pid_t> processes;
    return processes;
  }

  static void signal_load(int signal)
  {
    for (const pid_t pid : load())
      kill(pid, signal);
  }

  // A spinning process: a session of its own, which it tells on `started`, ended with the benchmark
  // whichever way that ends. It calls nothing but the system (the benchmark's other threads are not
  // copied into it).
  [[noreturn]] static void spin(pid_t benchmark, int started)
  {
    setsid();
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != benchmark || write(started, "s", 1) != 1)
      _exit(0);
    close(started);
    std::uint64_t x = 88172645463325252ull;
    for (;;) {
      for (int i = 0; i < 100000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
      }
      __asm__ volatile("" : : "r"(x)); // keeps the work from being optimised away
    }
  }

  bool apart_ = false;
};

} // namespace bench
