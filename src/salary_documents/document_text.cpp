#include "salary_documents/document_text.h"

#include "common/company_row.h"

#include <QLocale>

QString text_cell(const QString& text, int width)
{
  return text.left(width).leftJustified(width, u' ');
}

CompanyTitle company_title(db::Connection& conn, int company)
{
  const std::optional<CompanyRow> row = read_company_row(conn, company);
  return row ? CompanyTitle{company, row->company_name, row->company_address} : CompanyTitle{company, {}, {}};
}

QString not_computed_message(const QStringList& codes, const QDate& month, const QString& document)
{
  const QString who = codes.size() == 1
                        ? QStringLiteral("The salary of ") + codes.first()
                        : QStringLiteral("The salaries of %1 and %2")
                            .arg(codes.mid(0, codes.size() - 1).join(QStringLiteral(", ")), codes.last());
  const bool one = codes.size() == 1;
  return QStringLiteral("%1 for %2 %3 not computed since %4 data last changed: %5 left out of the %6. The Salary Slip "
                        "run computes %7.")
    .arg(who, QLocale::c().toString(month, QStringLiteral("MMMM yyyy")),
         one ? QStringLiteral("is") : QStringLiteral("are"), one ? QStringLiteral("its") : QStringLiteral("their"),
         one ? QStringLiteral("it is") : QStringLiteral("they are"), document,
         one ? QStringLiteral("it") : QStringLiteral("them"));
}

void for_each_row(const db::Result& rows, const std::function<void(const RowValues&)>& fn)
{
  QStringList names;
  for (int c = 0; c < rows.columns(); ++c)
    names << rows.column_name(c).toLower();
  RowValues row;
  for (int r = 0; r < rows.rows(); ++r) {
    // The first of two columns of one name counts, as a lookup by name finds it.
    row.clear();
    for (int c = rows.columns() - 1; c >= 0; --c)
      row.insert(names[c], rows.value(r, c));
    fn(row);
  }
}
