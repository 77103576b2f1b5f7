#pragma once

#include "common/app_context.h"

#include <QString>

// The sign-in log (SYSTEM_LOG: one row per sign-in with the windows open now and those opened at
// all) and the work log (WORK_LOG: audit rows of documents and of deletions and action queries).

// Actions "NEW", "ADD", "REMOVE", "END", "OTHER"; anything else does nothing, as does every action
// while APP_NAME is empty. A failing statement is reported in the log of skipped work, never thrown.
// On the program's thread the row is queued for the program's log writer (common/system_log_writer.h),
// which writes the rows in order on a connection of its own; the windows open are counted at once.
void SYSTEM_LOG_ENTRY(AppContext& ctx, const QString& action, const QString& user_name, const QString& stamp,
                      const QString& sign_out, const QString& tag);

// One action on a document, for the work log: the window, the document's series and action word
// (kept as "series-action"), its number and date (none: any date), and what was done.
struct WorkAction {
  QString form;
  QString series;
  QString action;
  long long number = 0;
  QDate date;
  QString detail;
  bool completed = false;
};

// Appends the action's detail to the open work-log row of its document, creating the row; a
// completed action closes it. A detail that is part of "Load" only looks the row up. Returns true
// when completing or only looking up.
bool log_action(AppContext& ctx, const WorkAction& action);

// The work-log row of one run of a tool over many documents (a re-posting): a row of its own
// however many runs go on at once, so that runs on several workstations never wait for each other
// on a shared row. It is written and committed before the run touches anything, with what the run
// is about to do, so that a run that never finished leaves its row open; close() appends what came
// of the run and completes the row. Its statements are the work log's own and are not audited.
class WorkLogRun {
public:
  // Throws db::Error when the row cannot be written: then the run must not begin.
  WorkLogRun(AppContext& ctx, const WorkAction& start);
  void close(const QString& detail);

private:
  AppContext& ctx_;
  long long rowpos_ = 0;
};

// Lists the open documents of a window ("A5,B7,") into `found`, tells the user of them and closes
// doubled rows; true when there are none.
bool check_open_documents(AppContext& ctx, const QString& form, QString& found);

// The work-log routine as the windows' scripts call it: detail "Check" is check_open_documents,
// anything else log_action with the date given as text in any of the forms the dates routines read.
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
