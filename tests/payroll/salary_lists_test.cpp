/*
 * Checks the lists of salary heads and leave types that other payroll code builds its columns
 * from, and the SQL select lists made out of them. The fixture defines heads and leave types in a
 * deliberate order, since each definition adds a column to employee_salary and the expected
 * results follow the order of those columns. The tests then load the lists for given dates and
 * types, turn them into text fields, add up days, and run the generated SQL against a real row.
 */
#include "payroll/salary_lists.h"

#include "head_fixture.h"

namespace {

class SalaryLists : public HeadFixture {
protected:
  void SetUp() override
  {
    // Defined out of type order, so that column order and type order differ.
    define(head(QStringLiteral("DA"), QStringLiteral("B")));
    SalaryHead basic = head(QStringLiteral("BASIC"), QStringLiteral("A"));
    basic.fix = true;
    define(basic);
    define(head(QStringLiteral("PFX"), QStringLiteral("D")));
    define(head(QStringLiteral("PF"), QStringLiteral("D")));
    // LOAN is a deduction by type but has a nature of its own, so it can be asked for by either.
    define(head(QStringLiteral("LOAN"), QStringLiteral("D"), QStringLiteral("Loan")));
    define(head(QStringLiteral("CONV"), QStringLiteral("C")));
    SalaryHead late = head(QStringLiteral("BONUS"), QStringLiteral("B"));
    // Starting inside March, this head tells a comparison with the day asked for from one with the
    // first of its month.
    late.wef = QDate(2024, 3, 10);
    define(late);
    // A head row without a column of its own is never listed.
    conn().exec(QStringLiteral("INSERT INTO pay_salary_structure (company, wef, wet, tp, code, description, col_name) "
                               "VALUES (1, '20240101', '20781231', 'B', 9, 'GHOST', 'GHOST')"));
    leave(1, QStringLiteral("WRK"), QStringLiteral("Worked"));
    leave(2, QStringLiteral("CL"), QStringLiteral("Casual Leave"));
    leave(3, QStringLiteral("WDO"), QStringLiteral("Week Off"));
    leave(4, QStringLiteral("LOP"), QStringLiteral("Loss of Pay"));
  }

  void leave(int seq, const QString& code, const QString& description, const QDate& wef = QDate(2024, 1, 1),
             bool add_column = true)
  {
    conn().exec(QStringLiteral("INSERT INTO pay_leave_master (company, wef, wet, seq, lcode, description, statutory) "
                               "VALUES (1, $1, '20781231', $2, $3, $4, 0)"),
                {Value(wef), Value(seq), Value(code), Value(description)});
    // A code can have several periods but has one column; adding it a second time would fail in
    // the database. Passing false for add_column gives a leave type that has a master row and no
    // column.
    if (add_column && !db::catalog::has_column(conn(), kSalaryTable, code))
      conn().exec(QStringLiteral("ALTER TABLE employee_salary ADD %1 numeric").arg(code));
  }

