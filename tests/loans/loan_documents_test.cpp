/*
 * Checks the loan slip and the cash receipt, first as page descriptions and then as finished PDF
 * files. The page tests fill SlipValues or ReceiptValues, have the page built, and look up its
 * texts by their height through at(). The file tests point the program at a temporary install
 * folder, print through LoanDocumentPrinter, and examine the files, the notices shown and the
 * documents opened. The heights and the spacing within the texts are part of what is checked, so a
 * change of layout has to be carried over here.
 */
#include "loans/loan_documents.h"

#include "loan_fixture.h"
#include "loans/loan_pdf.h"
#include "pdf/pdf_checks.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

class LoanDocuments : public LoanFixture {
protected:
  LoanDocuments() { employee(QStringLiteral("E1"), QDate(2020, 1, 1)); }

  // Values of a complete slip, with only the loan type left to the test. No status is set, which
  // the slip prints as Pending Approval. Of the six surety places just the first is filled, in the
  // "name {code}" form that the page has to take apart.
  SlipValues slip(const QString& type)
  {
    SlipValues v;
    v.loan_type = type;
    v.loan_date = kToday;
    v.form_number = 12;
    v.employee.ecode = QStringLiteral("E1");
    v.employee.name = QStringLiteral("Asha Rao");
    v.sureties = QStringList{QStringLiteral("Ravi Kumar {E7}"), {}, {}, {}, {}, {}};
    v.sanctioned = QStringLiteral("10000");
    v.interest = QStringLiteral("12");
    v.instalments = QStringLiteral("24");
    v.deduct_from = QDate(2024, 4, 1);
    return v;
  }

  // The texts of the page at a height, joined.
  static QString at(const LoanPage& page, double y)
  {
    // Texts keep the order in which the page holds them. A height without texts gives an empty
    // string, which the checks for a missing line rely on. The heights are floating-point numbers,
    // so they are compared with a tolerance, not for exact equality.
    QStringList texts;
    for (const PageText& t : page.texts)
      if (qFuzzyCompare(t.y, y))
        texts << t.text;
    return texts.join(u'|');
  }
};

TEST_F(LoanDocuments, TheSlipPrintsTheSanctionTermsOrOnlyTheGrantsAmount)
{
  const LoanPage loan_slip = loan_slip_page(c.ctx, QStringLiteral("Loan Approval"), slip(QStringLiteral("HL")), {});
  EXPECT_EQ(at(loan_slip, 24.7), QStringLiteral("   Recoverable In :  24 Installments Starting From : Apr/2024"));
  EXPECT_TRUE(at(loan_slip, 24.1).startsWith(QStringLiteral("Sanctioned Amount :      10000  Interest Charged @ :   12.00")));
  EXPECT_TRUE(at(loan_slip, 24.3).isEmpty());
  // The surety "Ravi Kumar {E7}" is printed as two columns: the code in the first 13 characters,
  // the name from there on.
  EXPECT_EQ(at(loan_slip, 7.2).left(13).trimmed(), QStringLiteral("E7"));
  EXPECT_EQ(at(loan_slip, 7.2).mid(13), QStringLiteral("Ravi Kumar"));
  EXPECT_TRUE(at(loan_slip, 28.6).contains(QStringLiteral("Loan Status as on 15-Mar-2024 : Pending Approval")));

  // A grant is not repaid by instalments, so its amount stands alone at 24.3, and both the line
  // with the interest at 24.1 and the recovery line at 24.7 are missing.
  const LoanPage grant = loan_slip_page(c.ctx, QStringLiteral("Loan Approval"), slip(QStringLiteral("GRANT")), {});
  EXPECT_EQ(at(grant, 24.3), QStringLiteral("Sanctioned Amount :      10000"));
  EXPECT_TRUE(at(grant, 24.1).isEmpty());
  EXPECT_TRUE(at(grant, 24.7).isEmpty());
  EXPECT_EQ(grant.rules.size(), 26);
}

