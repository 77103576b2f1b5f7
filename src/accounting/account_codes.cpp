/*
 * Makes codes for new accounts, finds or adds accounts in acname, and answers questions about an
 * account's name, balance-sheet group and balance. The two code makers take a lock, read the
 * highest serial in use and return the next one; they insert nothing, so a number counts as used
 * only once the caller has written the account. ENSURE_ACCOUNT and the two GST functions all go
 * through ensure_row, which leaves an existing account as it is.
 */
#include "accounting/account_codes.h"

#include "accounting/account_locks.h"
#include "accounting/accounting_settings.h"
#include "common/app_context.h"
#include "common/company_numbers.h"
#include "common/messages.h"
#include "db/advisory_locks.h"
#include "db/catalog.h"
#include "schema/account.h"

namespace accounting {
namespace {

// Account codes are at most this long, whatever width the column was given.
constexpr int kAccountCodeWidth = 21;
// The group of an account whose caller names none, and of every GST account added here.
const QString kHelperGroup = QStringLiteral("L040301");

// The account, added with the name, group and lock date when missing; under the code's lock, so
// that two workstations add it once.
schema::Account ensure_row(AppContext& ctx, const QString& code, const QString& name, const QString& group,
                           const QDate& lock_date)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  db::Transaction tx(conn);
  // Locked before the first read: otherwise two sessions could both find the code missing and both
  // insert it.
  db::lock_for_transaction(conn, db::account_codes_lock(db::AccountCodeScope::Account, code));
  const auto read = [&conn, &code] {
    return conn.exec(QStringLiteral("SELECT mcode, acname FROM acname WHERE mcode = $1 LIMIT 1"), {Value(code)});
  };
  db::Result r = read();
  // An account already there keeps its own name, group and lock date; the arguments count only for
  // a new one.
  if (r.rows() == 0) {
    conn.exec(QStringLiteral("INSERT INTO acname (mcode, acname, control, lock_date) VALUES ($1, $2, $3, $4)"),
              {Value(code), Value(name), Value(group), Value(lock_date)});
    // Read again so that the caller gets the code and name as the table holds them.
    r = read();
  }
  tx.commit();
  return schema::account_map().read(r, 0);
}

QString rate_text(double rate)
{
  // Up to ten significant digits without trailing zeros: 18.0 gives "18", 2.5 gives "2.5".
  return QString::number(rate, 'g', 10);
}

} // namespace

// The code is five characters of prefix, seven of company number and nine of serial. For prefix
// L0403 and company 3, the first one is L0403, 3000000 and 000000001 joined together.
QString NEW_ACCOUNT_CODE(AppContext& ctx, const QString& group_prefix)
{
  // A short prefix is filled with blanks, which keeps the serial at position 13, where the query
  // looks for it.
  const QString prefix = group_prefix.left(5).leftJustified(5, u' ');
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  lock_until_written(conn, db::account_codes_lock(db::AccountCodeScope::Prefix, prefix), "NEW_ACCOUNT_CODE");
  // The highest serial is taken over all companies with this prefix. The zeros behind the company
  // number make 3 and 30 look alike, so the serial has to tell their codes apart. Codes without
  // nine digits at the end are passed over, as the cast would fail on them.
  const db::Result r = conn.exec(
    QStringLiteral("SELECT COALESCE(max(substring(mcode from 13 for 9)::bigint), 0) FROM acname "
                   "WHERE substring(mcode from 1 for 5) = $1 AND substring(mcode from 13 for 9) ~ '^[0-9]{9}$'"),
    {Value(prefix)});
  const QString company = QString::number(ctx.mCOMPANY_NUMBER).leftJustified(7, u'0');
  return prefix + company + QString::number(r.value(0, 0).toInt() + 1).rightJustified(9, u'0');
}

