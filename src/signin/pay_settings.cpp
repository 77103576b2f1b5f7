/*
 * Holds the payroll settings of the signed-in company between the database and the texts a window
 * shows. Text fields are addressed by number, and the posting accounts by their place in
 * posting_columns, so the order of those tables is a contract between reading, captioning and
 * writing. Choice lists carry their code behind a mark, which chosen_code takes off again. The
 * time sheets allotted to a user are saved by comparing the stored rows with the ticked ones.
 */
#include "signin/pay_settings.h"

#include "db/column_of.h"
#include "common/app_context.h"
#include "common/company_numbers.h"
#include "common/sql_dialect.h"
#include "common/system_log.h"
#include "schema/account.h"

namespace {

// Stands between the shown text and the code; code_item writes it and chosen_code looks for it.
const QString kCodeMark = QStringLiteral(":;");

// Companies 8002 to 8009 and from 8011 up have funds of their own; 8001 and 8010 keep the first.
int caption_set(int company)
{
  // The result is a column of the captions table in pay_text_captions. This test comes first, so
  // it decides if both label tests hold.
  if (portuguese_fund_labels(company))
    return 1;
  return napsa_fund_labels(company) ? 2 : 0;
}

// Expects the shown text in the first column and the code in the second.
QStringList items_of(const db::Result& r)
{
  QStringList items;
  for (int row = 0; row < r.rows(); ++row)
    items << code_item(r.text(row, 0), r.text(row, 1));
  return items;
}

} // namespace

namespace {

// Each text field is a text member or a number member of the settings.
struct PayField {
  // Exactly one of the two is set for a field: pay_text and set_pay_text take the number member
  // whenever text is null, without testing it.
  QString CompanyPaySettings::*text = nullptr;
  std::optional<double> CompanyPaySettings::*number = nullptr;
};

const std::array<PayField, kPayTextFields>& pay_fields()
{
  using S = CompanyPaySettings;
  // The position is the field number and must agree with pay_text_captions: entry 3 is eps_max
  // there and "Max E.P.S Amount" in the captions, entry 12 is currency and "Payment Currency".
  static const std::array<PayField, kPayTextFields> fields{{
    {&S::epf_no, nullptr}, {&S::epf_bank, nullptr}, {&S::epf_bank_address, nullptr}, {nullptr, &S::eps_max},
    {nullptr, &S::eps_pcnt}, {nullptr, &S::pf_pcnt}, {nullptr, &S::employee_esi_pcnt}, {nullptr, &S::employer_esi_pcnt},
    {nullptr, &S::max_esi_salary}, {nullptr, &S::man_hours}, {nullptr, &S::leave_start_date},
    {nullptr, &S::ot_start_date}, {&S::currency, nullptr}, {nullptr, &S::minimum_gratuity_months},
    {nullptr, &S::retirement_age}, {nullptr, &S::minimum_casual_days_break}, {nullptr, &S::maximum_casual_days},
  }};
  return fields;
}

} // namespace

QString pay_text(const CompanyPaySettings& settings, int field)
{
  const PayField& f = pay_fields()[field];
  if (f.text)
    return settings.*f.text;
  const std::optional<double>& n = settings.*f.number;
  // Fifteen significant digits keep binary rounding out of sight, so 0.1 shows as "0.1"; a number
  // that is not set shows as empty text.
  return n ? QString::number(*n, 'g', 15) : QString();
}

void set_pay_text(CompanyPaySettings& settings, int field, const QString& text)
{
  const PayField& f = pay_fields()[field];
  if (f.text) {
    settings.*f.text = text;
    return;
  }
  bool ok = false;
  const double n = text.trimmed().toDouble(&ok);
  // Empty or unreadable text clears the number instead of storing 0. The conversion expects a
  // decimal point, so "12.5" is kept and "12,5" clears the field.
  settings.*f.number = ok ? std::optional<double>(n) : std::nullopt;
}

QStringList pay_text_captions(int company)
{
  // clang-format off
  static const char* const captions[9][3] = {
    {"EPF Registration No", "INSS Registration No.", "NRC Registration No."},
    {"E.P.F Bank A/c No.", "INSS Bank A/c No.", "NRC Bank A/c No."},
    {"E.P.F Bank Address", "INSS Bank Address", "NRC Bank Address"},
    {"Max E.P.S Amount", "Maximum INSS Amount", "Maximum NAPSA Amount"},
    {"E.P.S %", "INSS Employer %", "NAPSA Employer %"},
    {"P.F %", "INSS Employee %", "NAPSA Employee %"},
    {"Employee E.S.I %", "Sindicato %", "Employee Union %"},
    {"Employer E.S.I %", "Employer %", "Employer Union %"},
    {"For Salary Less Than", "For Salary Less Than", "For Salary Less Than"},
  };
  // clang-format on
  const int set = caption_set(company);
  QStringList list;
  // Only these nine captions depend on the company; those added after them are the same in each
  // set.
  for (const auto& row : captions)
    list << QString::fromLatin1(row[set]);
  list << QStringLiteral("Man Hours Per Day") << QStringLiteral("Leave Start Date") << QStringLiteral("O.T Start Date")
       << QStringLiteral("Payment Currency") << QStringLiteral("Minimum Months for Gratuity Eligibility")
       << QStringLiteral("Retirement Age") << QStringLiteral("Days Break Required")
       << QStringLiteral("Casual Worker Maximum Working Days");
  return list;
}