TEST_F(LoanDocuments, TheSlipListsAtMostFourLoansOfTheYearBefore)
{
  // Loans on the 15th of each month from February 2024 back to September 2023, with amounts of 100
  // to 600. The amount tells which loan a printed line came from.
  for (int m = 1; m <= 6; ++m)
    loan(loan_status::Approved, kToday.addMonths(-m), 100 * m);
  loan(loan_status::Approved, QDate(2023, 2, 28), 9999); // before the first of the month a year back
  loan(QString(), kToday, 5);                             // the loan's own day
  const QList<EarlierLoan> earlier = earlier_loans(c.ctx, QStringLiteral("E1"), kToday);
  // Newest first and cut at four: February, January, December and November. The loan dated on the
  // slip's own day is not an earlier one; if it counted, it would stand first.
  ASSERT_EQ(earlier.size(), 4);
  EXPECT_EQ(earlier.first().loan_date, QDate(2024, 2, 15));
  EXPECT_EQ(earlier.last().loan_date, QDate(2023, 11, 15));
  const LoanPage page = loan_slip_page(c.ctx, QStringLiteral("Loan Requisition Form"), slip(QStringLiteral("HL")), earlier);
  EXPECT_TRUE(at(page, 13.2).startsWith(QStringLiteral("15-Feb-2024   House repair")));
  // 100 is the amount of the loan one month back, so date and amount come from the same row.
  EXPECT_TRUE(at(page, 13.2).endsWith(QStringLiteral("    100")));
  EXPECT_TRUE(at(page, 15.6).isEmpty());
}

TEST_F(LoanDocuments, AReceiptShowsWhatWasOwedBeforeItAndAPaymentTheSanction)
{
  // None of the values filled in below names a currency; the INR on the amount line comes from
  // this row.
  conn().exec(QStringLiteral("UPDATE brimvaletta SET currency = 'INR'"));
  ReceiptValues v;
  v.cash.type = loan_cash_type::Receipt;
  v.cash.rec_no = 7;
  v.cash.rec_date = kToday;
  v.cash.rec_amount = 1500;
  v.cash.remarks = QStringLiteral("Part repayment");
  v.loan_field = QStringLiteral("LOAN");
  v.loan_type = QStringLiteral("HL");
  v.loan_sanctioned = Value(10000.0);
  v.loan_number = QStringLiteral("12");
  // What was owed before the receipt is handed in, not worked out by the page. The page only takes
  // the receipt off it: 4000 - 1500 = 2500.
  v.outstanding_before = 4000;
  const LoanPage receipt = loan_receipt_page(c.ctx, QStringLiteral("Cash Recovery"), v);
  EXPECT_TRUE(at(receipt, 2.5).contains(QStringLiteral("RECEIPT (LOAN SETTLEMENT)")));
  EXPECT_EQ(at(receipt, 5), QStringLiteral("Received an Amount of INR        1500.00"));
  EXPECT_EQ(at(receipt, 8), QStringLiteral("Current Loan Outstanding :         4000.00"));
  EXPECT_EQ(at(receipt, 9), QStringLiteral("     Balance Loan Amount :         2500.00"));
  EXPECT_TRUE(at(receipt, 5.5).startsWith(QStringLiteral("(in words) ")));

  v.cash.type = loan_cash_type::Payment;
  const LoanPage payment = loan_receipt_page(c.ctx, QStringLiteral("Cash Recovery"), v);
  EXPECT_TRUE(at(payment, 2.5).contains(QStringLiteral("LOAN PAYMENT ACKNOWLEDGEMENT")));
  // For a payment the same height shows the sanctioned amount instead, and the balance line is
  // dropped, although outstanding_before is still set to 4000.
  EXPECT_EQ(at(payment, 8), QStringLiteral(" Total Amount Sanctioned :        10000.00"));
  EXPECT_TRUE(at(payment, 9).isEmpty());
}

TEST(LoanDocumentFiles, TheSlipAndTheReceiptOfAModeHaveFilesOfTheirOwn)
{
  // Blanks in the mode become underscores in the file name, and a receipt adds its type. Without
  // that addition, a slip and a receipt of one mode would overwrite each other.
  EXPECT_TRUE(loan_slip_path(QStringLiteral("Loan Approval")).endsWith(QStringLiteral("/REPORTS/Loan_Approval.PDF")));
  EXPECT_TRUE(loan_receipt_path(QStringLiteral("Cash Recovery"), loan_cash_type::Receipt)
                .endsWith(QStringLiteral("/REPORTS/Cash_Recovery_Receipt.PDF")));
  EXPECT_NE(loan_slip_path(QStringLiteral("Cash Recovery")), loan_receipt_path(QStringLiteral("Cash Recovery"), loan_cash_type::Receipt));
}

} // namespace

