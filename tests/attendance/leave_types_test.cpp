/*
 * Checks that the leave types and the columns of the salary table stay in step: saving a type adds
 * a column named after its code in lower case, and deleting the last type with that code drops it
 * again. Types belong to a company, but the column is shared by all companies. The tests save and
 * delete through the program's functions, change tables directly to set up awkward states, and
 * compare layout() before and after to show that a refusal changed nothing.
 */
#include "attendance/leave_types.h"

#include "db/catalog.h"
#include "employees/open_end.h"
#include "payroll/salary_columns.h"
#include "support/connected_context.h"

#include <gtest/gtest.h>

namespace {

class LeaveTypes : public ::testing::Test {
protected:
  db::Connection& conn() { return c.ctx.CS_BRIMVALETTA; }

  static LeaveDefinition type(const QString& code, const QString& description, int seq = 1)
  {
    LeaveDefinition d;
    d.wef = QDate(2024, 1, 1);
    d.wet = kOpenEndDate;
    d.seq = seq;
    d.lcode = code;
    d.description = description;
    return d;
  }

  // Gives back the struct as the save left it, with the code in capitals and the rowpos that a
  // later edit or deletion needs. The last argument is the sequence number held before the edit;
  // here it equals the new one, so no swap is asked for.
  LeaveDefinition save(LeaveDefinition d)
  {
    const Outcome o = save_leave_type(c.ctx, d, d.seq);
    EXPECT_TRUE(o.ok) << o.message.toStdString();
    return d;
  }

  // One string of the salary table's columns and of each type's company, code and sequence number,
  // so a single comparison covers both sides.
  QString layout()
  {
    const db::Result rows = conn().exec(
      QStringLiteral("SELECT string_agg(company || ':' || lcode || ':' || seq, ',' ORDER BY rowpos) FROM pay_leave_master"));
    return db::catalog::column_names(conn(), kSalaryTable).join(u',') + u'|' + rows.text(0, 0);
  }

