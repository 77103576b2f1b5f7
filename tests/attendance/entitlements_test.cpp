/*
 * Checks against a real database which leave types are statutory on a work date, how an employee's
 * opening rows come about, and which employees are listed. The fixture fills pay_leave_master; a
 * test takes its types from statutory_types and hands them to show_openings, which writes the
 * openings that are lacking, or to update_openings, which changes days and month. The two tests
 * with a rival workstation set a fault hook, run before a statement of conn() is executed, to let
 * another connection in at a chosen point.
 */
#include "attendance/entitlements.h"

#include "db/advisory_locks.h"
#include "employees/employee.h"
#include "support/connected_context.h"
#include "support/poll_until.h"
#include "support/result_rows.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace {

// Of the five types set up here, EL and SL alone are both statutory and in force around 15 March
// 2024; the row counts in the tests rest on these two.
class Entitlements : public ::testing::Test {
protected:
  Entitlements()
  {
    statutory(QStringLiteral("EL"), QDate(2024, 1, 1), QDate(2078, 12, 31), 18);
    statutory(QStringLiteral("SL"), QDate(2024, 1, 1), QDate(2078, 12, 31), 12);
    statutory(QStringLiteral("ML"), QDate(2024, 3, 15), QDate(2078, 12, 31), 12); // begins on the work date
    statutory(QStringLiteral("XL"), QDate(2023, 1, 1), QDate(2024, 3, 15), 12);   // ends on it
    // CL covers the work date as well but has statutory 0, so its absence from the result shows
    // that the flag counts and not the dates alone.
    conn().exec(QStringLiteral("INSERT INTO pay_leave_master (company, wef, wet, lcode, statutory) "
                               "VALUES (1, '20240101', '20781231', 'CL', 0)"));
  }
  db::Connection& conn() { return c.ctx.CS_BRIMVALETTA; }

  void statutory(const QString& code, const QDate& wef, const QDate& wet, double per_year)
  {
    conn().exec(QStringLiteral("INSERT INTO pay_leave_master (company, wef, wet, lcode, description, statutory, lvperyr) "
                               "VALUES (1, $1, $2, $3, $3, 1, $4)"),
                {Value(wef), Value(wet), Value(code), Value(per_year)});
  }

  static QStringList codes(const QList<LeaveDefinition>& types)
  {
    QStringList list;
    for (const LeaveDefinition& d : types)
      list << d.lcode;
    return list;
  }

  ConnectedContext c;
};

TEST_F(Entitlements, StatutoryTypesAreThoseStrictlyAroundTheWorkDate)
{
  // Both bounds are strict: ML with wef on 15 March and XL with wet on 15 March are left out,
  // although the date touches them.
  EXPECT_EQ(codes(statutory_types(conn(), 1, QDate(2024, 3, 15))), (QStringList{"EL", "SL"}));
}

TEST_F(Entitlements, OpeningRowsAreMadeWhenShownAndMovedTogether)
{
  const QList<LeaveDefinition> types = statutory_types(conn(), 1, QDate(2024, 3, 15));
  // EL has an opening and SL has none, so the show has to keep one row and make the other.
  conn().exec(QStringLiteral("INSERT INTO employee_leave_master (company, ecode, mth, lcode, edays, opval) "
                             "VALUES (1, 'E1', '20240331', 'EL', 4, 1)"));
  // The month goes in as 1 January and comes back as 31 March, the month of the row already there.
  // The SL row made by the same show takes that month too, with 0 days.
  QDate month(2024, 1, 1);
  QList<EntitlementRow> shown = show_openings(conn(), 1, QStringLiteral("e1"), types, month);
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(month, QDate(2024, 3, 31));
  EXPECT_DOUBLE_EQ(shown[0].edays, 4);
  EXPECT_EQ(shown[1].lcode, QStringLiteral("SL"));
  EXPECT_EQ(shown[1].mth, QDate(2024, 3, 31));
  EXPECT_DOUBLE_EQ(shown[1].edays, 0);

  // 10 April is stored as the end of its month, 30 April. Both rows are moved in place, so no row
  // of March stays behind.
  update_openings(conn(), 1, QStringLiteral("E1"), types, QDate(2024, 4, 10),
                  {{QStringLiteral("EL"), 6.5}, {QStringLiteral("SL"), 2}});
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT lcode, mth, edays, opval FROM employee_leave_master ORDER BY lcode")),
            (Rows{{QStringLiteral("EL"), QStringLiteral("2024-04-30"), QStringLiteral("6.5"), QStringLiteral("1")},
                  {QStringLiteral("SL"), QStringLiteral("2024-04-30"), QStringLiteral("2"), QStringLiteral("1")}}));
  shown = show_openings(conn(), 1, QStringLiteral("E1"), types, month);
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT count(*) FROM employee_leave_master")).value(0, 0).toInt(), 2);
}

