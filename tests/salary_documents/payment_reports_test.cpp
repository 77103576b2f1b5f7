// The bank, cheque and cash list, the annual salary ledger, the employee history sheet and the
// reimbursement report of the payment company.
#include "salary_documents/employee_history.h"
#include "salary_documents/payment_list.h"
#include "salary_documents/reimbursement_report.h"
#include "salary_documents/salary_ledger.h"

#include "golden_file.h"
#include "payment_company.h"
#include "payroll/salary_lists.h"
#include "reports/excel_export.h"
#include "reports/workbook_reader.h"
#include "support/connected_context.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

#include "support/test_paths.h"

namespace {

// Writes the payment list, the salary ledger, the history sheet and the reimbursement report of a
// small test company into a temporary folder, then compares them with golden files or looks for
// names and amounts in them. The constructor sets the folder, the work date and the company's
// data; a test then fills a choice structure, calls the writer with a path and reads that same
// path back. Documents of one kind share one path, so a file has to be checked before the next
// write replaces it.
class PaymentReports : public ::testing::Test {
protected:
  PaymentReports()
  {
    payment_company::reports_folder(home.path());
    // heads() passes this date on to the loading of the salary structure, so the golden files rest
    // on a fixed day and not on the day the tests run.
    c.ctx.DTP_WRKDT = QDate(2025, 3, 15);
    payment_company::create(c.ctx);
  }
  // The environment belongs to the whole process: a value left here would outlast this test, while
  // the folder behind home is deleted with the fixture.
  ~PaymentReports() override { qunsetenv("BRIMVALETTA_HOME"); }

  db::Connection& conn() { return c.ctx.CS_BRIMVALETTA; }
  // Loads company 1's salary heads of the given types as of the work date. The type letters a test
  // passes decide which heads its document has to work with.
  QList<SalaryHead> heads(const QStringList& types)
  {
    return LOAD_SALARY_STRUCTURE(conn(), 1, c.ctx.DTP_WRKDT, types);
  }
  static void golden(const QString& path, const char* name)
  {
    expect_golden(payment_company::file_bytes(path), QString::fromLatin1(name), source_path(QStringLiteral("tests/golden/payment_documents")));
  }

