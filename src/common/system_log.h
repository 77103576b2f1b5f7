#pragma once

#include "common/app_context.h"

#include <QString>

// The sign-in log (SYSTEM_LOG: one row per sign-in with the windows open now and those opened at
// all) and the work log (WORK_LOG: audit rows of documents and of deletions and action queries).

// Actions "NEW", "ADD", "REMOVE", "END", "OTHER"; anything else does nothing, as does every action
// while APP_NAME is empty. A failing statement is reported in the log of skipped work, never thrown.
void SYSTEM_LOG_ENTRY(AppContext& ctx, const QString& action, const QString& user_name, const QString& stamp,
                      const QString& sign_out, const QString& tag);

// Appends `detail` to the open work-log row of a document (creating it), or with detail "Check"
// lists the window's open documents into `action_word` and closes doubled rows. See the rules in
// system_log.cpp. Returns true when completing, when only looking up, or when "Check" found nothing.
bool WORK_LOG_ENTRY(AppContext& ctx, const QString& form, const QString& series, QString& action_word,
                    long long number, const QString& date_text, const QString& detail, bool completed);

// The module tag with which a window registers itself in SYSTEM_LOG; empty for windows that do not.
QString module_tag(const QString& window_name);

// The open and close protocol of a logged window: adds its tag when made, removes it when destroyed.
class WindowLogGuard {
public:
  WindowLogGuard(AppContext& ctx, QString tag);
  ~WindowLogGuard();
  WindowLogGuard(const WindowLogGuard&) = delete;
  WindowLogGuard& operator=(const WindowLogGuard&) = delete;

private:
  AppContext& ctx_;
  QString tag_;
};

// Size of WORK_LOG.ACTION_LOG; longer text is cut, the oldest text kept.
inline constexpr int kWorkLogActionSize = 7000;
// Length of EMODULE above which the user is warned that the log is full.
inline constexpr int kSystemLogWarnLength = 6960;
