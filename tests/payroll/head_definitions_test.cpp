/*
 * Checks that defining, changing and deleting a salary head keeps its row in pay_salary_structure
 * in step with the columns that hold its amounts in the salary and revision tables. Heads are
 * built and saved through the shared fixture, and the rowpos that comes back identifies the head
 * in later changes and deletions. Refusals are checked by taking layout() before the attempt and
 * comparing it afterwards, so a half-made change would show. Other tests cover the statements
 * sent, the wait for table locks, the sequence numbers and the net pay view, which all depend on
 * those columns.
 */
#include "payroll/head_definitions.h"

#include "head_fixture.h"
#include "payroll/salary_row.h"

namespace {

using HeadDefinitions = HeadFixture;

// PostgreSQL puts an added column at the end of its table, so the last columns, in order, are the
// ones a new head brought.
QStringList tail(const QStringList& columns, int count)
{
  return columns.mid(columns.size() - count);
}

// One head goes through its whole life here, and each stage builds on the rows the one before it
// left.
TEST_F(HeadDefinitions, AddRenameAndDeleteKeepColumnsAndRowInStep)
{
  // The name is given in lower case and saved in capitals, while the columns made from it are in
  // lower case.
  SalaryHead hra = define(head(QStringLiteral("hra"), QStringLiteral("B")));
  EXPECT_EQ(hra.description, QStringLiteral("HRA"));
  EXPECT_EQ(hra.code, 1);
  // In the salary table the head gets two columns, its amount and the full-month amount with an
  // "o" in front. The revision table ends with the amount column alone.
  EXPECT_EQ(tail(db::catalog::column_names(conn(), kSalaryTable), 2), (QStringList{QStringLiteral("hra"), QStringLiteral("ohra")}));
  EXPECT_EQ(tail(db::catalog::column_names(conn(), kRevisionTable), 1), QStringList{QStringLiteral("hra")});
  EXPECT_EQ(data_type(kSalaryTable, QStringLiteral("ohra")), QStringLiteral("numeric"));
  // The position is kept to show that a rename leaves the column where it was. Dropping and adding
  // it again would move it to the end and lose the amounts in it.
  const qsizetype position = db::catalog::column_names(conn(), kSalaryTable).indexOf(QStringLiteral("hra"));

  // Amounts, a slab and a loan that name the head.
  conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, hra, ohra) VALUES (1, 'E1', '20240301', 1500.25, 2000)"));
  conn().exec(QStringLiteral("INSERT INTO pay_salary_slab (company, salary_head, wef, wet, salary_from, salary_to) "
                             "VALUES (1, 'HRA', '20240101', '20781231', 0, 9999999)"));
  conn().exec(QStringLiteral("INSERT INTO employee_loan (company, ecode, loan_number, loan_field) VALUES (1, 'E1', 1, 'HRA')"));

