// The salary register of a month, as printer text and as the workbook's report text file.
#include "salary_documents/payment_register.h"

#include "golden_file.h"
#include "payment_company.h"
#include "reports/workbook_reader.h"
#include "support/connected_context.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/test_paths.h"

namespace {

class PaymentRegister : public ::testing::Test {
protected:
  PaymentRegister()
  {
    payment_company::reports_folder(home.path());
    c.ctx.DTP_WRKDT = QDate(2025, 3, 15);
    payment_company::create(c.ctx);
  }
  ~PaymentRegister() override { qunsetenv("BRIMVALETTA_HOME"); }

  db::Connection& conn() { return c.ctx.CS_BRIMVALETTA; }

  RegisterChoice march(SalaryRegisterOrder order) const
  {
    RegisterChoice choice;
    choice.month = QDate(2025, 3, 1);
    choice.order = order;
    return choice;
  }

  QByteArray write(const RegisterChoice& choice, RegisterMode mode)
  {
    const QString path = payment_register_path();
    RegisterWriter w(c.ctx, company_title(conn(), 1), register_heads(conn(), 1, c.ctx.DTP_WRKDT), choice, mode, path);
    EXPECT_TRUE(w.begin());
    for_each_row(register_rows(conn(), 1, choice), [&](const RowValues& row) { w.row(row); });
    EXPECT_TRUE(w.finish());
    return payment_company::file_bytes(path);
  }

  // The codes and salary types of the register's rows.
  QStringList selected(const RegisterChoice& choice)
  {
    QStringList rows;
    for_each_row(register_rows(conn(), 1, choice), [&](const RowValues& row) {
      rows << row.value(QStringLiteral("ecode")).toString() + u'/' + row.value(QStringLiteral("salarytype")).toString();
    });
    return rows;
  }

