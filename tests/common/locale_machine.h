/*
 * Implements the Machine interface with constant answers, so that code using it sees the same
 * computer, user and working network everywhere; just the locale varies.
 */
#pragma once

#include "common/services.h"

// A machine whose user locale the test chooses.
class LocaleMachine final : public Machine {
public:
  explicit LocaleMachine(QString locale) : locale_(std::move(locale)) {}
  QString computer_name() const override { return QStringLiteral("TESTPC"); }
  QString user_name() const override { return QStringLiteral("tester"); }
  QString locale_name() const override { return locale_; }
  bool network_connected() const override { return true; }

private:
  QString locale_;
};