// Here the company number is not padded, and the serial fills the rest of the column's width: with
// a width of 10, group L040301 and company 3 give the head L04033 and the first code L040330001.
QString NEXT_GROUP_ACCOUNT_CODE(AppContext& ctx, const QString& group_code)
{
  const QString head = group_code.left(5) + QString::number(ctx.mCOMPANY_NUMBER);
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  lock_until_written(conn, db::account_codes_lock(db::AccountCodeScope::Group, head), "NEXT_GROUP_ACCOUNT_CODE");
  const db::Result width = conn.exec(QStringLiteral(
    "SELECT character_maximum_length FROM information_schema.columns WHERE table_schema = current_schema() "
    "AND table_name = 'acname' AND column_name = 'mcode'"));
  // A column without a declared length, or one not found, counts as 21 wide; a wider one is held
  // to 21 as well.
  const int w = width.rows() && !width.is_null(0, 0) ? std::min<int>(width.value(0, 0).toInt(), kAccountCodeWidth)
                                                      : kAccountCodeWidth;
  const db::Result r = conn.exec(
    QStringLiteral("SELECT COALESCE(max(substring(mcode from length($1) + 1)::numeric), 0) FROM acname "
                   "WHERE left(mcode, length($1)) = $1 AND substring(mcode from length($1) + 1) ~ '^[0-9]+$'"),
    {Value(head)});
  const QString serial = QString::number(r.value(0, 0).toInt() + 1);
  return head + serial.rightJustified(std::max<int>(w - static_cast<int>(head.size()), 1), u'0');
}

// Returns the code as stored, adding the account first when it is missing. An empty code returns
// empty and writes nothing.
QString ENSURE_ACCOUNT(AppContext& ctx, const QString& code, const QString& name, const QString& group_code)
{
  if (code.isEmpty())
    return {};
  const QString group = group_code.isEmpty() ? kHelperGroup : group_code;
  // The lock date is the day before the financial year: 31 March 2024 for a year from 1 April
  // 2024.
  return ensure_row(ctx, code, name, group, ctx.YEAR_FROM.addDays(-1)).mcode;
}

// True when no other account has the name as its name or alias, ignoring case and outer blanks.
// Otherwise it shows the first holder by rowpos in a message and returns false.
bool CHECK_ACCOUNT_NAME(AppContext& ctx, const QString& own_code, const QString& name)
{
  const QString wanted = name.trimmed().toUpper();
  // The account's own code is excluded, so saving it under an unchanged name is no clash.
  const db::Result r = ctx.CS_BRIMVALETTA.exec(
    QStringLiteral("SELECT mcode, acname, alias FROM acname WHERE (upper(trim(acname)) = $1 OR upper(trim(alias)) = $1) "
                   "AND upper(trim(mcode)) <> upper(trim($2)) ORDER BY rowpos LIMIT 1"),
    {Value(wanted), Value(own_code)});
  if (r.rows() == 0)
    return true;
  const schema::Account holder = schema::account_map().read(r, 0);
  SHOW_MESSAGE(ctx, 1,
               QStringLiteral("Account/Alias %1 already assigned to \r\rAccount Named %2\rHaving Alias %3")
                 .arg(name.trimmed(), holder.acname, holder.alias));
  return false;
}

// Finds or adds the account for one rate of a tax: base name "Output Tax" at 18 gives the code
// OutputTax18% and the name "Output Tax 18%". "C" asks for the code; anything else returns the
// name.
QString GST_RATE_ACCOUNT(AppContext& ctx, const QString& code_or_name, const QString& base_name, double rate)
{
  const QString tail = rate_text(rate) + u'%';
  QString base = QString(base_name).remove(u' ');
  if (base.size() > kAccountCodeWidth)
    base = base.left(kAccountCodeWidth - tail.size());
  const schema::Account row = ensure_row(ctx, base + tail, base_name + u' ' + tail, kHelperGroup, ctx.YEAR_FROM.addDays(-1));
  return code_or_name == QLatin1String("C") ? row.mcode : row.acname;
}

