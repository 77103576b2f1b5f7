// The mark that a month must be computed again is set by the database: whatever writes a month's
// input, here plain SQL with no routine of the program, marks the unpaid regular rows of the
// employee's months it touches, and nothing else.
#include "schema_fixture.h"

#include "db/catalog.h"
#include "support/result_rows.h"

namespace {

// E1 has computed months March, April (paid on the "not paid" day), May (paid) and June 2024, and
// a salary arrear paid with April; E2 a computed April. Both joined in 2020 with one revision.
class SalaryMonthMarks : public ::testing::Test {
protected:
  void SetUp() override
  {
    conn = db.connect();
    conn.exec_script(QStringLiteral(
      "ALTER TABLE employee_change ADD basic numeric;"
      "INSERT INTO employee_master (company, ecode, fname, lname, edoj, pfpcnt, edepartment) VALUES "
      "(1, 'E1', 'Asha', 'Rao', '20200101', 12, 'WORKS'), (1, 'E2', 'Ravi', 'Das', '20200101', 12, 'WORKS');"
      "INSERT INTO employee_change (company, ecode, chgdate, wet, basic, remarks) VALUES "
      "(1, 'E1', '20200101', '20781231', 30000, 'joining'), (1, 'E2', '20200101', '20781231', 30000, 'joining');"
      "INSERT INTO employee_leave (company, ecode, mth, lcode, half) VALUES "
      "(1, 'E1', '20240305', 'WRK', 0), (1, 'E1', '20240415', 'WRK', 0), (1, 'E2', '20240415', 'WRK', 0);"
      "INSERT INTO employee_salary (company, ecode, mth, salarytype, calculated, spaid) VALUES "
      "(1, 'E1', '20240301', 'A', 1, NULL), (1, 'E1', '20240401', 'A', 1, '19000101'), "
      "(1, 'E1', '20240501', 'A', 1, '20240605'), (1, 'E1', '20240601', 'A', 1, NULL), "
      "(1, 'E1', '20240401', 'S', 1, NULL), (1, 'E2', '20240401', 'A', 1, NULL)"));
  }

  // The months marked for computing, "E1:04" for E1's regular April ("E1:04S" for its arrear).
  QString marked()
  {
    return conn
      .exec(QStringLiteral("SELECT COALESCE(string_agg(ecode || ':' || to_char(mth, 'MM') || "
                           "COALESCE(NULLIF(salarytype, 'A'), ''), ' ' ORDER BY ecode, mth, salarytype), '') "
                           "FROM employee_salary WHERE calculated = 0"))
      .text(0, 0);
  }

