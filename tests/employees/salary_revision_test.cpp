/*
 * Checks the salary revisions of one employee: adding, editing, deleting, finding the one in force
 * on a day, and marking the months a raise touches. A revision runs from chgdate to wet, both days
 * included, and kOpenEndDate stands for one that has no end yet. Adding closes the open revision
 * on the day before the new one starts and copies the grade to the employee record, all or
 * nothing. A refusal comes back as an Outcome with a message, while a database error is thrown.
 */
#include "employees/salary_revision.h"

#include "employees/employee.h"
#include "employees/revision_entry.h"
#include "support/connected_context.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

class Revisions : public ::testing::Test {
protected:
  // Salary heads are columns of employee_change, so basic and hra are added before any revision is
  // saved. The employee joined on 1 January 2023 in category STAFF; the tests rely on both the
  // date and the category.
  Revisions()
  {
    conn().exec(QStringLiteral("ALTER TABLE employee_change ADD basic numeric, ADD hra numeric"));
    Employee e;
    e.company = 1;
    e.ecode = QStringLiteral("E1");
    e.fname = QStringLiteral("Anil");
    e.edoj = QDate(2023, 1, 1);
    e.ecategory = QStringLiteral("STAFF");
    insert_employee(conn(), e);
  }
  db::Connection& conn() { return c.ctx.CS_BRIMVALETTA; }

  // The code is in small letters while the tests read it back as E1, so each use also checks that
  // letter case does not matter.
  Outcome add(const QDate& from, double basic, const QString& grade, const QDate& to = kOpenEndDate)
  {
    SalaryRevision r;
    r.company = 1;
    r.ecode = QStringLiteral("e1");
    r.chgdate = from;
    r.wet = to;
    r.egrade = grade;
    r.amounts.insert(QStringLiteral("BASIC"), basic);
    return add_revision(conn(), r, {QDateTime(QDate(2024, 3, 15), QTime(10, 30)), QStringLiteral("SUPERVISOR"),
                                    QStringLiteral("TESTPC"), QStringLiteral("24.1.1")});
  }

  ConnectedContext c;
};

TEST_F(Revisions, ANewRevisionClosesTheCurrentOne)
{
  ASSERT_TRUE(add(QDate(2023, 1, 1), 10000, QStringLiteral("G1")).ok);
  ASSERT_EQ(revisions_of(conn(), 1, QStringLiteral("E1")).first().wet, kOpenEndDate);
  ASSERT_TRUE(add(QDate(2024, 4, 1), 12000, QStringLiteral("G2")).ok);
  const QList<SalaryRevision> all = revisions_of(conn(), 1, QStringLiteral("E1"));
  ASSERT_EQ(all.size(), 2);
  EXPECT_EQ(all[0].chgdate, QDate(2024, 4, 1));
  EXPECT_EQ(all[0].wet, kOpenEndDate);
  // The day before the new start: 1 April 2024 less one day is 31 March.
  EXPECT_EQ(all[1].wet, QDate(2024, 3, 31));
  EXPECT_DOUBLE_EQ(all[0].amount(QStringLiteral("basic")), 12000);
  // No HRA was given, so the list holds no value for it, while amount() gives 0 for the same head
  // and takes its name in either letter case.
  EXPECT_FALSE(all[0].amounts.value(QStringLiteral("hra")).has_value());
  EXPECT_DOUBLE_EQ(all[0].amount(QStringLiteral("HRA")), 0);
  EXPECT_EQ(load_employee(conn(), 1, QStringLiteral("E1"))->egrade, QStringLiteral("G2"));
  EXPECT_EQ(revision_head_columns(conn()), (QStringList{QStringLiteral("basic"), QStringLiteral("hra")}));
}

TEST_F(Revisions, ARevisionThatFailsHalfWayLeavesTheCurrentOneAsItWas)
{
  ASSERT_TRUE(add(QDate(2023, 1, 1), 10000, QStringLiteral("G1")).ok);
  // The new revision and the closed current one are written; the employee record is not.
  conn().set_fault_hook([](const QString& sql) {
    // Matches the start of the statement text exactly, letter case included; should that statement
    // be worded differently, the hook would stay silent and the expected throw would not come.
    if (sql.startsWith(QLatin1String("UPDATE employee_master")))
      throw db::Error(QStringLiteral("08006"), QStringLiteral("server closed the connection"));
  });
  EXPECT_THROW(add(QDate(2024, 4, 1), 12000, QStringLiteral("G2")), db::Error);
  conn().set_fault_hook({});
  const QList<SalaryRevision> all = revisions_of(conn(), 1, QStringLiteral("E1"));
  // Everything is undone together: a single revision, still open, and the old grade G1.
  ASSERT_EQ(all.size(), 1);
  EXPECT_EQ(all[0].wet, kOpenEndDate);
  EXPECT_EQ(load_employee(conn(), 1, QStringLiteral("E1"))->egrade, QStringLiteral("G1"));
}

