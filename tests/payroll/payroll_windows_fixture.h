/*
 * Prepares the database and the typing helpers that tests of the payroll windows build on. The
 * constructor writes the company settings, accounts and leave types; a derived fixture then adds
 * its own heads with define and its employees with employee. Heads come first, because the rates
 * of an employee are amounts under the names of heads.
 */
#pragma once

#include "employees/employee.h"
#include "employees/salary_revision.h"
#include "support/salary_heads.h"
#include "support/result_rows.h"
#include "support/windows/main_window_test.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>

// The payroll windows as a clerk meets them: a company with its accounts, leave types whose codes
// are salary columns, and two employees; the salary month of the main window is March 2025.
class PayrollWindowTest : public MainWindowTest {
protected:
  static inline const QDate kMarch{2025, 3, 1};

  PayrollWindowTest()
  {
    conn().exec(QStringLiteral("INSERT INTO brimvaletta (company, leave_detail, man_hours, week_day_off, "
                               "ignore_week_day_off_for_lop, night_shift_time) VALUES (1, 0, 8, '0', 0, '22:00')"));
    conn().exec(QStringLiteral("INSERT INTO acname (mcode, acname, control) VALUES ('A030801', 'Salary Payable', 'A030801'), "
                               "('L040301', 'Provident Fund Payable', 'L040301'), ('P020601', 'Staff Welfare', 'P020601')"));
    int seq = 0;
    // Each leave type needs both its master row and a column of the same name in employee_salary,
    // where the days of the month are kept.
    for (const char* code : {"WRK", "WDO", "LOP", "CL"}) {
      conn().exec(QStringLiteral("INSERT INTO pay_leave_master (company, wef, wet, seq, lcode, description) "
                                 "VALUES (1, '20200101', '20781231', $1, $2, $3)"),
                  {Value(++seq), Value(QString::fromLatin1(code)),
                   Value(QLatin1String(code) == QLatin1String("CL") ? QStringLiteral("Casual Leave") : QString::fromLatin1(code))});
      conn().exec(QStringLiteral("ALTER TABLE employee_salary ADD %1 real").arg(QString::fromLatin1(code)));
    }
  }

  // A head defined as the salary structure window defines it.
  void define(const QString& name, const QString& tp, std::function<void(SalaryHead&)> edit = {})
  {
    SalaryHead h = test_head(name, tp, QDate(2024, 4, 1));
    // edit may be empty, and calling an empty std::function throws, hence the test. It runs before
    // the head is stored, so its changes are part of the definition.
    if (edit)
      edit(h);
    define_test_head(ctx(), h);
  }
  void employee(const QString& code, const QString& first_name, const QMap<QString, double>& rates)
  {
    Employee e;
    e.company = 1;
    e.ecode = code;
    e.fname = first_name;
    e.lname = QStringLiteral("Kumar");
    e.edob = QDate(1990, 6, 15);
    e.edoj = QDate(2020, 1, 1);
    e.wdoff = QStringLiteral("0");
    e.edepartment = QStringLiteral("STORES");
    e.edesignation = QStringLiteral("CLERK");
    insert_employee(conn(), e);
    // The rates are not part of the employee record but of a salary revision, dated here on the
    // day of joining so that they hold from the start. The amounts are keyed by lower-case head
    // name.
    SalaryRevision r;
    r.company = 1;
    r.ecode = code;
    r.chgdate = QDate(2020, 1, 1);
    for (auto it = rates.cbegin(); it != rates.cend(); ++it)
      r.amounts.insert(it.key().toLower(), it.value());
    // A failed ASSERT leaves this helper but not the calling test, which would go on with an
    // employee without rates.
    ASSERT_TRUE(add_revision(conn(), r, AuditStamp{QDateTime::currentDateTime(), "T", "T", "1"}).ok);
  }

  // Types into the field, then Enter to the next one.
  static void key_in(QWidget* field, const QString& text)
  {
    // Old text is cleared first, or the new text would be added to it. A combo box that is not
    // editable has no text to clear and keeps its choice until the typing changes it.
    if (auto* box = qobject_cast<QLineEdit*>(field))
      box->clear();
    if (auto* list = qobject_cast<QComboBox*>(field); list && list->isEditable())
      list->clearEditText();
    type(field, text);
    press_enter();
  }
};