  TestDatabase db;
  db::Connection conn;
};

TEST_F(SalaryMonthMarks, EveryInputWrittenByPlainSqlMarksTheUnpaidMonthsItTouches)
{
  const struct {
    const char* label;
    const char* write;
    const char* marked;
  } cases[] = {
    // Day rows: the month of each day, however many a statement writes.
    {"a day marked",
     "INSERT INTO employee_leave (company, ecode, mth, lcode, half) VALUES (1, 'E1', '20240410', 'LOP', 0)", "E1:04"},
    {"days of two months marked at once",
     "INSERT INTO employee_leave (company, ecode, mth, lcode, half) VALUES (1, 'E1', '20240311', 'CL', 0), "
     "(1, 'E1', '20240312', 'CL', 0), (1, 'E1', '20240603', 'CL', 0)",
     "E1:03 E1:06"},
    {"a day's mark changed", "UPDATE employee_leave SET lcode = 'CL' WHERE ecode = 'E1' AND mth = '20240415'", "E1:04"},
    {"a day removed", "DELETE FROM employee_leave WHERE ecode = 'E1' AND mth = '20240305'", "E1:03"},
    {"a day of the paid month marked",
     "INSERT INTO employee_leave (company, ecode, mth, lcode, half) VALUES (1, 'E1', '20240510', 'LOP', 0)", ""},
    // Revisions: the months a revision pays; of one whose end alone moved, those between its ends.
    {"a raise from 16 April",
     "INSERT INTO employee_change (company, ecode, chgdate, wet, basic) VALUES "
     "(1, 'E1', '20240416', '20781231', 36000)",
     "E1:04 E1:06"},
    {"a revision's amount changed",
     "UPDATE employee_change SET basic = 32000 WHERE ecode = 'E1' AND chgdate = '20200101'", "E1:03 E1:04 E1:06"},
    {"a revision's end moved to 31 May",
     "UPDATE employee_change SET wet = '20240531' WHERE ecode = 'E1' AND "
     "chgdate = '20240416'",
     "E1:06"},
    {"a revision's remark changed", "UPDATE employee_change SET remarks = 'promotion' WHERE ecode = 'E1'", ""},
    {"a revision removed", "DELETE FROM employee_change WHERE ecode = 'E1' AND chgdate = '20240416'", "E1:04"},
    // The employee record: the days a joining or leaving date moves; any month for a pay setting.
    {"a leaving date of 20 April", "UPDATE employee_master SET edol = '20240420' WHERE ecode = 'E1'", "E1:04 E1:06"},
    {"the leaving date moved to the 25th", "UPDATE employee_master SET edol = '20240425' WHERE ecode = 'E1'", "E1:04"},
    {"the joining date moved to 10 March", "UPDATE employee_master SET edoj = '20240310' WHERE ecode = 'E1'", "E1:03"},
    {"the provident fund rate changed", "UPDATE employee_master SET pfpcnt = 10 WHERE ecode = 'E1'", "E1:03 E1:04 E1:06"},
    {"the department changed", "UPDATE employee_master SET edepartment = 'STORES' WHERE ecode = 'E1'", ""},
    // The figures keyed in Monthly Data: the row itself.
    {"figures keyed",
     "UPDATE employee_salary SET keyed_amounts = '{\"advance\": 500}' WHERE ecode = 'E1' AND "
     "mth = '20240401' AND salarytype = 'A'",
     "E1:04"},
    {"figures keyed into the paid month",
     "UPDATE employee_salary SET keyed_amounts = '{\"advance\": 500}' "
     "WHERE ecode = 'E1' AND mth = '20240501'",
     ""},
    // Loans: an approved loan's months from its first instalment's on; a receipt those of its loan.
    {"a loan approved from April",
     "INSERT INTO employee_loan (company, ecode, loan_number, loan_field, status, start_date, loan_sanctioned, "
     "total_loan_amount, recovery_months) VALUES (1, 'E1', '7', 'LOAN', 'Approved', '20240401', 12000, 12000, 10)",
     "E1:04 E1:06"},
    {"the loan's instalments changed", "UPDATE employee_loan SET recovery_months = 12 WHERE loan_number = '7'",
     "E1:04 E1:06"},
    {"the loan's recovered amount kept", "UPDATE employee_loan SET recovered_amount = 1200 WHERE loan_number = '7'", ""},
    {"a loan requested",
     "INSERT INTO employee_loan (company, ecode, loan_number, loan_field, status) VALUES "
     "(1, 'E1', '', 'LOAN', 'Pending')",
     ""},
    {"a receipt of the loan",
     "INSERT INTO employee_loan_cash (company, ecode, loan_number, rec_no, rec_date, type, "
     "rec_amount) VALUES (1, 'E1', '7', 1, '20240520', 'Receipt', 500)",
     "E1:04 E1:06"},
    {"the loan paid out",
     "INSERT INTO employee_loan_cash (company, ecode, loan_number, rec_no, rec_date, type, "
     "rec_amount) VALUES (1, 'E1', '7', 1, '20240402', 'Payment', 12000)",
     ""},
    // Leave openings: the months from the opening's on; the month's accrual is none.
    {"a leave opening at the end of March",
     "INSERT INTO employee_leave_master (company, ecode, mth, lcode, edays, "
     "opval) VALUES (1, 'E1', '20240331', 'EL', 12, 1)",
     "E1:03 E1:04 E1:06"},
    {"a month's leave accrued",
     "INSERT INTO employee_leave_master (company, ecode, mth, lcode, edays, opval) "
     "VALUES (1, 'E1', '20240430', 'EL', 1.5, 0)",
     ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    conn.exec(QStringLiteral("UPDATE employee_salary SET calculated = 1"));
    db::Transaction tx(conn);
    conn.exec(QString::fromLatin1(k.write));
    EXPECT_EQ(marked(), QString::fromLatin1(k.marked)) << "in the writer's own transaction";
    tx.commit();
  }
}

// A company database made before the program marked months gets the marks from its upgrade, once.
TEST_F(BaseTablesBeforeUpgrade, AnUpgradedDatabaseMarksTheMonthsAnInputTouches)
{
  for (int run = 0; run < 2; ++run) {
    const schema::UpgradeReport report = upgrade();
    for (const schema::UpgradeFailure& f : report.failures)
      ADD_FAILURE() << f.step << " " << f.what.toStdString() << ": " << f.message.toStdString();
  }
  conn.exec_script(QStringLiteral(
    "INSERT INTO employee_salary (company, ecode, mth, salarytype, calculated) VALUES (1, 'E1', '20240401', 'A', 1);"
    "INSERT INTO employee_leave (company, ecode, mth, lcode, half) VALUES (1, 'E1', '20240410', 'LOP', 0)"));
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT calculated FROM employee_salary")), (Rows{{"0"}}));
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT count(*) FROM pg_trigger WHERE tgname = 'day_rows_added'")),
            (Rows{{"1"}}));
}

} // namespace