  // The rowpos inside hra still points to the saved row, so a changed description is taken as a
  // rename and not as a new head.
  hra.description = QStringLiteral("HOUSE_RENT");
  hra.col_name = QStringLiteral("HOUSE RENT");
  const Outcome renamed = change_head(c.ctx, hra);
  ASSERT_TRUE(renamed.ok) << renamed.message.toStdString();
  const QStringList after = db::catalog::column_names(conn(), kSalaryTable);
  EXPECT_EQ(after.indexOf(QStringLiteral("house_rent")), position);
  EXPECT_EQ(after.indexOf(QStringLiteral("ohouse_rent")), position + 1);
  EXPECT_FALSE(after.contains(QStringLiteral("hra")));
  EXPECT_TRUE(db::catalog::has_column(conn(), kRevisionTable, QStringLiteral("house_rent")));
  const std::optional<SalaryRow> row = load_salary_row(conn(), 1, QStringLiteral("E1"), QDate(2024, 3, 1));
  ASSERT_TRUE(row);
  EXPECT_DOUBLE_EQ(row->amount(QStringLiteral("HOUSE_RENT")), 1500.25);
  // Slabs and loans refer to a head by its name, so a rename has to rewrite them too, or they
  // would point to a head that no longer exists.
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT salary_head FROM pay_salary_slab")).text(0, 0), QStringLiteral("HOUSE_RENT"));
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT loan_field FROM employee_loan")).text(0, 0), QStringLiteral("HOUSE_RENT"));
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT description FROM pay_salary_structure")).text(0, 0),
            QStringLiteral("HOUSE_RENT"));

  // In use: refused, nothing changes.
  const QString before = layout();
  const Outcome in_use = delete_head(c.ctx, hra.rowpos);
  EXPECT_FALSE(in_use.ok);
  EXPECT_EQ(in_use.message, QStringLiteral("Salary Head in use. Cannot Delete"));
  EXPECT_EQ(layout(), before);

  // Amounts that cancel out count as unused; the loan is settled.
  conn().exec(QStringLiteral("DELETE FROM employee_loan"));
  // The two rows now add up to nothing: 1500.25 - 1500.25 = 0 and 2000 - 2000 = 0. The slab naming
  // the head is still there and does not stop the deletion.
  conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, house_rent, ohouse_rent) "
                             "VALUES (1, 'E1', '20240401', -1500.25, -2000)"));
  const Outcome deleted = delete_head(c.ctx, hra.rowpos);
  ASSERT_TRUE(deleted.ok) << deleted.message.toStdString();
  EXPECT_FALSE(db::catalog::has_column(conn(), kSalaryTable, QStringLiteral("house_rent")));
  EXPECT_FALSE(db::catalog::has_column(conn(), kSalaryTable, QStringLiteral("ohouse_rent")));
  EXPECT_FALSE(db::catalog::has_column(conn(), kRevisionTable, QStringLiteral("house_rent")));
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT count(*) FROM pay_salary_structure")).value(0, 0).toInt(), 0);
  // The first row logged is the drop of both salary columns, written in one statement. The check
  // on the number of rows comes first because the lines after it read row 0.
  const db::Result audit = conn().exec(QStringLiteral("SELECT doc_form, action_log FROM work_log ORDER BY rowpos"));
  ASSERT_GE(audit.rows(), 2);
  EXPECT_EQ(audit.text(0, 0), QStringLiteral("FRM_SALARY_STRUCTURE"));
  EXPECT_TRUE(audit.text(0, 1).contains(QStringLiteral("DROP COLUMN HOUSE_RENT, DROP COLUMN OHOUSE_RENT")));
}

