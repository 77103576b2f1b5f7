#include "salary_documents/slip_settings.h"

SlipSettings read_slip_settings(db::Connection& conn, int company)
{
  SlipSettings s;
  const db::Result row = conn.exec(
    QStringLiteral("SELECT company_address, currency, epf_no, salary_slip_type, note_name, coin_name FROM brimvaletta "
                   "WHERE company = $1 ORDER BY rowpos LIMIT 1"),
    {Value(company)});
  if (row.rows() > 0) {
    s.company_address = row.text(0, 0);
    s.currency = row.text(0, 1).trimmed();
    s.epf_no = row.text(0, 2).trimmed();
    s.slip_type = row.text(0, 3);
    s.note_name = row.text(0, 4).trimmed();
    s.coin_name = row.text(0, 5).trimmed();
  }
  const db::Result control = conn.exec(
    QStringLiteral("SELECT journal_book_ac FROM bottle_control WHERE company = $1 ORDER BY rowpos LIMIT 1"),
    {Value(company)});
  if (control.rows() > 0)
    s.journal_book_ac = control.text(0, 0).trimmed();
  return s;
}

QString identity_label(int company)
{
  if (company == 8001)
    return QStringLiteral("NUIT Number");
  if (company > 9000)
    return QStringLiteral(" NRC Number");
  return QStringLiteral("P.F. Number");
}
