#pragma once

#include "common/window_registry.h"
#include "support/test_database.h"
#include "support/test_doubles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class FRM_LOGIN;
class QWidget;

// A workstation with a company list (data source "BRIMVALETTA") and one company database
// ("PAY-L") on the test cluster, an install folder of its own and every login pair set.
// The list holds "Alpha Payroll" (company 1, on PAY-L), "Beta Payroll" (2, hidden, on PAY-L),
// "Gamma Stores" (3, a stores company) and "Delta Payroll" (4, on PAY-O).
// The sign-in window is used as a user uses it: shown and active, by clicks and keys.
class SignInWorkstation : public ::testing::Test {
protected:
  SignInWorkstation();
  ~SignInWorkstation() override;

  AppContext& ctx() { return t.ctx; }
  // Runs a statement on the company database / the company list; on the company database, once the
  // program's log rows queued so far are written.
  db::Result company_sql(const QString& sql, const QList<Value>& params = {});
  db::Result list_sql(const QString& sql, const QList<Value>& params = {});
  // A user of company 1 with a password changed today; rights rows per menu caption (use on).
  void add_user(const QString& name, const QString& password, const QStringList& captions, const QString& ecode = {});

  // The sign-in window, shown, active and activated (company list loaded).
  FRM_LOGIN& login();
  // Clicks the company in the list, which chooses it. False when the list does not show it.
  bool choose_company(const QString& company);
  // Replaces the text of the field that has the focus, as typed.
  static void type(const QString& text);
  // Presses a key in the field that has the focus.
  static void press(Qt::Key key);
  // Clicks a field or button of the sign-in window.
  static void click(QWidget* widget);
  // The widget with the keyboard focus.
  static QWidget* focused();
  // Chooses the company, then from the work date: Enter, the user name, Enter, the password and
  // Enter, which signs in. True when the main window is shown.
  bool sign_in(const QString& company, const QString& user, const QString& password);
  // Registers a plain window for every window the main menu opens.
  void register_all_windows();
  // Saves what a 1366 x 768 screen shows of the window into the build folder.
  static void save_screenshot(QWidget* window, const QString& file_name);

  QTemporaryDir home;
  TestContext t;
  TestDatabase list_db{TestDatabase::Content::Empty};
  TestDatabase company_db;
  WindowRegistry registry;
  std::unique_ptr<FRM_LOGIN> login_;

private:
  // The fixture's own connection to a database, opened on first use and kept for the test (a
  // sign-in test sets up and looks at its databases a dozen times); closed before they are dropped.
  static db::Connection& on(const TestDatabase& database, db::Connection& conn);
  db::Connection list_conn_, company_conn_;
};

// The suites, by what their cases look at.
class SignInCompanyList : public SignInWorkstation {};
class SignInCompanyChoice : public SignInWorkstation {};
class SignInUserCheck : public SignInWorkstation {};
class SignInPasswordWindow : public SignInWorkstation {};
class SignInUpgradeGate : public SignInWorkstation {};
class MainWindowAfterSignIn : public SignInWorkstation {};