// The amount column is numeric in these four cases, and the type and nature of the head decide the
// full-month column. A plain deduction and an employer's share get none, while overtime and a loan
// get a text column of 20 characters in place of the numeric one an ordinary allowance has.
TEST_F(HeadDefinitions, FullMonthColumnFollowsTypeAndNature)
{
  define(head(QStringLiteral("PF"), QStringLiteral("D")));
  define(head(QStringLiteral("OT"), QStringLiteral("B"), QStringLiteral("Over Time")));
  define(head(QStringLiteral("EMPLOYER_PF"), QStringLiteral("X"), QStringLiteral("Employer")));
  define(head(QStringLiteral("LOAN"), QStringLiteral("D"), QStringLiteral("Loan")));
  struct Case {
    const char* column;
    const char* type;
  } cases[] = {
    {"pf", "numeric"},          {"opf", "<none>"},          {"ot", "numeric"},
    {"oot", "character varying(20)"}, {"employer_pf", "numeric"}, {"oemployer_pf", "<none>"},
    {"loan", "numeric"},        {"oloan", "character varying(20)"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(data_type(kSalaryTable, QString::fromLatin1(k.column)), QString::fromLatin1(k.type)) << k.column;
  // A deduction's text full-month column goes with it.
  const db::Result loan = conn().exec(QStringLiteral("SELECT rowpos FROM pay_salary_structure WHERE description = 'LOAN'"));
  ASSERT_TRUE(delete_head(c.ctx, static_cast<int>(loan.value(0, 0).toInt())).ok);
  EXPECT_FALSE(db::catalog::has_column(conn(), kSalaryTable, QStringLiteral("oloan")));
}

// Each name is tried against the same tables, and the layout is compared after every attempt, so a
// refusal that had already added a column would be caught at the name that caused it.
TEST_F(HeadDefinitions, RefusedNamesChangeNothing)
{
  define(head(QStringLiteral("BASIC"), QStringLiteral("A")));
  conn().exec(QStringLiteral("ALTER TABLE employee_salary ADD cl numeric")); // a leave code's column
  // Blanks alone count as an empty name, and reserved words are found in either letter case. LECT
  // is refused as reserved although it is just a piece of a longer word. ASIC is free itself, but
  // its full-month column would be OASIC, which is taken.
  struct Case {
    QString name;
    QString message;
  } cases[] = {
    {QString(), QStringLiteral("Salary Head can not be blank")},
    {QStringLiteral("   "), QStringLiteral("Salary Head can not be blank")},
    {QStringLiteral("HR'A"), QStringLiteral("Salary Head may hold only letters, digits and \"_\", beginning with a letter")},
    {QStringLiteral("HRA;DROP"), QStringLiteral("Salary Head may hold only letters, digits and \"_\", beginning with a letter")},
    {QStringLiteral("1HRA"), QStringLiteral("Salary Head may hold only letters, digits and \"_\", beginning with a letter")},
    {QStringLiteral("ORDER"), QStringLiteral("Reserved words can not be used")},
    {QStringLiteral("order"), QStringLiteral("Reserved words can not be used")},
    {QStringLiteral("ON"), QStringLiteral("Reserved words can not be used")},
    {QStringLiteral("LECT"), QStringLiteral("Reserved words can not be used")},
    {QString(64, u'A'), QStringLiteral("Salary Head can not be longer than 20 characters")},
    {QStringLiteral("BASIC"), QStringLiteral("Salary Head already exists")},
    {QStringLiteral("MTH"), QStringLiteral("Salary Head MTH can not be used: MTH is already a column of the salary tables")},
    {QStringLiteral("CL"), QStringLiteral("Salary Head CL can not be used: CL is already a column of the salary tables")},
    {QStringLiteral("ASIC"), QStringLiteral("Salary Head ASIC can not be used: OASIC is already a column of the salary tables")},
  };
  // The column is added before the layout is recorded, so it belongs to the state each refusal
  // must leave unchanged.
  conn().exec(QStringLiteral("ALTER TABLE employee_salary ADD oasic numeric"));
  const QString before = layout();
  for (const Case& k : cases) {
    SalaryHead h = head(k.name, QStringLiteral("B"));
    // This print name belongs to no saved head, so a refusal comes from the name being tested.
    h.col_name = QStringLiteral("SOME PRINT NAME");
    const Outcome o = define_head(c.ctx, h);
    EXPECT_FALSE(o.ok) << k.name.toStdString();
    EXPECT_EQ(o.message, k.message) << k.name.toStdString();
    EXPECT_EQ(layout(), before) << k.name.toStdString();
  }
  // A name that merely contains a reserved word, here UNION, is accepted.
  SalaryHead accepted = head(QStringLiteral("UNIONS"), QStringLiteral("B"));
  EXPECT_TRUE(define_head(c.ctx, accepted).ok);
}

// Each head breaks one rule other than that of its name. As DA and EPS are refused every time, the
// same names can be used again in the next case.
TEST_F(HeadDefinitions, OtherRulesRefuseBeforeAnyColumnChanges)
{
  define(head(QStringLiteral("BASIC"), QStringLiteral("A")));
  const QString before = layout();
  SalaryHead no_account = head(QStringLiteral("DA"), QStringLiteral("B"));
  no_account.salary_ac.clear();
  SalaryHead no_contra = head(QStringLiteral("EPS"), QStringLiteral("X"));
  no_contra.contra_ac.clear();
  SalaryHead same_print = head(QStringLiteral("DA"), QStringLiteral("B"));
  // BASIC is the one head defined so far, so it is its print name that this one repeats.
  same_print.col_name = QStringLiteral("basic print");
  SalaryHead both_flags = head(QStringLiteral("DA"), QStringLiteral("B"));
  both_flags.fix = both_flags.variable = true;
  SalaryHead bad_type = head(QStringLiteral("DA"), QStringLiteral("Q"));
  // Accounts that are not in the list a head's accounts are chosen from: unknown, or a debtor.
  conn().exec(QStringLiteral("INSERT INTO acname (mcode, acname, control) VALUES ('D1', 'A Debtor', 'A030401')"));
  SalaryHead unknown_account = head(QStringLiteral("DA"), QStringLiteral("B"));
  unknown_account.salary_ac = QStringLiteral("NOSUCH");
  SalaryHead debtor_account = head(QStringLiteral("DA"), QStringLiteral("B"));
  debtor_account.salary_ac = QStringLiteral("D1");
  SalaryHead unknown_contra = head(QStringLiteral("EPS"), QStringLiteral("X"));
  unknown_contra.contra_ac = QStringLiteral("NOSUCH");
  // An allowance is tested here with a contra account: one that is filled in must be in the list
  // as well, and the debtor D1 is not.
  SalaryHead stray_contra = head(QStringLiteral("DA"), QStringLiteral("B"));
  stray_contra.contra_ac = QStringLiteral("D1");
  struct Case {
    SalaryHead head;
    QString message;
  } cases[] = {
    {no_account, QStringLiteral("Payable Account Name not Defined. Cannot Update")},
    {no_contra, QStringLiteral("Contra Account Name not Defined. Cannot Update")},
    {unknown_account, QStringLiteral("Payable Account Name not Defined. Cannot Update")},
    {debtor_account, QStringLiteral("Payable Account Name not Defined. Cannot Update")},
    {unknown_contra, QStringLiteral("Contra Account Name not Defined. Cannot Update")},
    {stray_contra, QStringLiteral("Contra Account Name not Defined. Cannot Update")},
    {same_print, QStringLiteral("Print Name already exists")},
    {both_flags, QStringLiteral("A head is either Fixed Amount or Formula Based")},
    {bad_type, QStringLiteral("Invalid Selection")},
  };
  for (Case& k : cases) {
    const Outcome o = define_head(c.ctx, k.head);
    EXPECT_EQ(o.message, k.message) << k.head.description.toStdString() << " " << k.head.salary_ac.toStdString();
    EXPECT_EQ(layout(), before) << k.message.toStdString();
  }
  // Codes are found whatever their letter case and trailing blanks.
  SalaryHead lower_case = head(QStringLiteral("DA"), QStringLiteral("B"));
  // The account is A030801 in small letters with a blank after it, and it is still found.
  lower_case.salary_ac = QStringLiteral("a030801 ");
  EXPECT_TRUE(define_head(c.ctx, lower_case).ok);
}

// The hook is given the text of each statement and throws at the insert of the head's row, as if
// that statement had been cancelled. PostgreSQL undoes column changes with their transaction, so
// the layout must come out as it was.
TEST_F(HeadDefinitions, FailingStatementRollsTheWholeChangeBack)
{
  const QString before = layout();
  conn().set_fault_hook([](const QString& sql) {
    if (sql.startsWith(QLatin1String("INSERT INTO pay_salary_structure")))
      throw db::Error(QStringLiteral("57014"), QStringLiteral("canceled"), sql);
  });
  SalaryHead h = head(QStringLiteral("HRA"), QStringLiteral("B"));
  // A database error reaches the caller as an exception, unlike a broken rule, which comes back as
  // an Outcome with a message.
  EXPECT_THROW(define_head(c.ctx, h), db::Error);
  conn().set_fault_hook({});
  EXPECT_EQ(layout(), before);
}

// Records the statements of one definition, one rename and one deletion, then reads them in order
// to see that no table is altered before the wait for its lock has been limited.
TEST_F(HeadDefinitions, LayoutChangesWaitForLocksOnlyBoundedly)
{
  QStringList statements;
  // Forty characters are enough for the beginnings compared below, the longest of which has 32.
  conn().set_fault_hook([&](const QString& sql) { statements << sql.left(40); });
  SalaryHead h = define(head(QStringLiteral("HRA"), QStringLiteral("B")));
  h.description = QStringLiteral("HOUSE");
  ASSERT_TRUE(change_head(c.ctx, h).ok);
  ASSERT_TRUE(delete_head(c.ctx, h.rowpos).ok);
  // The hook refers to the local list of statements, so it has to be taken off the connection
  // before that list goes out of scope.
  conn().set_fault_hook({});
  // Every ALTER TABLE runs inside a transaction that set the lock timeout first.
  bool bounded = false;
  int alters = 0;
  // Each BEGIN clears the flag because the limit holds for one transaction: a limit set in an
  // earlier one does not count for the next.
  for (const QString& sql : statements) {
    if (sql.startsWith(QLatin1String("BEGIN")))
      bounded = false;
    // The session's own lock wait, or ten seconds when that is longer, for the transaction.
    if (sql.startsWith(QLatin1String("SELECT set_config('lock_timeout'")))
      bounded = true;
    if (sql.startsWith(QLatin1String("ALTER TABLE"))) {
      ++alters;
      EXPECT_TRUE(bounded) << sql.toStdString();
    }
  }
  // Seven is two to add the columns, one for each table, three to rename them, since PostgreSQL
  // renames one column per statement, and two to drop them. A change in how the statements are
  // grouped changes this number.
  EXPECT_EQ(alters, 7);
}

// A layout change waits for the table locks no longer than the session's own lock wait, and ten
// seconds at the most, however long the session would wait (none, 0, waits for ever).
TEST_F(HeadDefinitions, ALayoutChangeWaitsTheSessionsLockWaitAndTenSecondsAtMost)
{
  // The shorter of the session's wait and ten seconds applies: 300ms stays 300ms and 1min becomes
  // 10s. A plain minimum would be wrong for 0, which means no limit and has to become 10s as well.
  const struct {
    const char* session;
    const char* change;
  } cases[] = {{"300ms", "300ms"}, {"10s", "10s"}, {"1min", "10s"}, {"0", "10s"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.session);
    conn().exec(QStringLiteral("SET lock_timeout = '%1'").arg(QString::fromLatin1(k.session)));
    {
      // The block ends the transaction, and the limit with it, before the session's own setting is
      // read again.
      db::Transaction tx(conn());
      ASSERT_TRUE(begin_layout_change(conn()));
      EXPECT_EQ(conn().exec(QStringLiteral("SHOW lock_timeout")).text(0, 0), QString::fromLatin1(k.change));
    }
    EXPECT_EQ(conn().exec(QStringLiteral("SHOW lock_timeout")).text(0, 0), QString::fromLatin1(k.session))
      << "the session's own wait after the change";
  }
  // Puts the connection back to its default wait after the values set in the loop.
  conn().exec(QStringLiteral("RESET lock_timeout"));
}

// Formulas name heads by their columns, so a rename would leave them naming a column that is gone.
// The user is told which head's formulas to change first.
TEST_F(HeadDefinitions, RenameIsRefusedWhileAFormulaNamesTheHead)
{
  SalaryHead basic = define(head(QStringLiteral("BASIC"), QStringLiteral("A")));
  SalaryHead pf = head(QStringLiteral("PF"), QStringLiteral("D"));
  pf.variable = true;
  // The formula uses obasic, the full-month column, and that counts as naming BASIC.
  pf.calcmethod = QStringLiteral("ROUND(isnull(obasic,0)*0.12,0)");
  define(pf);
  const QString before = layout();
  basic.description = QStringLiteral("BASE_PAY");
  const Outcome o = change_head(c.ctx, basic);
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.message,
            QStringLiteral("Salary Head BASIC is named in the formulas of PF. Change those formulas before renaming it"));
  EXPECT_EQ(layout(), before);
  // A formula naming another head that merely begins the same way does not stop it.
  SalaryHead da = define(head(QStringLiteral("DA"), QStringLiteral("B")));
  SalaryHead pt = head(QStringLiteral("PT"), QStringLiteral("D"));
  pt.variable = true;
  // DAX begins with DA but is another word, so names are compared whole and DA can be renamed.
  pt.calcval = QStringLiteral("DAX + 1");
  define(pt);
  da.description = QStringLiteral("DEARNESS");
  EXPECT_TRUE(change_head(c.ctx, da).ok);
}

// Both uses are refused with a message of their own: the formula of another head, and a loan that
// is deducted through the head.
TEST_F(HeadDefinitions, DeleteIsRefusedWhileAFormulaOrALoanNamesTheHead)
{
  const SalaryHead basic = define(head(QStringLiteral("BASIC"), QStringLiteral("A")));
  SalaryHead pf = head(QStringLiteral("PF"), QStringLiteral("D"));
  pf.variable = true;
  // This time the head is named in calcval and not in calcmethod; both formulas are searched.
  pf.calcval = QStringLiteral("BASIC");
  pf = define(pf);
  const SalaryHead loan = define(head(QStringLiteral("ADVANCE"), QStringLiteral("D"), QStringLiteral("Loan")));
  // The loan names the head in small letters and is still matched to ADVANCE.
  conn().exec(QStringLiteral("INSERT INTO employee_loan (company, ecode, loan_number, loan_field) VALUES (1, 'E1', 1, 'advance')"));
  const QString before = layout();
  EXPECT_EQ(delete_head(c.ctx, basic.rowpos).message,
            QStringLiteral("Salary Head BASIC is named in the formulas of PF. Cannot Delete"));
  EXPECT_EQ(delete_head(c.ctx, loan.rowpos).message, QStringLiteral("Salary Head ADVANCE is deducted by loans. Cannot Delete"));
  EXPECT_EQ(layout(), before);
  // A head's own formula does not hold it.
  EXPECT_TRUE(delete_head(c.ctx, pf.rowpos).ok);
  // PF has to go first: its formula was what held BASIC, which can now be deleted too.
  EXPECT_TRUE(delete_head(c.ctx, basic.rowpos).ok);
}

// Numbers are counted within a type: HRA and DA, both of type B, get 1 and 2, while BASIC of type
// A starts again at 1.
TEST_F(HeadDefinitions, SequenceNumbersFollowTypeAndSwapOnChange)
{
  SalaryHead a = define(head(QStringLiteral("HRA"), QStringLiteral("B")));
  SalaryHead b = define(head(QStringLiteral("DA"), QStringLiteral("B")));
  SalaryHead basic = define(head(QStringLiteral("BASIC"), QStringLiteral("A")));
  EXPECT_EQ(a.code, 1);
  EXPECT_EQ(b.code, 2);
  EXPECT_EQ(basic.code, 1);
  // Number 1 belongs to HRA. When DA takes it, HRA gets the 2 that DA gives up, so no number is
  // used twice within the type.
  b.code = 1;
  ASSERT_TRUE(change_head(c.ctx, b).ok);
  EXPECT_EQ(head_by_rowpos(conn(), a.rowpos)->code, 2);
  EXPECT_EQ(head_by_rowpos(conn(), b.rowpos)->code, 1);
  // The type of a saved head is fixed: moving DA from B to C is refused.
  SalaryHead changed_type = b;
  changed_type.tp = QStringLiteral("C");
  EXPECT_FALSE(change_head(c.ctx, changed_type).ok);
}

// The view adds earnings and subtracts deductions, 1000 - 120 = 880, and has to follow the heads
// as their columns come and go.
TEST_F(HeadDefinitions, NetPayViewFollowsTheHeads)
{
  const SalaryHead basic = define(head(QStringLiteral("BASIC"), QStringLiteral("A")));
  define(head(QStringLiteral("PF"), QStringLiteral("D")));
  conn().exec(QStringLiteral("INSERT INTO employee_master (company, ecode, fname, mname, lname) VALUES (1, 'E1', 'A', '', 'B')"));
  conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, basic, pf) VALUES (1, 'E1', '20240301', 1000, 120)"));
  EXPECT_DOUBLE_EQ(conn().exec(QStringLiteral("SELECT netpayable FROM salarypaid1")).value(0, 0).toDouble(), 880);
  // A head with amounts cannot be deleted, so they are emptied first.
  conn().exec(QStringLiteral("UPDATE employee_salary SET basic = NULL"));
  ASSERT_TRUE(delete_head(c.ctx, basic.rowpos).ok);
  // PostgreSQL will not simply drop a column that a view reads, so the view has to be made anew
  // around the deletion. With BASIC gone, the deduction alone remains: 0 - 120 = -120.
  EXPECT_DOUBLE_EQ(conn().exec(QStringLiteral("SELECT netpayable FROM salarypaid1")).value(0, 0).toDouble(), -120);
}

} // namespace