  ConnectedContext c;
};

TEST_F(LeaveTypes, SavingAddsTheColumnOnceAndAgainWhenMissing)
{
  LeaveDefinition cl = save(type(QStringLiteral("cl"), QStringLiteral("Casual Leave")));
  EXPECT_EQ(cl.lcode, QStringLiteral("CL"));
  EXPECT_EQ(db::catalog::column_names(conn(), kSalaryTable).last(), QStringLiteral("cl"));
  const int count = static_cast<int>(db::catalog::column_names(conn(), kSalaryTable).size());
  cl.description = QStringLiteral("Casual");
  save(cl);
  EXPECT_EQ(db::catalog::column_names(conn(), kSalaryTable).size(), count);
  // The column is taken away behind the program's back; saving the existing type again has to
  // restore it.
  conn().exec(QStringLiteral("ALTER TABLE employee_salary DROP COLUMN cl"));
  save(cl);
  EXPECT_TRUE(db::catalog::has_column(conn(), kSalaryTable, QStringLiteral("cl")));
  // The only type has number 1, so the next free one is 2.
  EXPECT_EQ(next_leave_sequence(conn()), 2);
}

TEST_F(LeaveTypes, RefusedCodesChangeNothing)
{
  save(type(QStringLiteral("CL"), QStringLiteral("Casual Leave")));
  // These two columns make BASIC a code that collides with a salary column, although no leave type
  // uses it.
  conn().exec(QStringLiteral("ALTER TABLE employee_salary ADD basic numeric, ADD obasic numeric"));
  struct Case {
    QString code;
    QString description;
    QString message;
  } cases[] = {
    {QString(), QStringLiteral("X"), QStringLiteral("Abriviation can not be blank")},
    {QStringLiteral("E'L"), QStringLiteral("X"), QStringLiteral("Abriviation may hold only letters, digits and \"_\", beginning with a letter")},
    {QStringLiteral("E;L"), QStringLiteral("X"), QStringLiteral("Abriviation may hold only letters, digits and \"_\", beginning with a letter")},
    {QStringLiteral("ORDER"), QStringLiteral("X"), QStringLiteral("Reserved words can not be used")},
    {QString(64, u'L'), QStringLiteral("X"), QStringLiteral("Abriviation can not be longer than 5 characters")},
    {QStringLiteral("CL"), QStringLiteral("Other"), QStringLiteral("Leave Already Defined")},
    {QStringLiteral("EL"), QStringLiteral("casual leave"), QStringLiteral("Leave Already Defined")},
    {QStringLiteral("EL"), QString(), QStringLiteral("Leave Description can not be blank")},
    {QStringLiteral("MTH"), QStringLiteral("X"), QStringLiteral("Abriviation MTH can not be used: it is already a column of the salary tables")},
    {QStringLiteral("BASIC"), QStringLiteral("X"), QStringLiteral("Abriviation BASIC can not be used: it is already a column of the salary tables")},
  };
  // The descriptions "Casual Leave" and "casual leave" count as the same, so a new code does not
  // get round the duplicate check.
  for (const Case& k : cases) {
    const QString before = layout();
    LeaveDefinition d = type(k.code, k.description, 5);
    const Outcome o = save_leave_type(c.ctx, d, 5);
    EXPECT_EQ(o.message, k.message) << k.code.toStdString();
    EXPECT_EQ(layout(), before) << k.code.toStdString();
  }
}

TEST_F(LeaveTypes, TheSameCodeInAnotherCompanySharesTheColumn)
{
  const LeaveDefinition first = save(type(QStringLiteral("CL"), QStringLiteral("Casual Leave")));
  // The company is taken from the context, so changing this number is enough to save and delete
  // for another one.
  c.ctx.mCOMPANY_NUMBER = 2;
  const LeaveDefinition second = save(type(QStringLiteral("CL"), QStringLiteral("Casual Leave")));
  EXPECT_EQ(db::catalog::column_names(conn(), kSalaryTable).count(QStringLiteral("cl")), 1);

  // Deleting one company's type keeps the column the other still uses.
  ASSERT_TRUE(delete_leave_type(c.ctx, second.rowpos).ok);
  EXPECT_TRUE(db::catalog::has_column(conn(), kSalaryTable, QStringLiteral("cl")));
  c.ctx.mCOMPANY_NUMBER = 1;
  ASSERT_TRUE(delete_leave_type(c.ctx, first.rowpos).ok);
  EXPECT_FALSE(db::catalog::has_column(conn(), kSalaryTable, QStringLiteral("cl")));
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT count(*) FROM pay_leave_master")).value(0, 0).toInt(), 0);
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT doc_series FROM work_log ORDER BY rowpos LIMIT 1")).text(0, 0),
            QStringLiteral("CL-DEL CLK"));
}

TEST_F(LeaveTypes, DeletingNeedsAnUnusedColumnAndNoSystemMark)
{
  const LeaveDefinition el = save(type(QStringLiteral("EL"), QStringLiteral("Earned")));
  // A figure of 3.5 in the column is what makes the type count as used.
  conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, el) VALUES (1, 'E1', '20240301', 3.5)"));
  QString before = layout();
  Outcome o = delete_leave_type(c.ctx, el.rowpos);
  EXPECT_EQ(o.message, QStringLiteral("This Leave Availed by Employee. Can not Delete"));
  EXPECT_EQ(layout(), before);

  // The figure is still there, so getting the system message now shows that the mark is tested
  // before the use.
  conn().exec(QStringLiteral("UPDATE pay_leave_master SET system_defined = 1"));
  o = delete_leave_type(c.ctx, el.rowpos);
  EXPECT_EQ(o.message, QStringLiteral("This is a System Defined Parameter, Hence it Cannnot be Deleted"));
  LeaveDefinition edited = el;
  o = save_leave_type(c.ctx, edited, el.seq);
  EXPECT_EQ(o.message, QStringLiteral("This is a System Defined Parameter, Hence it Cannnot be altered"));

  // Without its column the row goes at once.
  conn().exec(QStringLiteral("UPDATE pay_leave_master SET system_defined = 0"));
  // Dropping the column takes the 3.5 with it, so nothing is left that could block the deletion.
  conn().exec(QStringLiteral("ALTER TABLE employee_salary DROP COLUMN el"));
  EXPECT_TRUE(delete_leave_type(c.ctx, el.rowpos).ok);
}