TEST_F(Revisions, TheRevisionInForceOnADay)
{
  ASSERT_TRUE(add(QDate(2023, 1, 1), 10000, QStringLiteral("G1")).ok);
  // Closes the first revision on 31 March 2024 and itself ends on 31 December, which leaves days
  // with no revision both before and after.
  ASSERT_TRUE(add(QDate(2024, 4, 1), 12000, QStringLiteral("G2"), QDate(2024, 12, 31)).ok);
  struct Case {
    QDate day;
    std::optional<double> basic;
  } cases[] = {
    {QDate(2022, 12, 31), std::nullopt}, {QDate(2023, 1, 1), 10000}, {QDate(2024, 3, 31), 10000},
    {QDate(2024, 4, 1), 12000},          {QDate(2024, 12, 31), 12000}, {QDate(2025, 1, 1), std::nullopt},
  };
  // The first and the last day both count: 31 March 2024 still pays 10000, 1 April pays 12000, 31
  // December 2024 is the last day covered and 1 January 2025 finds none.
  for (const Case& k : cases) {
    const std::optional<SalaryRevision> r = revision_in_force(conn(), 1, QStringLiteral("E1"), k.day);
    EXPECT_EQ(r.has_value(), k.basic.has_value()) << k.day.toString(Qt::ISODate).toStdString();
    if (r && k.basic) {
      EXPECT_DOUBLE_EQ(r->amount(QStringLiteral("BASIC")), *k.basic);
    }
  }
  // Two revisions of the same day: the one saved last wins.
  conn().exec(QStringLiteral("INSERT INTO employee_change (company, ecode, chgdate, wet, basic) "
                             "VALUES (1, 'E1', '20240401', '20241231', 13000)"));
  // Both revisions start on 1 April 2024, so the date cannot decide between 12000 and the row
  // inserted later.
  EXPECT_DOUBLE_EQ(revision_in_force(conn(), 1, QStringLiteral("E1"), QDate(2024, 5, 1))->amount(QStringLiteral("basic")), 13000);
}

TEST_F(Revisions, ACodeStoredWithTrailingBlanksFindsItsRevisionsInTheListAndTheRoutinesAlike)
{
  // Written straight to the table to keep the small letter and the two trailing blanks in the
  // stored code; the lookups must ignore both.
  conn().exec(QStringLiteral("INSERT INTO employee_change (company, ecode, chgdate, wet, basic) "
                             "VALUES (1, 'e1  ', '20230101', '20781231', 10000)"));
  const QList<SalaryRevision> all = revisions_of(conn(), 1, QStringLiteral("E1"));
  ASSERT_EQ(all.size(), 1);
  EXPECT_EQ(conn().exec(revision_list_sql(), {Value(1), Value(QStringLiteral("E1"))}).rows(), 1);
  ASSERT_TRUE(revision_in_force(conn(), 1, QStringLiteral("E1"), QDate(2024, 1, 1)).has_value());
  EXPECT_DOUBLE_EQ(revision_in_force(conn(), 1, QStringLiteral("E1"), QDate(2024, 1, 1))->amount(QStringLiteral("basic")),
                   10000);
}

TEST_F(Revisions, RefusedRevisionsWriteNothing)
{
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* label;
    QDate from;
    QDate to;
    QString head;
    double amount;
    QString message;
  } cases[] = {
    {"before joining", QDate(2022, 12, 31), kOpenEndDate, QStringLiteral("BASIC"), 1,
     QStringLiteral("Effective date can not be before the date of joining")},
    {"ends before it starts", QDate(2024, 1, 1), QDate(2023, 12, 31), QStringLiteral("BASIC"), 1,
     QStringLiteral("Valid Upto can not be before Effective From")},
    {"unknown head", QDate(2024, 1, 1), kOpenEndDate, QStringLiteral("MTH; DROP TABLE x"), 1,
     QStringLiteral("MTH; DROP TABLE x is not a salary head")},
    {"not a number", QDate(2024, 1, 1), kOpenEndDate, QStringLiteral("BASIC"), std::numeric_limits<double>::quiet_NaN(),
     QStringLiteral("The amount of BASIC is not a number")},
    {"infinite", QDate(2024, 1, 1), kOpenEndDate, QStringLiteral("HRA"), inf, QStringLiteral("The amount of HRA is not a number")},
    {"minus infinite", QDate(2024, 1, 1), kOpenEndDate, QStringLiteral("HRA"), -inf,
     QStringLiteral("The amount of HRA is not a number")},
  };
  // Each case breaks one rule and keeps to the others, so the message shows which check refused
  // it.
  for (const Case& k : cases) {
    SalaryRevision r;
    r.company = 1;
    r.ecode = QStringLiteral("E1");
    r.chgdate = k.from;
    r.wet = k.to;
    // A head has to be one of the table's head columns, and an amount must be finite: NaN and both
    // infinities are refused.
    r.amounts.insert(k.head, k.amount);
    const Outcome o = add_revision(conn(), r, {});
    EXPECT_EQ(o.message, k.message) << k.label;
  }
  EXPECT_TRUE(revisions_of(conn(), 1, QStringLiteral("E1")).isEmpty());
}