  // Declared before c and therefore destroyed after it, so the folder is still there while the
  // context shuts down.
  QTemporaryDir home;
  ConnectedContext c;
};

TEST_F(PaymentReports, BankListAsPrinterTextAndCashListAsWorkbookText)
{
  PaymentListChoice bank;
  bank.month = QDate(2025, 3, 1);
  bank.bank = QStringLiteral("Canara Bank");
  bank.kind = PaymentKind::SeparateLines;
  const QList<SalaryHead> abd = heads({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D")});
  ASSERT_TRUE(write_payment_list(c.ctx, company_title(conn(), 1), abd, bank, RegisterMode::Printer, payment_list_path()));
  // Compared at once, because the cash list below is written to the same path.
  golden(payment_list_path(), "BANK_CASH_CHEQUE_V.TXT");

  PaymentListChoice cash;
  cash.month = QDate(2025, 3, 1);
  cash.mode = PaymentMode::Cash;
  cash.kind = PaymentKind::SameLine;
  ASSERT_TRUE(write_payment_list(c.ctx, company_title(conn(), 1), abd, cash, RegisterMode::Workbook, payment_list_path()));
  golden(payment_list_path(), "BANK_CASH_CHEQUE_E.TXT");
}

TEST_F(PaymentReports, SalaryAndArrearListsTakeTheirOwnRows)
{
  const QList<SalaryHead> abd = heads({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D")});
  // The same month in four ways: 31154.00 is the regular net pay, 1320.00 the arrear. On one line
  // they are added, 31154.00 + 1320.00 = 32474.00; on separate lines both appear, the regular pay
  // first.
  struct Case {
    PaymentKind kind;
    const char* amounts; // the net payable cells of the lines, in order
  } cases[] = {
    {PaymentKind::Salary, "31154.00"},
    {PaymentKind::Arrear, "1320.00"},
    {PaymentKind::SameLine, "32474.00"},
    {PaymentKind::SeparateLines, "31154.00,1320.00"},
  };
  for (const Case& k : cases) {
    PaymentListChoice choice;
    choice.month = QDate(2025, 3, 1);
    choice.kind = k.kind;
    ASSERT_TRUE(write_payment_list(c.ctx, company_title(conn(), 1), abd, choice, RegisterMode::Printer, payment_list_path()));
    QStringList amounts;
    // Only lines numbered 1 are taken. With separate lines the regular pay and the arrear both
    // carry that number, so two amounts are collected. Section 3 counts from zero and is the
    // fourth cell.
    for (const QString& line : QString::fromLatin1(payment_company::file_bytes(payment_list_path())).split(QStringLiteral("\r\n")))
      if (line.startsWith(QStringLiteral("     1|")))
        amounts << line.section(u'|', 3, 3).trimmed();
    // Joining the amounts checks their number and order too: a missing or an extra line gives a
    // different string.
    EXPECT_EQ(amounts.join(u','), QString::fromLatin1(k.amounts)) << static_cast<int>(k.kind);
  }
}

TEST_F(PaymentReports, FilesWithAccountNumbersAreReadableByTheirOwnerOnly)
{
  const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                          QFileDevice::WriteOther;
  const QString workbook = report_workbook_path(payment_list_path(), {});
  // Older copies that anyone could read are not reused.
  for (const QString& path : {payment_list_path(), workbook}) {
    // Opening a file that exists keeps its permissions, so these wide-open copies show whether the
    // writers narrow them or merely write into what they find.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Set explicitly, since the process's umask usually takes the write permission of group and
    // others from a newly created file.
    old.setPermissions(owner | others);
  }
  PaymentListChoice choice;
  choice.month = QDate(2025, 3, 1);
  const QList<SalaryHead> abd = heads({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D")});
  ASSERT_FALSE(PRINT_PAYMENT_LIST(c.ctx, choice, abd, RegisterMode::Printer).isEmpty());
  // Makes sure that the file whose permissions are checked next really holds an account number.
  EXPECT_TRUE(payment_company::file_bytes(payment_list_path()).contains("55001234"));
  // Only the bits of group and others are compared; the owner's bits are masked out.
  EXPECT_EQ(QFile::permissions(payment_list_path()) & others, QFileDevice::Permissions());
  ASSERT_FALSE(PRINT_PAYMENT_LIST(c.ctx, choice, abd, RegisterMode::Workbook).isEmpty());
  ASSERT_TRUE(QFile::exists(workbook));
  EXPECT_EQ(QFile::permissions(workbook) & others, QFileDevice::Permissions());
  // The workbook reads back with the account number as text.
  const QJsonObject cells = read_workbook(workbook)
                              .value(QStringLiteral("sheets"))
                              .toArray()
                              .first()
                              .toObject()
                              .value(QStringLiteral("cells"))
                              .toObject();
  // The old copy at this path was empty, so finding the number also shows that the workbook was
  // written anew. toString() gives an empty string for a JSON number, so the check fails unless
  // the cell holds text.
  EXPECT_EQ(cells.value(QStringLiteral("C5")).toObject().value(QStringLiteral("value")).toString().trimmed(),
            QStringLiteral("55001234"));
}

TEST_F(PaymentReports, SalaryLedgerDetailAndSummaryKeepTheMonthsOfAYearApart)
{
  LedgerChoice choice;
  // Once turned, the period runs from March 2024 to March 2025 and so holds two Marches, which a
  // ledger keyed by the month's name alone would add together.
  choice.from = QDate(2025, 3, 15);
  choice.to = QDate(2024, 3, 15); // the other way round: turned
  for (const SalaryHead& h : heads({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}))
    choice.heads << h.description;
  // The chosen heads are all the heads, so no head is left over; the last check of this test
  // expects no "Other" in the text.
  choice.all_heads = choice.heads;
  choice.detail = true;
  ASSERT_TRUE(write_salary_ledger(c.ctx, choice, salary_ledger_path()));
  golden(salary_ledger_path(), "ARREARPAYABLEENTRY_DETAIL.TXT");
  choice.detail = false;
  ASSERT_TRUE(write_salary_ledger(c.ctx, choice, salary_ledger_path()));
  golden(salary_ledger_path(), "ARREARPAYABLEENTRY_SUMMARY.TXT");
  // Looks at the summary alone, which has replaced the detail at this path.
  EXPECT_FALSE(payment_company::file_bytes(salary_ledger_path()).contains("Other"));
}

TEST_F(PaymentReports, SalaryLedgerNameRangeAndSalaryRangeAreValues)
{
  LedgerChoice choice;
  choice.from = QDate(2025, 2, 1);
  choice.to = QDate(2025, 3, 1);
  choice.heads = choice.all_heads = QStringList{QStringLiteral("BASIC")};
  choice.detail = true;
  // A salary range of 0 to 0 sets no limit, as the first case expects both employees. In the third
  // case the quote would end a spliced literal and OR 'a'='a' would let everyone in; taken as a
  // value, the text is just a name range that nobody falls into.
  struct Case {
    const char* label;
    QString name_from;
    QString name_to;
    double salary_from;
    double salary_to;
    bool asha;
    bool vikram;
  } cases[] = {
    {"everyone", {}, {}, 0, 0, true, true},
    {"a name range", QStringLiteral("V"), QStringLiteral("Vz"), 0, 0, false, true},
    {"a name that would widen a spliced range", QStringLiteral("Z' OR 'a'='a"), QStringLiteral("Zz"), 0, 0, false, false},
    {"a salary range", {}, {}, 25000, 40000, true, false},
  };
  // All four limits are set on each pass, so nothing carries over from the case before.
  for (const Case& k : cases) {
    choice.name_from = k.name_from;
    choice.name_to = k.name_to;
    choice.salary_from = k.salary_from;
    choice.salary_to = k.salary_to;
    ASSERT_TRUE(write_salary_ledger(c.ctx, choice, salary_ledger_path()));
    const QByteArray text = payment_company::file_bytes(salary_ledger_path());
    EXPECT_EQ(text.contains("Asha K Rao"), k.asha) << k.label;
    // The two blanks belong to the name as printed for an employee without a middle name.
    EXPECT_EQ(text.contains("Vikram  Singh"), k.vikram) << k.label;
  }
}

TEST_F(PaymentReports, HistorySheetListsTheCompanysEmployeesMonthByMonth)
{
  HistoryChoice choice;
  choice.from = QDate(2025, 2, 20); // a day within the month counts for the whole month
  choice.to = QDate(2025, 3, 1);
  const QList<SalaryHead> all =
    heads({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("X")});
  ASSERT_TRUE(write_employee_history(c.ctx, all, choice, employee_history_path()));
  golden(employee_history_path(), "EMP_PAYMENT.TXT");
  // Company 2's employee of the same code is not shown.
  EXPECT_FALSE(payment_company::file_bytes(employee_history_path()).contains("Director"));

  // E02 works in WORKS and E01 does not, so E01's code must be gone from the sheet.
  choice.filter.departments = QStringList{QStringLiteral("WORKS")};
  ASSERT_TRUE(write_employee_history(c.ctx, all, choice, employee_history_path()));
  EXPECT_FALSE(payment_company::file_bytes(employee_history_path()).contains("E01"));
  // The department filter is cleared first so that the name range acts alone; otherwise the sheet
  // would still be limited to WORKS.
  choice.filter = {};
  choice.name_from = QStringLiteral("Asha Rao");
  choice.name_to = QStringLiteral("Asha Rao");
  ASSERT_TRUE(write_employee_history(c.ctx, all, choice, employee_history_path()));
  EXPECT_FALSE(payment_company::file_bytes(employee_history_path()).contains("E02"));
}

TEST_F(PaymentReports, ReimbursementReportAddsTheMonthsRowsPerEmployee)
{
  ReimbursementChoice choice;
  choice.month = QDate(2025, 3, 1);
  choice.order = HistoryOrder::Code;
  ASSERT_TRUE(write_reimbursement_report(c.ctx, heads({QStringLiteral("C")}), choice, reimbursement_report_path()));
  golden(reimbursement_report_path(), "REIMBURSEMENT.TXT");
}

// E02's March is not computed since its data last changed: the ledger, the history sheet and the
// reimbursement report leave it out and say so. E02 (Vikram Singh) has no other row in March, so the
// reimbursement report of March has no line for him.
TEST_F(PaymentReports, AMonthNotComputedIsLeftOutAndSaid)
{
  // Only the March row is marked; E02's February stays computed, so the ledger and the history
  // sheet, which start in February, can still show him.
  conn().exec(QStringLiteral("UPDATE employee_salary SET calculated = 0 WHERE company = 1 AND ecode = 'E02' "
                             "AND mth = '20250301'"));
  LedgerChoice ledger;
  ledger.from = QDate(2025, 2, 1);
  ledger.to = QDate(2025, 3, 1);
  ledger.heads = ledger.all_heads = QStringList{QStringLiteral("BASIC")};
  ledger.detail = true;
  HistoryChoice history;
  history.from = QDate(2025, 2, 1);
  history.to = QDate(2025, 3, 1);
  ReimbursementChoice reimbursement;
  reimbursement.month = QDate(2025, 3, 1);
  const QList<SalaryHead> all = heads({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
  // The lambdas hold the choices above by reference and run only in the loop. The document's name
  // serves both as the failure label and as the word expected in the message.
  const struct {
    const char* document;
    std::function<bool()> write;
    QString path;
  } cases[] = {
    {"salary ledger", [&] { return write_salary_ledger(c.ctx, ledger, salary_ledger_path()); }, salary_ledger_path()},
    {"history sheet", [&] { return write_employee_history(c.ctx, all, history, employee_history_path()); },
     employee_history_path()},
    {"reimbursement report",
     [&] {
       return write_reimbursement_report(c.ctx, heads({QStringLiteral("C")}), reimbursement,
                                         reimbursement_report_path());
     },
     reimbursement_report_path()},
  };
  for (const auto& k : cases) {
    // Messages pile up over the loop, so the count before the write marks where this document's
    // own begin. Exactly one is expected for each document.
    const int asked = static_cast<int>(c.ui->texts().size());
    // Leaving a month out is not a failure: the writer still returns true.
    ASSERT_TRUE(k.write()) << k.document;
    EXPECT_EQ(c.ui->texts().mid(asked),
              QStringList{QStringLiteral("The salary of E02 for March 2025 is not computed since its data last changed: "
                                         "it is left out of the %1. The Salary Slip run computes it.")
                            .arg(QLatin1String(k.document))});
  }
  EXPECT_FALSE(payment_company::file_bytes(reimbursement_report_path()).contains("Vikram"));
}

} // namespace
