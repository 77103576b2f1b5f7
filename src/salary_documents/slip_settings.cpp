/*
 * Collects a company's slip settings from its company row and its control row, and picks the label
 * for its identity number. The two reads are independent, so one missing row leaves only its own
 * fields empty.
 */
#include "salary_documents/slip_settings.h"

#include "common/company_numbers.h"
#include "common/company_row.h"

SlipSettings read_slip_settings(db::Connection& conn, int company)
{
  SlipSettings s;
  if (const std::optional<CompanyRow> row = read_company_row(conn, company)) {
    s.company_address = row->company_address;
    s.currency = row->currency.trimmed();
    s.epf_no = row->epf_no.trimmed();
    s.slip_type = row->salary_slip_type;
    s.note_name = row->note_name.trimmed();
    s.coin_name = row->coin_name.trimmed();
  }
  // Ordering by rowpos makes the choice repeatable where a company has several control rows: the
  // lowest is used.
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
  if (nrc_identity_label(company))
    return QStringLiteral(" NRC Number");
  return QStringLiteral("P.F. Number");
}
