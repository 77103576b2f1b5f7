// The last page of the sale documents: totals, adjustments, amount in words, terms, signatures
// and the entry stamp.
#include "common/amount_words.h"
#include "common/app_context.h"
#include "common/company_numbers.h"
#include "common/company_defaults.h"
#include "common/decimal_rounding.h"
#include "common/sql_dialect.h"
#include "common/value_format.h"
#include "sales/company_rules.h"
#include "sales/sale_document_run.h"
#include "sales/sales_context.h"

namespace sales {
namespace {

// Ties go to the even digit, so 2.5 prints as 2 and 3.5 as 4. amount_in_words rounds half to even
// as well, which keeps the figure and the words of an invoice the same.
QString whole(double value)
{
  return fixed_decimal_text(value, 0, Rounding::HalfEven);
}

// The terms of delivery notes, with the receiver's fields beside the first four rows.
const char* const kDeliveryTerms[][2] = {
  {"1. Goods & Service Tax shall be charged at the time of monthly billing as", "        Name:"},
  {"   per provisions of GST, 2017.", " Designation:"},
  {"2. Goods are being sent on hiring basis and are returnable.", " Contact No.:"},
  {"   GOODS ARE NOT MENT FOR SALE.", nullptr},
  {"3. Subject to terms & conditions of M.O.U & U Dated", nullptr},
  {"4. The material will be carried & returned back by the hirer at his on cost", nullptr},
  {"   & responsibility.", nullptr},
  {"5. No receipt for material returned & amount paid to the company shall be", nullptr},
  {"   valid unless signed by an authorised person.", nullptr},
  {"6. The material received through this challan will not be transfered to any", nullptr},
  {"   other site/project without written permission from", nullptr},
};

// Each row carries its own y, 0.3 below the row before it. The last stands at 28.8, so another row
// at this spacing would fall at 29.1, close above the entry stamp at 29.3.
const struct {
  double y;
  const char* text;
} kSaleTerms[] = {{27.6, " 1. Goods Once Sold are not returnable"},
                  {27.9, " 2. Warranty Validity as per Terms & Conditions mentioned by"},
                  {28.2, "    the Manufacturer"},
                  {28.5, " 3. Warranty/Service provided directly by the Manufacturer"},
                  {28.8, "   only."}};

} // namespace

// The quantity total of the VAT form is a whole number: the exact sum rounded once, so that three
// lines of 1.4 total 4 (rounding after every addition would print 3).
double SaleDocumentRun::quantity_total() const
{
  return is_gst() ? totals_.quantity : round_half_even(totals_.quantity);
}

// Closes the documents that is_sale_kind turns down. Adjustments and invoice amount are left out
// here; the value printed is the taxable total in whole units, with the document's currency on the
// GST form and the company's on the VAT form.
void SaleDocumentRun::delivery_totals()
{
  const QString currency = is_gst() ? doc_.currency : company("CURRENCY").toString();
  font(10, 2);
  text(aligned(QStringLiteral("Total "), 45, "CR") + num(quantity_total(), 9, 2, QStringLiteral("-"))
         + aligned(QStringLiteral("Approximate Value of Goods: ") + currency + u' ' + whole(totals_.taxable), 42, "C"),
       0.27, 24.75);
  font(9, 2);
  // The words spell the quantity total of the row above, not the value of the goods.
  text(QStringLiteral(" In Words : ") + AMOUNT_IN_WORDS(ctx_, quantity_total()) + QStringLiteral("Only"), 0.27, 25.15);
  if (is_production_slip(form_, doc_.kind))
    production_receiver();
  else
    delivery_terms();
}

// Takes the place of the terms on a production slip: blank receiver fields down the left for
// filling in by hand, the company's signature block on the right.
void SaleDocumentRun::production_receiver()
{
  font(14, 2);
  text(aligned(QStringLiteral("Receiver Details"), 40, "C"), 0.3, 25.8);
  text(aligned(QStringLiteral("        Name:"), 40, "L"), 0.3, 26.5);
  text(aligned(QStringLiteral(" Designation:"), 40, "L"), 0.3, 27);
  text(aligned(QStringLiteral(" Contact No.:"), 40, "L"), 0.3, 27.5);
  text(aligned(QStringLiteral("Signature"), 40, "R"), 0.3, 28);
  font(9, 2);
  text(QStringLiteral("For ") + ctx_.mCOMPANY_NAME, 13.1, 25.7);
  text(QStringLiteral("Authorised Signatory"), 16.3, 28.7);
}

// Lays the terms and the receiver's fields out as two halves of the same text rows: 75 columns for
// the term, then 40 for the field.
void SaleDocumentRun::delivery_terms()
{
  font(9, 2);
  text(aligned(QStringLiteral("Terms & Conditions"), 67, "C") + aligned(QStringLiteral("Receiver Details"), 40, "C"), 0.27,
       25.55);
  font(8, 2);
  double y = 25.9;
  for (const auto& [term, field] : kDeliveryTerms) {
    QString line = aligned(QString::fromLatin1(term), 75, "L");
    // Three rows bring a field of their own and the fourth gets "Signature", found by its y: 25.9
    // + 3 x 0.25 = 26.65. The equality test holds because 0.25 is exact in binary and the sums
    // stay between 16 and 32. Another starting y or step needs another value here, or the word is
    // not printed.
    if (field)
      line += aligned(QString::fromLatin1(field), 40, "L");
    else if (y == 26.65)
      line += aligned(QStringLiteral("Signature"), 40, "R");
    text(line, 0.27, y);
    y += 0.25;
  }
  // The company name ends the sentence of term 6. The eleven rows of the table end at 28.4, so
  // this row at 28.65 is the next step of 0.25; a row added to the table would print over it.
  text(aligned(QStringLiteral("   ") + ctx_.mCOMPANY_NAME, 75, "L"), 0.27, 28.65);
  text(QStringLiteral("7. All disputes shall be subject to ") + company("JURISDICTION").toString()
         + QStringLiteral(" Jurisdiction Only"),
       0.27, 28.9);
  font(9, 2);
  text(QStringLiteral("For ") + ctx_.mCOMPANY_NAME, 13.1, 27);
  text(QStringLiteral("Authorised Signatory"), 16.3, 28.9);
}

// Prints the column totals in one of three layouts, whose widths have to follow the columns of the
// lines above: one VAT column, SGST with CGST, or IGST. The blocks below them come after the first
// adjustment has been added to the grand total.
void SaleDocumentRun::sale_totals()
{
  const QString zero = QStringLiteral("0"), dash = QStringLiteral("-");
  if (!is_gst()) {
    font(10, 2);
    text(aligned(QStringLiteral("Total"), 40, "CR") + num(quantity_total(), 4, 0, dash) + blanks(9)
           + num(totals_.discount, 9, 2, dash) + num(totals_.taxable, 10, 2, dash) + num(totals_.vat, 14, 2, zero)
           + num(totals_.grand, 11, 2, dash),
         0.27, 25.5);
  } else if (intra_state()) {
    font(8, 2);
    text(aligned(QStringLiteral("Total"), 32, "CR") + num(totals_.quantity, 6, 0, dash) + blanks(10)
           + num(totals_.discount, 9, 2, dash) + num(totals_.taxable, 11, 2, dash) + num(totals_.sgst, 14, 2, zero)
           + num(totals_.cgst, 14, 2, zero) + num(totals_.cess, 14, 2, zero) + num(totals_.grand, 11, 2, dash),
         0.27, 25.5);
  } else {
    font(8, 2);
    text(aligned(QStringLiteral("Total"), 33, "CR") + num(totals_.quantity, 14, 0, dash) + blanks(10)
           + num(totals_.discount, 9, 2, dash) + num(totals_.taxable, 11, 2, dash) + num(totals_.igst, 16, 2, zero)
           + num(totals_.cess, 16, 2, zero) + num(totals_.grand, 12, 2, dash),
         0.27, 25.5);
  }
  // The total row above shows the sum of the lines; the invoice amount and its words include the
  // first adjustment. Lines of 1000 with an adjustment of 50 print 1000.00 in the row and 1050 as
  // the invoice amount. The sum changes totals_ itself, so this method may run once per document.
  totals_.grand += doc_.adjustment_amounts[0];
  adjustments();
  invoice_amount();
  bank_block();
  amount_in_words();
  sale_terms();
  font(9, 2);
  text(aligned(QStringLiteral("Authorised Signatory"), 25, "CR"), 16.3, 28.9);
}

void SaleDocumentRun::adjustments()
{
  const QString dash = QStringLiteral("-");
  font(8, 2);
  // The inner alignment gives the labels a common width of 14 and the outer one moves them right
  // within 104, so they all start at column 90. The rows run from 25.75 to 26.75, which leaves 27
  // for the balance.
  for (int k = 0; k < 5; ++k)
    text(aligned(aligned(doc_.adjustment_labels[k], 14, "L"), 104, "R") + num(doc_.adjustment_amounts[k], 17, 2, dash),
         0.27, 25.75 + 0.25 * k);
  // The balance is the third amount less the fourth and fifth: 500, 200 and 100 leave 200. The
  // first two amounts have no part in it.
  const auto& a = doc_.adjustment_amounts;
  text(aligned(QStringLiteral("Balance"), 104, "R") + num(a[2] - a[3] - a[4], 17, 2, dash), 0.27, 27);
}

// The 32 blanks leave the left of the page to the bank block, whose rows run beside this one. Only
// the exact kind "Sale Return" reads as a refund.
void SaleDocumentRun::invoice_amount()
{
  font(is_gst() ? 9 : 10, 2);
  const QString word = doc_.kind == QLatin1String("Sale Return") ? QStringLiteral("Refund") : QStringLiteral("Invoice");
  text(blanks(32) + aligned(word + QStringLiteral(" Amount : ") + whole(totals_.grand)
                              + (currency_shown() ? QStringLiteral(" (") + doc_.currency + u')' : QString()),
                            30, "C"),
       0.3, 26);
}

// Printed only when the control flag is set. The block has no effect on the position of the
// others, since every row is placed by a fixed y.
void SaleDocumentRun::bank_block()
{
  font(7, 2);
  if (!control_flag(ctx_, QStringLiteral("POS_SALE_PRINT_BANK")))
    return;
  auto field = [&](const char* name) { return company(name).toString(); };
  // Bank name and address are wrapped as one text, so a short name leaves its room to the address.
  // Two lines of 28 are printed; what runs past them is dropped.
  const Value bank(field("CURR_BANK_NAME") + QStringLiteral(", ") + field("CURR_BANK_ADD1"));
  const Value account_name(field("CURR_BANK_AC_NAME"));
  text(QStringLiteral("Our Bank:") + WRAP_LINE(bank, 1, 28), 0.3, 25.8);
  text(blanks(9) + WRAP_LINE(bank, 2, 28), 0.3, 26.02);
  text(QStringLiteral("    IFSC:") + aligned(field("CURR_BANK_IFSC"), 28, "L"), 0.3, 26.24);
  text(QStringLiteral("A/c Name:") + WRAP_LINE(account_name, 1, 28), 0.3, 26.56);
  text(blanks(9) + WRAP_LINE(account_name, 2, 28), 0.3, 26.78);
  text(QStringLiteral("A/c  No.:") + aligned(field("CURR_BANK_ACC"), 28, "L"), 0.3, 27);
}

// Currency and coin names stay empty for a plain home sale; "Cents" is passed for a foreign party
// only, not for a mere difference of currency.
void SaleDocumentRun::amount_in_words()
{
  QString note = currency_shown() ? doc_.currency : QString();
  QString coin = foreign_ ? QStringLiteral("Cents") : QString();
  // The total is rounded before it is spelled, so 1050.50 is spelled as 1050, as in the invoice
  // amount.
  const Value words(AMOUNT_IN_WORDS(ctx_, round_half_even(totals_.grand), true, note, coin));
  font(8, 2);
  text(blanks(32) + QStringLiteral("In Words: ") + WRAP_LINE(words, 1, 48), 0.3, 26.4);
  // The 42 blanks are the 32 of the first line plus the ten characters of "In Words: ", which sets
  // the continuation under the first word.
  text(blanks(42) + WRAP_LINE(words, 2, 48), 0.3, 26.7);
  text(blanks(42) + WRAP_LINE(words, 3, 48), 0.3, 27);
}

// For a foreign party 54 blanks replace the heading, so that the company name keeps its column.
void SaleDocumentRun::sale_terms()
{
  font(9, 2);
  text((foreign_ ? blanks(54) : aligned(QStringLiteral("Terms & Conditions"), 54, "CR"))
         + aligned(QStringLiteral(" For ") + ctx_.mCOMPANY_NAME, 46, "CR"),
       0.27, 27.3);
  font(8, 0);
  const int company = ctx_.mCOMPANY_NUMBER;
  // Retail shops take their terms from the site texts, one every 0.25. Exporters get an export
  // reference instead of terms, and only for a foreign party when one is found for the document's
  // date. The VAT form and the other companies print the fixed terms.
  if (is_gst() && is_retail_shop(company)) {
    double y = 27.6;
    for (const QString& term : options_.texts.retail_terms) {
      text(term, 0.27, y);
      y += 0.25;
    }
  } else if (is_gst() && is_exporter(company)) {
    const SaleDocumentTexts::ExportReference* reference = options_.texts.export_reference(company, doc_.date);
    if (foreign_ && reference) {
      font(16, 2);
      text(QStringLiteral("Export Reference No.: ") + reference->number, 0.27, 28);
      text(QStringLiteral("Dated: ") + reference->dated, 0.27, 28.5);
      font(8, 0);
    }
  } else {
    for (const auto& term : kSaleTerms)
      text(QString::fromLatin1(term.text), 0.27, term.y);
  }
}

// System, time and user each fall back to the current ones when the document brings none. The
// reprint date depends on the entry time alone.
void SaleDocumentRun::entry_stamp()
{
  const QString system = doc_.entry_system.isEmpty() ? COMPUTER_NAME(ctx_) : doc_.entry_system;
  // The last 11 characters are the length of "hh:mm:ss AP", so an entry time with a date in front,
  // such as "05-Jan-2024 03:15:20 PM", prints as "03:15:20 PM".
  const QString time = doc_.entry_time.isEmpty() ? now_.toString(QStringLiteral("hh:mm:ss AP")) : doc_.entry_time.right(11);
  const QString user = doc_.entry_user.isEmpty() ? ctx_.DCMB_USERNAME : doc_.entry_user;
  QString right = QStringLiteral("Usr:") + user;
  if (!doc_.entry_time.isEmpty())
    right += QStringLiteral("   Rp:") + SQL_DATE(ctx_, Value(now_), true, false);
  font(7, 2);
  text(aligned(QStringLiteral("Sys:") + system + QStringLiteral("   Tm:") + time, 60, "L") + aligned(right, 78, "R"), 0.27,
       29.3);
}

} // namespace sales