TEST_F(LeaveTypes, ASequenceNumberTakenFromAnotherTypeIsSwapped)
{
  save(type(QStringLiteral("CL"), QStringLiteral("Casual"), 2));
  LeaveDefinition sl = save(type(QStringLiteral("SL"), QStringLiteral("Sick"), 5));
  sl.seq = 2;
  // The 5 is SL's old number. CL holds the wanted 2, so the two trade places and CL gets 5.
  ASSERT_TRUE(save_leave_type(c.ctx, sl, 5).ok);
  QStringList order;
  for (const LeaveDefinition& d : company_leave_types(conn(), 1))
    order << QStringLiteral("%1:%2").arg(d.lcode).arg(d.seq);
  EXPECT_EQ(order, (QStringList{QStringLiteral("SL:2"), QStringLiteral("CL:5")}));
  sl.seq = 9;
  // Nobody holds 9, so SL just moves there and CL keeps its 5.
  ASSERT_TRUE(save_leave_type(c.ctx, sl, 2).ok);
  order.clear();
  for (const LeaveDefinition& d : company_leave_types(conn(), 1))
    order << QStringLiteral("%1:%2").arg(d.lcode).arg(d.seq);
  EXPECT_EQ(order, (QStringList{QStringLiteral("CL:5"), QStringLiteral("SL:9")}));
}

TEST_F(LeaveTypes, UntickingStatutoryClearsAccumulateAndTheCodeNeverChanges)
{
  LeaveDefinition el = type(QStringLiteral("EL"), QStringLiteral("Earned"));
  // Accumulate without statutory is not a combination that is stored: the save turns accumulate
  // off.
  el.accumulate = true;
  el.statutory = false;
  el = save(el);
  EXPECT_FALSE(company_leave_types(conn(), 1).first().accumulate);
  // The days per year are left as a new definition has them, which for a statutory type is
  // reported as lacking.
  EXPECT_TRUE(lacks_days_per_year([] {
    LeaveDefinition d;
    d.statutory = true;
    return d;
  }()));
  // The struct still carries the rowpos of the saved EL, so this is taken as a change of its code
  // and not as a new type.
  el.lcode = QStringLiteral("PL");
  EXPECT_EQ(save_leave_type(c.ctx, el, el.seq).message, QStringLiteral("The Abriviation of a saved Leave can not be changed"));
}

} // namespace

namespace {

TEST_F(LeaveTypes, AreNotChangedWhileASalaryMonthIsWorkedOn)
{
  const LeaveDefinition el = save(type(QStringLiteral("EL"), QStringLiteral("Earned Leave")));
  const QString before = layout();
  {
    // Another workstation is preparing a month.
    db::Connection other = c.database.connect();
    // Declared after the connection it locks through, so at the end of the block it goes first,
    // while that connection still exists.
    const SalaryLayoutLock month_run(other);
    LeaveDefinition cl = type(QStringLiteral("CL"), QStringLiteral("Casual Leave"), 2);
    // This same thread holds the lock, so both calls must refuse at once; waiting for it would
    // hang the test.
    EXPECT_EQ(save_leave_type(c.ctx, cl, cl.seq).message, kLayoutInUse);
    EXPECT_EQ(delete_leave_type(c.ctx, el.rowpos).message, kLayoutInUse);
    EXPECT_EQ(layout(), before);
  }
  // With the block left and the lock gone, the deletion refused above goes through.
  EXPECT_TRUE(delete_leave_type(c.ctx, el.rowpos).ok);
}

} // namespace