  QTemporaryDir home;
  ConnectedContext c;
};

TEST_F(PaymentRegister, PrinterTextInDepartmentOrderHasGroupsTotalsAndSummary)
{
  expect_golden(write(march(SalaryRegisterOrder::Department), RegisterMode::Printer), QStringLiteral("PAYMENT_REGISTER_V.TXT"),
                source_path(QStringLiteral("tests/golden/payment_documents")));
}

TEST_F(PaymentRegister, WorkbookTextInCodeOrderAndItsWorkbook)
{
  RegisterChoice choice = march(SalaryRegisterOrder::Code);
  choice.designation = false;
  expect_golden(write(choice, RegisterMode::Workbook), QStringLiteral("PAYMENT_REGISTER_E.TXT"),
                source_path(QStringLiteral("tests/golden/payment_documents")));

  const QString file = PRINT_PAYMENT_REGISTER(c.ctx, choice, register_heads(conn(), 1, c.ctx.DTP_WRKDT), RegisterMode::Workbook);
  ASSERT_EQ(file, payment_register_path());
  const QString workbook = home.filePath(QStringLiteral("REPORTS/PAYMENT_REGISTER.xlsx"));
  EXPECT_EQ(c.desktop->calls.last().target, workbook);
  const QJsonObject cells =
    sheet_named(read_workbook(workbook), QStringLiteral("Salary Register")).value(QStringLiteral("cells")).toObject();
  auto value = [&](const QString& at) { return cells.value(at).toObject().value(QStringLiteral("value")); };
  // Row 4 and 5 are the two heading rows; the rows follow in code order, the arrear after the
  // regular row, with amounts read as numbers.
  EXPECT_EQ(value(QStringLiteral("B5")).toString(), QStringLiteral("CODE"));
  EXPECT_EQ(value(QStringLiteral("B6")).toString(), QStringLiteral("E01"));
  EXPECT_EQ(value(QStringLiteral("C6")).toString(), QStringLiteral("Asha K Rao"));
  EXPECT_EQ(value(QStringLiteral("B7")).toString(), QStringLiteral("E01"));
  EXPECT_EQ(value(QStringLiteral("C8")).toString(), QStringLiteral("Vikram  Singh"));
  EXPECT_DOUBLE_EQ(value(QStringLiteral("O6")).toDouble(), 30000);
  EXPECT_DOUBLE_EQ(value(QStringLiteral("T6")).toDouble(), 3484);
  EXPECT_DOUBLE_EQ(value(QStringLiteral("W6")).toDouble(), 31154);
}

TEST_F(PaymentRegister, ChosenTextsAreComparedAsValuesNeverAsStatementText)
{
  conn().exec(QStringLiteral("UPDATE employee_master SET edepartment = 'O''NEIL WORKS' WHERE ecode = 'E02'"));
  struct Case {
    const char* label;
    QString department;
    QStringList locations;
    QStringList rows;
  } cases[] = {
    {"every row", {}, {}, {"E01/A", "E01/S", "E02/A"}},
    {"a department with an apostrophe", QStringLiteral("O'NEIL WORKS"), {}, {"E02/A"}},
    {"text that would widen a spliced condition", QStringLiteral("X' OR 'a'='a"), {}, {}},
    {"chosen locations", {}, {QStringLiteral("MUMBAI"), QStringLiteral("DELHI') OR ('a'='a")}, {"E02/A"}},
  };
  for (const Case& k : cases) {
    RegisterChoice choice = march(SalaryRegisterOrder::Code);
    choice.department = k.department;
    choice.locations = k.locations;
    EXPECT_EQ(selected(choice), k.rows) << k.label;
  }
}

TEST_F(PaymentRegister, AnEmployeeWithoutALeavingDateIsInTheRegisterAndOneWhoLeftIsNot)
{
  conn().exec(QStringLiteral("UPDATE employee_master SET edol = NULL WHERE company = 1 AND ecode = 'E02'"));
  EXPECT_EQ(selected(march(SalaryRegisterOrder::Code)), (QStringList{"E01/A", "E01/S", "E02/A"}));
  conn().exec(QStringLiteral("UPDATE employee_master SET edol = '20250228' WHERE company = 1 AND ecode = 'E02'"));
  EXPECT_EQ(selected(march(SalaryRegisterOrder::Code)), (QStringList{"E01/A", "E01/S"}));
}

// The days of the month before the joining day or after the leaving day are booked as loss of
// pay; the register, as the slips do, shows the loss of pay in service and names those days.
TEST_F(PaymentRegister, NamesTheDaysOutsideTheServiceApartFromTheLossOfPay)
{
  const struct {
    const char* label;
    const char* joined;
    const char* left;
    double lop;
    QStringList leave_cells; // of the employee's fifth to seventh line
  } cases[] = {
    {"joined on the 15th", "20250315", "20781231", 14, {"LOP:0", "Bef.Join:14", ""}},
    {"left on the 28th, a day's loss of pay besides", "20220110", "20250328", 4, {"LOP:1", "Aft.Left:3", ""}},
    {"in service the whole month", "20220110", "20781231", 2, {"LOP:2", "", ""}},
  };
  for (const auto& k : cases) {
    conn().exec(QStringLiteral("UPDATE employee_master SET edoj = $1, edol = $2 WHERE company = 1 AND ecode = 'E02'"),
                {Value(QString::fromLatin1(k.joined)), Value(QString::fromLatin1(k.left))});
    // The dates changed mark March for computing; it stands computed with these days, as a run
    // would leave it.
    conn().exec(QStringLiteral("UPDATE employee_salary SET lop = $1, calculated = 1 WHERE company = 1 AND ecode = 'E02' "
                               "AND mth = '20250301'"),
                {Value(k.lop)});
    const QStringList lines = QString::fromLatin1(write(march(SalaryRegisterOrder::Code), RegisterMode::Printer)).split(QStringLiteral("\r\n"));
    const qsizetype first = lines.indexOf(QRegularExpression(QStringLiteral("^ *\\d+\\|E02  \\|.*")));
    ASSERT_GE(first, 0) << k.label;
    QStringList cells;
    for (const QString& l : lines.mid(first + 4, 3))
      cells << l.mid(31, 14).trimmed();
    EXPECT_EQ(cells, k.leave_cells) << k.label;
  }
}

// ACCOUNTS nets to nothing in March: E01 is paid 700 of basic and deducted 700 of PF (its arrear
// set aside). WORKS pays E02 300 of basic and nothing else. ACCOUNTS writes no totals of its own,
// and the WORKS total holds E02's amounts alone: 300 actual and payable, no deduction, 300 net
// (not E01's 700 added: 1000 basic, 700 PF). The grand total holds both: 1000 basic, 700 PF, 300.
TEST_F(PaymentRegister, ADepartmentThatNetsToNothingLeavesTheNextDepartmentsTotalItsOwn)
{
  conn().exec(QStringLiteral("DELETE FROM employee_salary WHERE ecode = 'E01' AND salarytype = 'S'"));
  conn().exec(QStringLiteral("UPDATE employee_salary SET obasic = 700, basic = 700, ohra = 0, hra = 0, oconv = 0, "
                             "conv = 0, pf = 700, ptax = 0 WHERE company = 1 AND ecode = 'E01' AND mth = '20250301'"));
  conn().exec(QStringLiteral("UPDATE employee_salary SET obasic = 300, basic = 300, ohra = 0, hra = 0, oconv = 0, "
                             "conv = 0, pf = 0, ptax = 0 WHERE company = 1 AND ecode = 'E02' AND mth = '20250301'"));
  const QStringList lines = QString::fromLatin1(write(march(SalaryRegisterOrder::Department), RegisterMode::Printer))
                              .split(QStringLiteral("\r\n"));
  // The cells of the three amount lines below a totals title: three head cells (BASIC, HRA and an
  // empty position; PF, PTAX and an empty one), the line's sum and the net payable.
  const auto totals = [&](const QString& title) {
    QList<QStringList> found;
    for (qsizetype i = lines.indexOf(title); i >= 0 && i + 3 < lines.size(); i = lines.indexOf(title, i + 1)) {
      QList<QStringList> block;
      for (const QString& l : lines.mid(i + 1, 3)) {
        QStringList cells;
        for (const QString& cell : l.split(u'|').mid(4, 5))
          cells << cell.trimmed();
        block << cells;
      }
      found << block;
    }
    return found;
  };
  EXPECT_EQ(totals(QStringLiteral("Department Total")), (QList<QStringList>{{"300.00", "-", "-", "300.00", ""},
                                                                            {"300.00", "-", "-", "300.00", ""},
                                                                            {"-", "-", "-", "-", "300.00"}}));
  EXPECT_EQ(totals(QStringLiteral("Grand Total")), (QList<QStringList>{{"1000.00", "-", "-", "1000.00", ""},
                                                                       {"1000.00", "-", "-", "1000.00", ""},
                                                                       {"700.00", "-", "-", "700.00", "300.00"},
                                                                       {"1000.00", "-", "-", "1000.00", ""},
                                                                       {"1000.00", "-", "-", "1000.00", ""},
                                                                       {"700.00", "-", "-", "700.00", "300.00"}}));
}

TEST_F(PaymentRegister, EmptyMonthStillPrintsHeaderTotalsSummaryAndClosingLines)
{
  RegisterChoice choice = march(SalaryRegisterOrder::Location);
  choice.month = QDate(2025, 1, 1);
  const QString text = QString::fromLatin1(write(choice, RegisterMode::Printer));
  EXPECT_EQ(text.count(QStringLiteral("Grand Total")), 2);
  EXPECT_EQ(text.count(QStringLiteral("Location Total")), 1);
  EXPECT_TRUE(text.contains(QStringLiteral("Location Wise Summary")));
  EXPECT_TRUE(text.contains(QStringLiteral("Employees Contributing P.F 0")));
  EXPECT_FALSE(text.contains(QStringLiteral("Location : ")));
}

} // namespace
