#pragma once

#include "common/services.h"

#include <QObject>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct AppContext;
struct WorkerContext;

// The program's own log rows, written outside any window's work: the sign-in row of SYSTEM_LOG (its
// windows added and removed as they open and close, its sign-out), the rows the main window writes
// as it comes up, and the error report's row. They are asked for in constructors, destructors and
// close events, where the program's thread may neither write nor wait for another workstation
// (db/program_thread.h). One writer for the program's life takes them in order from a queue, on a
// thread of its own with a connection of its own: the program's thread only queues them, with the
// sign-in's values as they stand then, and never waits for the server; a read-modify-write of the
// sign-in row is done here, one row after another, so that no window's entry is lost or doubled.
// What a row's writing tells the user (the log nearly full, a failure reported as any other) is
// shown on the program's thread once its event loop comes to it, or at flush().
class SystemLogWriter {
public:
  explicit SystemLogWriter(AppContext& workstation);
  // Writes out what is queued, then closes its connection. Nothing queued is lost.
  ~SystemLogWriter();
  SystemLogWriter(const SystemLogWriter&) = delete;
  SystemLogWriter& operator=(const SystemLogWriter&) = delete;

  // Queues `write`, to be called on the writer's thread with a context made now from the
  // workstation's (its values, a connection to the same database).
  void queue(std::function<void(AppContext& own)> write);
  // Waits until what was queued has been written, then shows what the writing told the user.
  void flush();

private:
  struct Row {
    std::unique_ptr<WorkerContext> worker;
    std::function<void(AppContext& own)> write;
  };
  void writes();
  void write(Row& row);
  void told(const Said& said);
  void show_told();

  AppContext& workstation_;
  std::unique_ptr<QObject> receiver_; // on the program's thread: what the writer told comes there
  std::mutex mutex_;
  std::condition_variable queued_;
  std::condition_variable written_;
  std::deque<Row> rows_;
  bool writing_ = false;
  bool ending_ = false;
  std::vector<Said> told_;
  std::thread thread_;
};

// Where a row of the program's own log goes: on the program's thread, to the context's writer
// (made at its first row); anywhere else (a tool's worker, the writer itself) it is written at once
// on the calling context's connection.
void write_program_log(AppContext& ctx, std::function<void(AppContext& own)> write);

// Waits until the context's writer has written what was queued, and shows what it told the user;
// nothing when it has no writer.
void flush_system_log(AppContext& ctx);
// The same, and the writer ends with its connection (a test's database is dropped after it).
void close_system_log(AppContext& ctx);