// Two workstations show E1, who has no openings yet, at once: the second, begun as the first is
// about to write, waits for the first and then finds its openings, writing none of its own.
TEST_F(Entitlements, TwoWorkstationsShowingAnEmployeeAtOnceMakeEachOpeningOnce)
{
  const QList<LeaveDefinition> types = statutory_types(conn(), 1, QDate(2024, 3, 15));
  db::Connection other = c.database.connect();
  db::Connection watcher = c.database.connect();
  QList<EntitlementRow> shown_second;
  std::thread second;
  // The hook runs on this thread, inside the first show. Once the thread is started
  // second.joinable() is true, so the insert for the next type does not start another.
  conn().set_fault_hook([&](const QString& sql) {
    if (second.joinable() || !sql.startsWith(QLatin1String("INSERT INTO employee_leave_master")))
      return;
    // The thread works on a connection and a month of its own, and shown_second is read only after
    // join().
    second = std::thread([&] {
      QDate month(2024, 1, 1);
      EXPECT_NO_THROW(shown_second = show_openings(other, 1, QStringLiteral("E1"), types, month));
    });
    // Holds the first's insert back until the second is seen waiting for an advisory lock. A third
    // connection looks, since the other two are busy.
    EXPECT_TRUE(poll_until([&] { return waiting_locks(watcher, QStringLiteral("advisory")) > 0; }))
      << "the second did not wait for the first";
  });
  QDate month(2024, 1, 1);
  const QList<EntitlementRow> shown_first = show_openings(conn(), 1, QStringLiteral("e1"), types, month);
  conn().set_fault_hook({});
  // Proves that the hook fired; joining a thread that was never started would throw.
  ASSERT_TRUE(second.joinable());
  second.join();
  EXPECT_EQ(rows_of(conn(),
                    QStringLiteral("SELECT lcode, count(*) FROM employee_leave_master GROUP BY lcode ORDER BY lcode")),
            (Rows{{QStringLiteral("EL"), QStringLiteral("1")}, {QStringLiteral("SL"), QStringLiteral("1")}}));
  ASSERT_EQ(shown_second.size(), shown_first.size());
  for (int i = 0; i < shown_first.size(); ++i)
    EXPECT_EQ(shown_second[i].rowpos, shown_first[i].rowpos) << "the second shows the first's opening";
}

// Another workstation takes E1's pay (a month run, say) just before one statement or another of a
// show that writes E1's openings, and holds it past the lock wait: the show either writes every
// opening E1 lacks or, kept out, none of them.
TEST_F(Entitlements, OpeningsShownAreWrittenWholeOrNotAtAllWheneverAnotherWorkstationTakesTheEmployee)
{
  const QList<LeaveDefinition> types = statutory_types(conn(), 1, QDate(2024, 3, 15));
  // Keeps a refused show short, as the loop can meet a refusal in several rounds.
  c.shorten_lock_wait(QStringLiteral("100ms"));
  db::Connection other = c.database.connect();
  bool kept_out_once = false;
  // Round n takes the employee just before statement n of the show. If a show ran five statements,
  // rounds 1 to 5 would interfere; round 6 would count only five, less than 6, and end the loop
  // after an undisturbed show.
  for (int taken_at = 1;; ++taken_at) {
    SCOPED_TRACE(taken_at);
    conn().exec(QStringLiteral("DELETE FROM employee_leave_master"));
    std::optional<db::Transaction> month_run;
    int statements = 0;
    conn().set_fault_hook([&](const QString&) {
      if (++statements != taken_at)
        return;
      month_run.emplace(other);
      // This runs on the show's own thread, so the lock is tried and not waited for: if the show
      // already holds E1, the attempt gets nothing and the show goes on. Either outcome is a case
      // to check, so the result is not looked at.
      db::try_lock_for_transaction(other, db::employee_pay_lock(1, QStringLiteral("E1")));
    });
    bool kept_out = false;
    try {
      QDate month(2024, 1, 1);
      show_openings(conn(), 1, QStringLiteral("E1"), types, month);
    } catch (const db::Error& e) {
      // PostgreSQL's code for a lock that could not be had in time; another error would not count
      // as being kept out.
      EXPECT_EQ(e.sqlstate(), QStringLiteral("55P03"));
      kept_out = true;
    }
    conn().set_fault_hook({});
    // Ends the other workstation's transaction and its lock with it, so that the next round finds
    // E1 free.
    month_run.reset();
    EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT count(*) FROM employee_leave_master")),
              (Rows{{QString::number(kept_out ? 0 : types.size())}}));
    kept_out_once = kept_out_once || kept_out;
    if (statements < taken_at)
      break;
  }
  // Had no round been refused, the counts would say nothing about a show broken off halfway.
  EXPECT_TRUE(kept_out_once) << "the show was never kept out";
}

TEST_F(Entitlements, EmployeesListedHaveARevisionAndServeAroundTheMonth)
{
  auto add = [&](const char* code, const char* name, QDate edoj, std::optional<QDate> edol, bool revision) {
    Employee e;
    e.company = 1;
    e.ecode = QString::fromLatin1(code);
    e.fname = QString::fromLatin1(name);
    e.edoj = edoj;
    e.edol = edol;
    insert_employee(conn(), e);
    if (revision)
      conn().exec(QStringLiteral("INSERT INTO employee_change (company, ecode, chgdate, wet) VALUES (1, $1, $2, '20781231')"),
                  {Value(e.ecode), Value(edoj)});
  };
  add("E1", "Bina", QDate(2020, 1, 1), std::nullopt, true);
  add("E2", "Anil", QDate(2024, 4, 1), std::nullopt, true);   // joins on the next month's first day
  add("E3", "Chetan", QDate(2024, 4, 2), std::nullopt, true); // too late
  add("E4", "Deepa", QDate(2020, 1, 1), QDate(2024, 3, 30), true); // leaves before the month's end
  // Serves throughout the month but has no employee_change row, and is left out for that alone.
  add("E5", "Esha", QDate(2020, 1, 1), std::nullopt, false);
  QStringList listed;
  for (const auto& [code, name] : entitlement_employees(conn(), 1, QDate(2024, 3, 15)))
    listed << code + u'=' + name;
  // The order is by name: Anil comes before Bina although E2 follows E1. Only fname is filled in,
  // and the two blanks after it belong to the listed name.
  EXPECT_EQ(listed, (QStringList{QStringLiteral("E2=Anil  "), QStringLiteral("E1=Bina  ")}));
}

} // namespace
