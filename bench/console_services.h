#pragma once

#include "common/services.h"

#include <QDateTime>
#include <QString>

#include <cstdio>

// The services of a benchmark run from a console: messages go to stderr, nothing is shown,
// spoken or opened, and the clock is the system's.
namespace bench {

class ConsoleUi final : public UserInterface {
public:
  int message_box(const QString& prompt, int, const QString&) override
  {
    std::fprintf(stderr, "%s\n", qPrintable(prompt.left(300)));
    return 1;
  }
  std::optional<QString> ask_input(const QString&, const QString&, const QString& default_text) override
  {
    return default_text;
  }
  void timed_notice(const QString&, int, const QString&) override {}
  int choose(const QStringList&, const QString&) override { return 0; }
  void show_progress(const QString&, int) override {}
};

class SystemClock final : public Clock {
public:
  QDateTime now() const override { return QDateTime::currentDateTime(); }
};

class NoSpeech final : public Speech {
public:
  bool available() const override { return false; }
  void speak(const QString&) override {}
};

class NoDesktop final : public Desktop {
public:
  bool open_file(const QString&, const QString&) override { return true; }
  bool print_pdf(const QString&, const QString&) override { return true; }
  bool open_url(const QString&) override { return true; }
};

// A workstation with an English (India) locale, as the program's cells are formatted on one.
class ConsoleMachine final : public Machine {
public:
  QString computer_name() const override { return QStringLiteral("BENCH"); }
  QString user_name() const override { return QStringLiteral("bench"); }
  QString locale_name() const override { return QStringLiteral("en_IN"); }
  bool network_connected() const override { return false; }
};

} // namespace bench
