#include "salary_documents/ledger_lines.h"

#include "common/app_context.h"
#include "common/value_format.h"
#include "db/advisory_locks.h"

#include <QStringList>

namespace {

// Lines written per statement: few round trips, far below the server's limit of parameters.
constexpr int kLinesPerStatement = 500;

} // namespace

LedgerLine sided_line(LedgerLine line, qint64 cents, bool debit_side)
{
  const qint64 positive = cents > 0 ? cents : 0;
  const qint64 negative = cents < 0 ? -cents : 0;
  line.debit = debit_side ? positive : negative;
  line.credit = debit_side ? negative : positive;
  return line;
}

QString financial_year(const AppContext& ctx)
{
  if (!ctx.LBL_FY_VAL.trimmed().isEmpty())
    return QString(ctx.LBL_FY_VAL).remove(u' ');
  return QStringLiteral("%1-%2").arg(ctx.YEAR_FROM.year()).arg(ctx.YEAR_TO.year());
}

void lock_vouchers(db::Connection& conn, int company, const QString& voucher_type, const QString& which)
{
  db::lock_for_transaction(conn, db::LockKind::LedgerVouchers,
                           QStringLiteral("%1/%2/%3").arg(company).arg(voucher_type, which));
}

void insert_ledger_lines(AppContext& ctx, const QString& voucher_type, const QString& journal_book_ac,
                         const QList<LedgerLine>& lines)
{
  const QList<Value> voucher{Value(ctx.mCOMPANY_NUMBER), Value(financial_year(ctx)), Value(voucher_type),
                             Value(journal_book_ac),     Value(ctx.clock->now()),  Value(ctx.DCMB_USERNAME),
                             Value(ctx.mSystemName),     Value(ctx.LBL_VER_VAL)};
  for (qsizetype from = 0; from < lines.size(); from += kLinesPerStatement) {
    QList<Value> params = voucher;
    QStringList rows;
    for (qsizetype i = from; i < std::min(from + kLinesPerStatement, lines.size()); ++i) {
      const LedgerLine& l = lines[i];
      const int n = static_cast<int>(params.size());
      rows << QStringLiteral("($1, $2, $%1, $3, $%2, $%3, $%4, $%5::numeric, $%6::numeric, $4, 1, $%7, $%8::numeric, "
                             "$5, $6, $7, $8)")
                .arg(n + 1)
                .arg(n + 2)
                .arg(n + 3)
                .arg(n + 4)
                .arg(n + 5)
                .arg(n + 6)
                .arg(n + 7)
                .arg(n + 8);
      params << Value(l.date) << Value(l.date.toString(QStringLiteral("yyyyMMdd")).toInt()) << Value(l.mcode)
             << Value(l.nart) << Value(cents_text(l.debit)) << Value(cents_text(l.credit)) << Value(l.currency)
             << Value(l.rate);
    }
    ctx.CS_BRIMVALETTA.exec(
      QStringLiteral("INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, nart, debit, credit, concode, auto, "
                     "currency, currency_rate, edate, euser, esystem, eversion) VALUES ")
        + rows.join(QStringLiteral(", ")),
      params);
  }
}

qint64 to_cents(double amount)
{
  return fixed_decimal_text(amount, 2).remove(u'.').toLongLong();
}

QString cents_text(qint64 cents)
{
  const QString sign = cents < 0 ? QStringLiteral("-") : QString();
  const qint64 a = cents < 0 ? -cents : cents;
  return sign + QString::number(a / 100) + u'.' + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}
