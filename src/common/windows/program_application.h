#pragma once

#include <QApplication>

#include <memory>

// The program's application object, made first thing by the program and by every test program.
// While the program's thread delivers an event (a key, a click, a timer, a queued call: whatever
// runs a window's handler), a statement that may wait for another workstation's lock is refused as
// a fault of the program (db/lock_waits.h): such work goes through run_tool. What runs outside any
// event, as a test's own steps do, is not refused. Keys typed ahead of a window that comes up in
// the middle of typing are held for the program's life (common/windows/typed_ahead_keys.h).
class ProgramApplication final : public QApplication {
public:
  // `fault` is told of each statement refused; without one it is logged as critical.
  ProgramApplication(int& argc, char** argv, void (*fault)(const QString& statement) = nullptr);
  ~ProgramApplication() override;
  ProgramApplication(const ProgramApplication&) = delete;
  ProgramApplication& operator=(const ProgramApplication&) = delete;

  bool notify(QObject* receiver, QEvent* event) override;

private:
  std::unique_ptr<QObject> typed_ahead_keys_;
};
