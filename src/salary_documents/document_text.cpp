/*
 * Gives report writers fixed-width cells, a company title and rows keyed by lower-case column
 * name, keeping no state between calls.
 */
#include "salary_documents/document_text.h"

#include "common/company_row.h"

QString text_cell(const QString& text, int width)
{
  return text.left(width).leftJustified(width, u' ');
}

CompanyTitle company_title(db::Connection& conn, int company)
{
  const std::optional<CompanyRow> row = read_company_row(conn, company);
  // Without a company row the number still stands, with an empty name and address.
  return row ? CompanyTitle{company, row->company_name, row->company_address} : CompanyTitle{company, {}, {}};
}

void for_each_row(const db::Result& rows, const std::function<void(const RowValues&)>& fn)
{
  QStringList names;
  for (int c = 0; c < rows.columns(); ++c)
    names << rows.column_name(c).toLower();
  // One map is refilled for each row, so `fn` must copy what it needs after it returns.
  RowValues row;
  for (int r = 0; r < rows.rows(); ++r) {
    // The first of two columns of one name counts, as a lookup by name finds it.
    row.clear();
    for (int c = rows.columns() - 1; c >= 0; --c)
      row.insert(names[c], rows.value(r, c));
    fn(row);
  }
}