CompanyPaySettings load_pay_settings(AppContext& ctx)
{
  const QList<CompanyPaySettings> rows = pay_settings_map().select(ctx.CS_BRIMVALETTA, QStringLiteral("company = $1 ORDER BY rowpos"),
                                                            {Value(ctx.mCOMPANY_NUMBER)});
  // With several rows the lowest rowpos counts; with none the caller gets default settings.
  return rows.isEmpty() ? CompanyPaySettings{} : rows.first();
}

void save_pay_settings(AppContext& ctx, const CompanyPaySettings& settings)
{
  pay_settings_map().update(ctx.CS_BRIMVALETTA, settings);
}

const QStringList& week_days()
{
  static const QStringList days{QStringLiteral("Sunday"),   QStringLiteral("Monday"), QStringLiteral("Tuesday"),
                                QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
                                QStringLiteral("Saturday")};
  return days;
}

QStringList night_shift_items(const QString& man_hours)
{
  // Text that is no number, and hours of 0 or below, fall back to a shift of 8 hours.
  const double hours = man_hours.trimmed().toDouble() > 0 ? man_hours.trimmed().toDouble() : 8;
  QStringList items;
  for (int half = 0; half < 13; ++half) {
    // Steps 0 to 11 start every half hour from 18:00 to 23:30; the thirteenth starts at midnight.
    const int start = half < 12 ? 18 * 60 + half * 30 : 0;
    // Counted in hours from the midnight before the start, so it can pass 24: a start at 22:00
    // with 8 hours gives 30, shown as 06:00. With 7.5 hours, 18:00 gives 25.5, shown as 01:30.
    double end_hours = (start + 60 * hours) / 60;
    // The added half rounds to the nearest minute, as the cast alone would cut off a fraction that
    // falls just short.
    const int end_minutes = static_cast<int>((end_hours - static_cast<int>(end_hours)) * 60 + 0.5);
    int end_hour = static_cast<int>(end_hours);
    if (end_hours > 24)
      end_hour -= 24;
    items << QStringLiteral("%1:%2 - %3:%4")
               .arg(start / 60, 2, 10, QLatin1Char('0'))
               .arg(start % 60, 2, 10, QLatin1Char('0'))
               .arg(end_hour, 2, 10, QLatin1Char('0'))
               .arg(end_minutes, 2, 10, QLatin1Char('0'));
  }
  return items;
}

const QStringList& salary_slip_styles()
{
  static const QStringList styles{QStringLiteral("Horizontal x 3"), QStringLiteral("Vertical x 2")};
  return styles;
}

QString code_item(const QString& shown, const QString& code) { return shown + kCodeMark + code; }

QString chosen_code(const QString& text, const QString& stored)
{
  const qsizetype at = text.indexOf(kCodeMark);
  // "Wages:;W1" gives "W1". Text without the mark keeps the stored code, while a mark with nothing
  // behind it gives an empty code.
  return at < 0 ? stored : text.mid(at + kCodeMark.size()).trimmed();
}

QStringList salary_account_items(AppContext& ctx)
{
  QStringList items;
  for (const schema::Account& a : schema::account_list(ctx.CS_BRIMVALETTA, {{"P0206", "L0406"}}))
    items << code_item(a.acname, a.mcode);
  return items;
}

QStringList journal_book_items(AppContext& ctx)
{
  return items_of(ctx.CS_BRIMVALETTA.exec(
    QStringLiteral("SELECT description, abvr FROM parameter WHERE type = 'BOOK' AND code = $1 ORDER BY description"),
    {Value(ctx.mCOMPANY_NUMBER)}));
}

const QStringList& posting_columns()
{
  // These names go straight into the SQL text, which works because the list is fixed. Loading and
  // saving both follow its order, so a code keeps its place in the array.
  static const QStringList columns{
    QStringLiteral("salary_payable_ac"),    QStringLiteral("salary_paid_ac"),       QStringLiteral("journal_book_ac"),
    QStringLiteral("employee_pf_payable"),  QStringLiteral("employer_pf_payable"),  QStringLiteral("employer_pf_contribution"),
    QStringLiteral("employee_esi_payable"), QStringLiteral("employer_esi_payable"), QStringLiteral("employer_esi_contribution")};
  return columns;
}

