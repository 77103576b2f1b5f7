/*
 * Compares the register rows of the benchmark's company with the forms its invoices should give,
 * and returns a line of text per difference. check_forms reads the rows in one query and walks
 * them beside expected_forms with a single index that only moves forward, so both sides must keep
 * the same order. A row that meets its form goes to form_problems, which compares the remaining
 * columns.
 */
#include "forms_check.h"

#include "forms_company.h"

#include <QDate>

namespace bench {
namespace {

// "invoice 17's form C"
QString form_name(int invoice, const QString& kind)
{
  return QStringLiteral("invoice %1's form %2").arg(invoice).arg(kind);
}

// What is wrong with a row of the register against the form it should be.
QStringList form_problems(const db::Result& r, int row, const ExpectedForm& e)
{
  const QDate day(2024, 5, 1);
  const QString bill = QStringLiteral("O-2024-2025/A-%1").arg(e.invoice);
  // The numbers are positions in check_forms' SELECT list and must move with it; 0 and 2 are left
  // out because the walk has already matched them. Amounts are compared as text with two decimals,
  // so rounding noise in the doubles is no difference.
  const struct {
    const char* column;
    QString found;
    QString expected;
  } fields[] = {
    {"party", r.text(row, 1), e.party},
    {"formnumber", r.text(row, 3), e.number},
    {"bamt", QString::number(r.value(row, 4).toDouble(), 'f', 2), QString::number(e.amount, 'f', 2)},
    {"docfy", r.text(row, 5), QStringLiteral("2024-2025")},
    {"docinout", r.text(row, 6), QStringLiteral("O")},
    {"docseries", r.text(row, 7), QStringLiteral("2024-2025/A")},
    {"docdate", r.value(row, 8).toDate().toString(Qt::ISODate), day.toString(Qt::ISODate)},
    {"bno", r.text(row, 9), bill},
    {"bdt", r.value(row, 10).toDate().toString(Qt::ISODate), day.toString(Qt::ISODate)},
    {"eprog", r.text(row, 11), QStringLiteral("Bottle")},
  };
  QStringList problems;
  for (const auto& f : fields)
    if (f.found != f.expected)
      problems << QStringLiteral("%1: %2 \"%3\", expected \"%4\"")
                    .arg(form_name(e.invoice, e.kind), QLatin1String(f.column), f.found, f.expected);
  return problems;
}

} // namespace

QStringList check_forms(db::Connection& conn, int parties)
{
  const db::Result r =
    conn.exec(QStringLiteral(
                "SELECT docnumber, party, form, formnumber, bamt, docfy, docinout, docseries, docdate, bno, bdt, eprog "
                "FROM stform WHERE company = $1 ORDER BY docnumber, form, rowpos"),
              {Value(kFormsCompany)});
  // Both in invoice and kind order: walked side by side.
  QStringList problems;
  int row = 0;
  for (int invoice = 1; invoice <= parties; ++invoice) {
    for (const ExpectedForm& e : expected_forms(invoice)) {
      // Rows before this form's place: of an earlier invoice or kind, more than it names.
      while (row < r.rows()
             && (r.value(row, 0).toInt() < invoice || (r.value(row, 0).toInt() == invoice && r.text(row, 2) < e.kind))) {
        problems << QStringLiteral("%1: a row the invoices do not name")
                      .arg(form_name(r.value(row, 0).toInt(), r.text(row, 2)));
        ++row;
      }
      // Takes one row per form: of two C rows for invoice 1, the second is reported by the loop
      // above when H is looked for.
      if (row < r.rows() && r.value(row, 0).toInt() == invoice && r.text(row, 2) == e.kind) {
        problems << form_problems(r, row, e);
        ++row;
      } else {
        // The index stays put: the row there may belong to a later form.
        problems << QStringLiteral("%1: missing").arg(form_name(invoice, e.kind));
      }
    }
  }
  // What is left is a surplus row of the last form or kind, or an invoice number above `parties`.
  for (; row < r.rows(); ++row)
    problems
      << QStringLiteral("%1: a row the invoices do not name").arg(form_name(r.value(row, 0).toInt(), r.text(row, 2)));
  return problems;
}

} // namespace bench