TEST_F(Revisions, CategoryIsTheEmployeesAndHeadsLeftEmptyAreZero)
{
  conn().exec(QStringLiteral("ALTER TABLE employee_change ADD conv numeric"));
  SalaryRevision r;
  r.company = 1;
  r.ecode = QStringLiteral("E1");
  r.chgdate = QDate(2024, 4, 1);
  // Differs from the employee's STAFF on purpose: the category stored is the employee's, and this
  // one is ignored.
  r.ecategory = QStringLiteral("WORKER");
  r.amounts.insert(QStringLiteral("BASIC"), 12000);
  r.amounts.insert(QStringLiteral("HRA"), std::nullopt); // the window's box was left empty
  ASSERT_TRUE(add_revision(conn(), r, {QDateTime(QDate(2024, 3, 15), QTime(10, 30)), QStringLiteral("SUPERVISOR"),
                                       QStringLiteral("TESTPC"), QStringLiteral("24.1.1")})
                .ok);
  // The map tells two kinds of missing amount apart: a head present without a value is written as
  // 0, a head not in the map is not written.
  const db::Result row = conn().exec(
    QStringLiteral("SELECT ecategory, basic::text, hra::text, conv IS NULL, euser FROM employee_change"));
  ASSERT_EQ(row.rows(), 1);
  EXPECT_EQ(row.text(0, 0), QStringLiteral("STAFF"));
  EXPECT_EQ(row.text(0, 1), QStringLiteral("12000"));
  EXPECT_EQ(row.text(0, 2), QStringLiteral("0"));
  EXPECT_EQ(row.text(0, 3), QStringLiteral("t")); // a head the window does not write stays Null
  EXPECT_EQ(row.text(0, 4), QStringLiteral("SUPERVISOR"));
}

TEST_F(Revisions, ANewRevisionMustBeginAfterTheCurrentOne)
{
  ASSERT_TRUE(add(QDate(2024, 1, 1), 10000, QStringLiteral("G1")).ok);
  // The same day is refused as well as an earlier one: closing the current revision the day before
  // 1 January 2024 would end it on 31 December 2023, before it starts.
  for (const QDate& day : {QDate(2024, 1, 1), QDate(2023, 6, 1)})
    EXPECT_EQ(add(day, 11000, QStringLiteral("G2")).message,
              QStringLiteral("Effective From must be after 01-Jan-2024, the Effective From of the revision before it"));
  const QList<SalaryRevision> all = revisions_of(conn(), 1, QStringLiteral("E1"));
  ASSERT_EQ(all.size(), 1);
  EXPECT_EQ(all.first().wet, kOpenEndDate);
}

TEST_F(Revisions, OnlyTheCurrentRevisionIsEditedOrDeleted)
{
  ASSERT_TRUE(add(QDate(2023, 1, 1), 10000, QStringLiteral("G1")).ok);
  ASSERT_TRUE(add(QDate(2024, 4, 1), 12000, QStringLiteral("G2")).ok);
  // Newest first: all[0] is the current revision and all[1] the closed one.
  const QList<SalaryRevision> all = revisions_of(conn(), 1, QStringLiteral("E1"));
  const AuditStamp stamp{QDateTime(QDate(2024, 3, 15), QTime(11, 0)), QStringLiteral("CLERK"), QStringLiteral("PC2"),
                         QStringLiteral("24.1.1")};

  SalaryRevision history = all[1];
  history.amounts = {{QStringLiteral("basic"), 1.0}};
  EXPECT_EQ(edit_revision(conn(), history, stamp).message, QStringLiteral("Can not Edit History Record"));
  EXPECT_EQ(delete_revision(c.ctx, QStringLiteral("E1"), history.rowpos).message,
            QStringLiteral("Can not Delete History Record"));

  SalaryRevision current = all[0];
  current.chgdate = QDate(2024, 5, 1);
  current.egrade = QStringLiteral("G3");
  current.remarks = QStringLiteral("promotion's arrears");
  current.amounts = {{QStringLiteral("basic"), 12500.0}};
  // Editing may move the start, here from 1 April to 1 May, and carries the new grade to the
  // employee record as adding does.
  ASSERT_TRUE(edit_revision(conn(), current, stamp).ok);
  const QList<SalaryRevision> edited = revisions_of(conn(), 1, QStringLiteral("E1"));
  EXPECT_EQ(edited[0].chgdate, QDate(2024, 5, 1));
  EXPECT_DOUBLE_EQ(edited[0].amount(QStringLiteral("basic")), 12500);
  EXPECT_EQ(edited[0].remarks, QStringLiteral("promotion's arrears"));
  EXPECT_EQ(load_employee(conn(), 1, QStringLiteral("E1"))->egrade, QStringLiteral("G3"));
  // Moves the start back onto that of the closed revision, and the edit is refused.
  current.chgdate = QDate(2023, 1, 1);
  EXPECT_FALSE(edit_revision(conn(), current, stamp).ok);

  ASSERT_TRUE(delete_revision(c.ctx, QStringLiteral("e1"), current.rowpos).ok);
  const QList<SalaryRevision> left = revisions_of(conn(), 1, QStringLiteral("E1"));
  ASSERT_EQ(left.size(), 1);
  EXPECT_EQ(left[0].wet, QDate(2024, 3, 31)); // the revision before keeps the end the deleted one gave it
  const db::Result log = conn().exec(QStringLiteral("SELECT doc_form, doc_series FROM work_log"));
  ASSERT_EQ(log.rows(), 1);
  EXPECT_EQ(log.text(0, 0), QStringLiteral("FRM_EMPLOYEE_CHANGE"));
  EXPECT_EQ(log.text(0, 1), QStringLiteral("E1-DEL CLK"));
}