  static QStringList names(const QList<SalaryHead>& heads)
  {
    QStringList n;
    for (const SalaryHead& h : heads)
      n << h.description;
    return n;
  }
};

TEST_F(SalaryLists, HeadsComeInColumnOrderFilteredByTypeNatureAndPeriod)
{
  const QDate march(2024, 3, 15);
  // natures adds heads to those chosen by type: asking for A, B and C with the nature Loan brings
  // in LOAN, which is of type D. It lands before CONV because its column was added earlier. The
  // second member of the filter picks heads by fix, and a member left as nullopt does not narrow
  // the list. With no types and no natures the list is empty.
  struct Case {
    const char* label;
    QStringList types;
    HeadFilter filter;
    QStringList natures;
    QStringList expected;
  } cases[] = {
    {"earnings", {"A", "B", "C"}, {}, {}, {"DA", "BASIC", "CONV"}},
    {"with loans", {"A", "B", "C"}, {}, {"Loan"}, {"DA", "BASIC", "LOAN", "CONV"}},
    {"deductions", {"D"}, {}, {}, {"PFX", "PF", "LOAN"}},
    {"fixed only", {"A", "B", "C", "D", "E"}, {std::nullopt, true, std::nullopt, std::nullopt}, {}, {"BASIC"}},
    {"keyed", {"B", "C", "D"}, {false, false, std::nullopt, std::nullopt}, {}, {"DA", "PFX", "PF", "LOAN", "CONV"}},
    {"nothing", {}, {}, {}, {}},
  };
  // BONUS is in force from 10 March, yet it is missing from the lists for 15 March, so the start
  // is held against the first day of the month.
  for (const Case& k : cases)
    EXPECT_EQ(names(LOAD_SALARY_STRUCTURE(conn(), 1, march, k.types, k.filter, k.natures)), k.expected) << k.label;
  // In force from the 10th: only from the next month on.
  EXPECT_TRUE(names(LOAD_SALARY_STRUCTURE(conn(), 1, QDate(2024, 4, 1), {QStringLiteral("B")})).contains(QStringLiteral("BONUS")));
}

TEST_F(SalaryLists, TextFieldsOfTheListsKeepTheirPositions)
{
  const QList<QStringList> fields = head_list_fields(LOAD_SALARY_STRUCTURE(conn(), 1, QDate(2024, 3, 1), {QStringLiteral("A")}));
  ASSERT_EQ(fields.size(), 1);
  // Callers find these values by index, so the number and order of the fields are part of the
  // contract. Flags are written out as the words True and False.
  EXPECT_EQ(fields[0], (QStringList{"A", "BASIC", "BASIC PRINT", "False", "True", "", "", "", "0", "False", "False",
                                    "False", "Salary", "A030801", ""}));
  // An empty list still yields one entry, made of blank fields in full number: 15 for heads and 14
  // for leave types. Reading a field by its position therefore works even when nothing is defined.
  EXPECT_EQ(head_list_fields({}), QList<QStringList>{QStringList(15)});
  EXPECT_EQ(leave_list_fields({}), QList<QStringList>{QStringList(14)});
}

TEST_F(SalaryLists, LeaveTypesComeInColumnOrderAndOnlyWithAColumn)
{
  // EL has no column and must not appear in either list. SL starts on 2 March, so it is missing on
  // 1 March and present on 1 April. Its seq of 0 would put it first, but its column is the newest,
  // so it comes last.
  leave(5, QStringLiteral("EL"), QStringLiteral("Earned"), QDate(2024, 1, 1), false);
  leave(0, QStringLiteral("SL"), QStringLiteral("Sick"), QDate(2024, 3, 2));
  QStringList codes;
  for (const LeaveDefinition& d : LOAD_LEAVE_DEFINITIONS(conn(), 1, QDate(2024, 3, 1)))
    codes << d.lcode;
  EXPECT_EQ(codes, (QStringList{"WRK", "CL", "WDO", "LOP"}));
  codes.clear();
  for (const LeaveDefinition& d : LOAD_LEAVE_DEFINITIONS(conn(), 1, QDate(2024, 4, 1)))
    codes << d.lcode;
  EXPECT_EQ(codes, (QStringList{"WRK", "CL", "WDO", "LOP", "SL"}));
}

TEST_F(SalaryLists, PaidDaysLeaveOutLossOfPayAndWeekOffsWhenAsked)
{
  SalaryRow row;
  row.set_amount(QStringLiteral("WRK"), 20);
  row.set_amount(QStringLiteral("CL"), 2);
  row.set_amount(QStringLiteral("WDO"), 4);
  row.set_amount(QStringLiteral("LOP"), 4);
  // A second period of a code is not a second column.
  leave(7, QStringLiteral("CL"), QStringLiteral("Casual Leave 2025"), QDate(2025, 1, 1));
  struct Case {
    bool without_wdo;
    bool without_lop;
    // The four types add up to 20 + 2 + 4 + 4 = 30. Leaving out either WDO or LOP gives 26,
    // leaving out both gives 22.
    double days;
  } cases[] = {{false, false, 30}, {false, true, 26}, {true, true, 22}, {true, false, 26}};
  for (const Case& k : cases)
    EXPECT_DOUBLE_EQ(TOTAL_LEAVE_DAYS(conn(), 1, row, k.without_wdo, k.without_lop), k.days)
      << k.without_wdo << k.without_lop;
}

TEST_F(SalaryLists, SelectListsNameTheirSumsAndRun)
{
  // With an empty last argument the sums are named after their columns; with D they carry the
  // descriptions, quoted because these contain blanks and capitals.
  EXPECT_EQ(LEAVE_COLUMNS_SQL(conn(), 1, QString()), QStringLiteral("SUM(wrk) AS wrk,SUM(cl) AS cl,SUM(wdo) AS wdo,SUM(lop) AS lop"));
  EXPECT_EQ(LEAVE_COLUMNS_SQL(conn(), 1, QStringLiteral("D")),
            QStringLiteral("SUM(wrk) AS \"Worked\",SUM(cl) AS \"Casual Leave\",SUM(wdo) AS \"Week Off\","
                           "SUM(lop) AS \"Loss of Pay\""));
  const QString described = SALARY_COLUMNS_SQL(conn(), 1, {QStringLiteral("A"), QStringLiteral("D")}, QStringLiteral("D"));
  // A head of type A yields two sums, the full rate from the column with the o prefix and the
  // amount paid, while a deduction yields one.
  EXPECT_EQ(described, QStringLiteral("SUM(obasic) AS \"Actual BASIC PRINT\",SUM(basic) AS \"Paid BASIC PRINT\","
                                      "SUM(pfx) AS \"Deducted PFX PRINT\",SUM(pf) AS \"Deducted PF PRINT\","
                                      "SUM(loan) AS \"Deducted LOAN PRINT\""));
  conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, basic, obasic, pf) VALUES (1, 'E1', '20240301', 900, 1000, 108)"));
  // An empty type list does not mean an empty result here, unlike in LOAD_SALARY_STRUCTURE: obasic
  // and pf, of types A and D, are both among the columns.
  const db::Result sums = conn().exec(QStringLiteral("SELECT ") + SALARY_COLUMNS_SQL(conn(), 1, {}, QString()) +
                                      QStringLiteral(" FROM employee_salary"));
  EXPECT_DOUBLE_EQ(sums.value(0, sums.column_index(QStringLiteral("obasic"))).toDouble(), 1000);
  EXPECT_DOUBLE_EQ(sums.value(0, sums.column_index(QStringLiteral("pf"))).toDouble(), 108);
  const db::Result leaves = conn().exec(QStringLiteral("SELECT ") + LEAVE_COLUMNS_SQL(conn(), 1, QStringLiteral("D")) +
                                        QStringLiteral(" FROM employee_salary"));
  // The row has no leave days, so this is about the name: the quoted description has to come back
  // from the database unchanged.
  EXPECT_EQ(leaves.column_name(1), QStringLiteral("Casual Leave"));
}

TEST_F(SalaryLists, RowColumnsComeInTableOrder)
{
  // Names are matched without regard to case, returned in lower case and put into the order of the
  // table. NOPE has no column and is dropped without an error.
  EXPECT_EQ(SALARY_ROW_COLUMNS(conn(), {QStringLiteral("PF"), QStringLiteral("NOPE"), QStringLiteral("da"),
                                        QStringLiteral("MTH")}),
            (QStringList{"mth", "da", "pf"}));
}

} // namespace