std::array<QString, 9> load_posting_accounts(AppContext& ctx)
{
  const db::Result r = ctx.CS_BRIMVALETTA.exec(
    QStringLiteral("SELECT %1 FROM bottle_control WHERE company = $1 ORDER BY rowpos LIMIT 1").arg(posting_columns().join(u',')),
    {Value(ctx.mCOMPANY_NUMBER)});
  std::array<QString, 9> codes;
  // Without a row for the company, all nine codes stay empty.
  for (int i = 0; i < 9 && r.rows() > 0; ++i)
    codes[i] = r.text(0, i);
  return codes;
}

void save_posting_accounts(AppContext& ctx, const std::array<QString, 9>& codes)
{
  QStringList sets;
  QList<Value> values{Value(ctx.mCOMPANY_NUMBER)};
  for (int i = 0; i < 9; ++i) {
    // The company already holds $1, so column 0 takes $2 and column 8 takes $10, matching the
    // order in which values is filled.
    sets << QStringLiteral("%1 = $%2").arg(posting_columns()[i]).arg(i + 2);
    values << Value(codes[i]);
  }
  ctx.CS_BRIMVALETTA.exec(QStringLiteral("UPDATE bottle_control SET %1 WHERE company = $1").arg(sets.join(QStringLiteral(", "))),
                          values);
}

QStringList time_sheets(AppContext& ctx)
{
  const db::Result r = ctx.CS_BRIMVALETTA.exec(
    QStringLiteral("SELECT DISTINCT time_sheet FROM employee_master WHERE company = $1 AND time_sheet IS NOT NULL ORDER BY 1"),
    {Value(ctx.mCOMPANY_NUMBER)});
  return db::column_of(r);
}

QStringList allotted_time_sheets(AppContext& ctx, const QString& user_name)
{
  // The 2 ties the user name comparison to the second bound value.
  const db::Result r = ctx.CS_BRIMVALETTA.exec(
    QStringLiteral("SELECT ts FROM security_pay_ts WHERE company = $1 AND %1 ORDER BY ts")
      .arg(text_equals(QStringLiteral("username"), 2)),
    {Value(ctx.mCOMPANY_NUMBER), Value(user_name)});
  return db::column_of(r);
}

void save_time_sheets(AppContext& ctx, const QString& user_name, const QStringList& ticked)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const QString user = text_equals(QStringLiteral("username"), 2);
  // The deletes and inserts belong to one transaction, committed after the last insert.
  db::Transaction tx(conn);
  const db::Result rows = conn.exec(
    QStringLiteral("SELECT rowpos, ts FROM security_pay_ts WHERE company = $1 AND %1 ORDER BY ts, rowpos").arg(user),
    {Value(ctx.mCOMPANY_NUMBER), Value(user_name)});
  QStringList kept;
  for (int row = 0; row < rows.rows(); ++row) {
    const QString sheet = rows.text(row, 1);
    // The first row of a ticked sheet stays; a repeated row goes the way of an unticked one. With
    // rows A, A, B and ticks A, C, the first A is kept, the second A and B are deleted, and C is
    // inserted below.
    if (ticked.contains(sheet) && !kept.contains(sheet)) {
      kept << sheet;
      continue;
    }
    // The logged statement carries its values inside the text, hence the quoting. Both texts go
    // into one arg call, so a "%3" within the user name is not replaced.
    log_action(ctx, {QStringLiteral("FRM_PAYROLLS_SETUP"), user_name, QStringLiteral("LST_TS LF"), 0, ctx.clock->today(),
                     QStringLiteral("DELETE FROM SECURITY_PAY_TS WHERE COMPANY=%1 AND USERNAME='%2' AND TS='%3'")
                     .arg(ctx.mCOMPANY_NUMBER)
                     .arg(SQL_QUOTE(user_name), SQL_QUOTE(sheet))});
    // Deleting by rowpos removes just this row; a condition on the sheet would also take the kept
    // row of a duplicate.
    conn.exec(QStringLiteral("DELETE FROM security_pay_ts WHERE rowpos = $1"), {rows.value(row, 0)});
  }
  for (const QString& sheet : ticked)
    if (!kept.contains(sheet))
      conn.exec(QStringLiteral("INSERT INTO security_pay_ts (company, username, ts) VALUES ($1, $2, $3)"),
                {Value(ctx.mCOMPANY_NUMBER), Value(user_name), Value(sheet)});
  tx.commit();
}