// E1 is paid at 10000 from 2023; March and April 2024 are computed, May computed and marked paid
// on the "not paid" day, June paid; company 2 has an E1 of its own. A raise from 1 April, as the
// window saves it, marks April and May of company 1 for computing: the months it pays. March, which
// the closing of the revision before leaves as it was, the paid June and the other company's May
// stay as they were. The window names the paid months in the revision's dates and those marked.
TEST_F(Revisions, ARaiseMarksTheUnpaidMonthsItPaysOfThisCompany)
{
  ASSERT_TRUE(add(QDate(2023, 1, 1), 10000, QStringLiteral("G1")).ok);
  conn().exec(QStringLiteral(
    "INSERT INTO employee_salary (company, ecode, mth, salarytype, calculated, spaid) VALUES "
    "(1, 'E1', '20240401', 'A', 1, NULL), (1, 'E1', '20240501', 'A', 1, '19000101'), "
    "(1, 'E1', '20240601', 'A', 1, '20240705'), (2, 'E1', '20240501', 'A', 1, NULL), (1, 'E1', '20240301', 'A', 1, NULL)"));
  // Taken before the raise, so that months_marked can later pick from it those the raise has set
  // back. June is not in it, being paid.
  const QList<QDate> computed = computed_months(conn(), 1, QStringLiteral("e1"));
  EXPECT_EQ(computed, (QList<QDate>{QDate(2024, 3, 1), QDate(2024, 4, 1), QDate(2024, 5, 1)}));
  // Splits the months from 1 April on by whether they are paid: March is too early for either
  // list, and company 2's May is not counted.
  const RevisedMonths months = revised_months(conn(), 1, QStringLiteral("e1"), QDate(2024, 4, 1), kOpenEndDate);
  EXPECT_EQ(months.unpaid, (QList<QDate>{QDate(2024, 4, 1), QDate(2024, 5, 1)}));
  EXPECT_EQ(months.paid, QList<QDate>{QDate(2024, 6, 1)});
  EXPECT_EQ(paid_months_note(months.paid),
            QStringLiteral("Salary already paid for \rJun-2024\rThe difference for these months is paid through "
                           "Arrear Payable"));

  ASSERT_TRUE(add(QDate(2024, 4, 1), 12000, QStringLiteral("G1")).ok);
  const QList<QDate> marked = months_marked(conn(), 1, QStringLiteral("E1"), computed);
  EXPECT_EQ(marked, (QList<QDate>{QDate(2024, 4, 1), QDate(2024, 5, 1)}));
  EXPECT_EQ(marked_months_note(marked),
            QStringLiteral("Salary already processed for \rApr-2024\rMay-2024\rMarked for Recalculation: the Salary "
                           "Slip run computes these months again"));
  const db::Result r = conn().exec(
    QStringLiteral("SELECT string_agg(company || ':' || to_char(mth, 'MM') || ':' || calculated, ',' "
                   "ORDER BY company, mth) FROM employee_salary"));
  // Each part is company:month:calculated, so 1:04:0 says that April of company 1 is to be
  // computed again and 1:06:1 that the paid June keeps its result.
  EXPECT_EQ(r.text(0, 0), QStringLiteral("1:03:1,1:04:0,1:05:0,1:06:1,2:05:1"));
}

} // namespace
