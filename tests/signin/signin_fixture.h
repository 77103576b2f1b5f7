#pragma once

#include "common/window_registry.h"
#include "support/test_database.h"
#include "support/test_doubles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class FRM_LOGIN;

// A workstation with a company list (data source "BRIMVALETTA") and one company database
// ("PAY-L") on the test cluster, an install folder of its own and every login pair set.
// The list holds "Alpha Payroll" (company 1, on PAY-L), "Beta Payroll" (2, hidden, on PAY-L),
// "Gamma Stores" (3, a stores company) and "Delta Payroll" (4, on PAY-O).
class SignInTest : public ::testing::Test {
protected:
  SignInTest();
  ~SignInTest() override;

  AppContext& ctx() { return t.ctx; }
  // Runs a statement on the company database / the company list.
  db::Result company_sql(const QString& sql, const QList<Value>& params = {});
  db::Result list_sql(const QString& sql, const QList<Value>& params = {});
  // A user of company 1 with a password changed today; rights rows per menu caption (use on).
  void add_user(const QString& name, const QString& password, const QStringList& captions, const QString& ecode = {});

  // The sign-in window, activated (company list loaded).
  FRM_LOGIN& login();
  // Chooses the company of the list item and signs in; true when the main window is shown.
  bool sign_in(const QString& company, const QString& user, const QString& password);
  // Registers a plain window for every window the main menu opens.
  void register_all_windows();

  QTemporaryDir home;
  TestContext t;
  TestDatabase list_db{TestDatabase::Content::Empty};
  TestDatabase company_db;
  WindowRegistry registry;
  std::unique_ptr<FRM_LOGIN> login_;
};
