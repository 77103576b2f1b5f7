#include "salary_documents/document_text.h"

QString text_cell(const QString& text, int width)
{
  return text.left(width).leftJustified(width, u' ');
}

CompanyTitle company_title(db::Connection& conn, int company)
{
  const db::Result r = conn.exec(QStringLiteral("SELECT company_name, company_address FROM brimvaletta "
                                                "WHERE company = $1 ORDER BY rowpos LIMIT 1"),
                                 {Value(company)});
  CompanyTitle t{company, {}, {}};
  if (r.rows() > 0) {
    t.name = r.text(0, 0);
    t.address = r.text(0, 1);
  }
  return t;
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