namespace {

// The documents written through the PDF writer into an install folder of the test's own.
class LoanDocumentFilesWritten : public LoanDocuments {
protected:
  // The PICTURES folder is created but left empty, which is what brings up the notice about the
  // letterhead.
  void SetUp() override
  {
    qputenv("BRIMVALETTA_HOME", dir.path().toUtf8());
    QDir(dir.path()).mkpath(QStringLiteral("REPORTS"));
    QDir(dir.path()).mkpath(QStringLiteral("PICTURES"));
  }
  // The variable belongs to the whole process. Left in place, it would send later tests to a
  // folder that is deleted together with dir.
  void TearDown() override { qunsetenv("BRIMVALETTA_HOME"); }
  QTemporaryDir dir;
};

TEST_F(LoanDocumentFilesWritten, SlipAndReceiptAreValidFilesAndAMissingLetterheadIsReportedOnce)
{
  LoanDocumentPrinter printer(c.ctx, QStringLiteral("/usr/share/matplotlib/mpl-data/fonts/pdfcorefonts"));
  // Asked for only now that SetUp has set the install folder, so that the path lies inside it.
  const QString slip_file = loan_slip_path(QStringLiteral("Loan Approval"));
  ASSERT_TRUE(printer.print(loan_slip_page(c.ctx, QStringLiteral("Loan Approval"), slip(QStringLiteral("HL")), {}), slip_file));
  ReceiptValues v;
  v.cash.type = loan_cash_type::Receipt;
  v.cash.rec_no = 3;
  v.cash.rec_date = kToday;
  v.cash.rec_amount = 250;
  v.outstanding_before = 1000;
  const QString receipt_file = loan_receipt_path(QStringLiteral("Loan Approval"), v.cash.type);
  ASSERT_TRUE(printer.print(loan_receipt_page(c.ctx, QStringLiteral("Loan Approval"), v), receipt_file));

  for (const QString& file : {slip_file, receipt_file})
    EXPECT_EQ(external_check_errors(file), QStringList()) << file.toStdString();
  // The heading is that of the requisition form even though the mode is Loan Approval; the mode
  // decides the file name.
  EXPECT_TRUE(extracted_text(slip_file).contains(QStringLiteral("LOAN REQUISITION FORM")));
  EXPECT_TRUE(extracted_text(slip_file).contains(QStringLiteral("Installments Starting From : Apr/2024")));
  EXPECT_TRUE(extracted_text(receipt_file).contains(QStringLiteral("Balance Loan Amount :")));
  // 1000 owed less the 250 received.
  EXPECT_TRUE(extracted_text(receipt_file).contains(QStringLiteral("750.00")));
  // Another window's documents in the same session: the notice is not given again, and it says
  // where the picture goes in the words every document uses.
  LoanDocumentPrinter another(c.ctx, QStringLiteral("/usr/share/matplotlib/mpl-data/fonts/pdfcorefonts"));
  ASSERT_TRUE(another.print(loan_receipt_page(c.ctx, QStringLiteral("Loan Approval"), v), receipt_file));
  // Three prints by two printers give one notice, so the memory of having given it must outlive a
  // single printer.
  EXPECT_EQ(c.ui->texts(),
            QStringList{QStringLiteral("Letterhead picture not found: %1\r\rThe documents are printed without it. Put the "
                                       "company's letterhead there (a JPEG picture) to print it at their top.")
                          .arg(QDir(dir.path()).filePath(QStringLiteral("PICTURES/LetterHead1.JPG")))});
  QStringList opened;
  for (const RecordingDesktop::Call& call : c.desktop->calls)
    opened << call.target;
  // The receipt was printed twice to the same path and is opened both times. The extra parentheses
  // keep the commas of the list from being read as macro arguments.
  EXPECT_EQ(opened, (QStringList{slip_file, receipt_file, receipt_file})) << "each print opens its document";
}

} // namespace