// Finds or adds an account for each rate above zero; the fields for other rates keep their
// defaults. With side "Output", an sgst of 9 gives the code SGSTO9, named "SGST Output 9%".
GstAccounts CREATE_GST_ACCOUNTS(AppContext& ctx, const QString& code_or_name, const QString& side, double sgst,
                                double cgst, double igst, double cess)
{
  // Only this letter tells the sides apart in the code, so two sides with the same initial would
  // share accounts.
  const QString letter = side.left(1);
  // The day before GST took effect in India, used here in place of the day before the financial
  // year.
  const QDate gst_start(2017, 6, 30);
  const auto account = [&](const QString& code, const QString& name, double rate) {
    const schema::Account row = ensure_row(ctx, code + letter + rate_text(rate),
                                      QStringLiteral("%1 %2 %3%").arg(name, side, rate_text(rate)), kHelperGroup,
                                      gst_start);
    return code_or_name == QLatin1String("C") ? row.mcode : row.acname;
  };
  GstAccounts a;
  if (cess > 0)
    a.cess = account(QStringLiteral("GSTCESS"), QStringLiteral("GST CESS"), cess);
  if (igst > 0)
    a.result = a.igst = account(QStringLiteral("IGST"), QStringLiteral("IGST"), igst);
  if (cgst > 0)
    a.cgst = account(QStringLiteral("CGST"), QStringLiteral("CGST"), cgst);
  // Comes after IGST on purpose of order: when both rates are above zero, `result` ends as the
  // SGST account. CGST and cess leave it alone.
  if (sgst > 0)
    a.result = account(QStringLiteral("SGST"), QStringLiteral("SGST"), sgst);
  return a;
}

QString BALANCE_SHEET_GROUP(AppContext& ctx, const QString& code, const QString& side)
{
  // Only the Portuguese-language variant keeps a balance-sheet group per account and year.
  if (!portuguese_variant(ctx.mCOMPANY_NUMBER))
    return {};
  // Each year has its own column: for 2024 to 2025, side "S" reads sbs2024_2025 and any other side
  // abs2024_2025.
  const QString column = QStringLiteral("%1%2_%3")
                           .arg(side == QLatin1String("S") ? QStringLiteral("sbs") : QStringLiteral("abs"))
                           .arg(ctx.YEAR_FROM.year())
                           .arg(ctx.YEAR_TO.year());
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  // Without this check, a year that has no column yet would make the query fail instead of giving
  // an empty group.
  if (!db::catalog::has_column(conn, QStringLiteral("acname_bs_group"), column))
    return {};
  // A column name cannot be a bound parameter, so it is put into the text; the code itself is
  // bound.
  const db::Result r =
    conn.exec(QStringLiteral("SELECT %1 FROM acname_bs_group WHERE mcode = $1 LIMIT 1").arg(column), {Value(code)});
  // The first character of the stored value is dropped; an account without a row gives an empty
  // group.
  return r.rows() ? r.text(0, 0).mid(1) : QString();
}

// Debits less credits in this company, so a credit balance is negative: debits of 200 and credits
// of 500 give -300. No entries give 0.
double ACCOUNT_BALANCE(AppContext& ctx, const QString& code, const QDate& date)
{
  // An invalid date and 1 January 1900 both mean no date limit.
  const bool all_dates = !date.isValid() || date == QDate(1900, 1, 1);
  QList<Value> values{Value(code), Value(ctx.mCOMPANY_NUMBER)};
  QString sql = QStringLiteral("SELECT COALESCE(sum(COALESCE(debit, 0) - COALESCE(credit, 0)), 0) FROM ac_day "
                               "WHERE mcode = $1 AND company = $2");
  // Entries of the day itself count. The third value is added together with its placeholder, so
  // that the two stay in step.
  if (!all_dates) {
    sql += QStringLiteral(" AND vcdt <= $3");
    values << Value(date);
  }
  return ctx.CS_BRIMVALETTA.exec(sql, values).value(0, 0).toDouble();
}

} // namespace accounting
