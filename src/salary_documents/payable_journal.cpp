#include "salary_documents/payable_journal.h"

#include "common/app_context.h"
#include "common/dates.h"
#include "common/sql_dialect.h"
#include "common/system_log.h"
#include "common/value_format.h"

#include <QLocale>
#include <QSet>

namespace {

const QString kVoucherType = QStringLiteral("JVSAL");
// Lines written per statement: few round trips, far below the server's limit of parameters.
constexpr int kLinesPerStatement = 500;

struct LedgerLine {
  QString mcode;
  QString nart;
  qint64 debit = 0;
  qint64 credit = 0;
  QString currency;
  double rate = 1;
};

bool is_earning(const QString& tp)
{
  return tp == QLatin1String("A") || tp == QLatin1String("B");
}

// The financial year as the journals write it: the main window's caption without blanks.
QString financial_year(const AppContext& ctx)
{
  if (!ctx.LBL_FY_VAL.trimmed().isEmpty())
    return QString(ctx.LBL_FY_VAL).remove(u' ');
  return QStringLiteral("%1-%2").arg(ctx.YEAR_FROM.year()).arg(ctx.YEAR_TO.year());
}

QList<LedgerLine> voucher_lines(const QList<EmployeePosting>& employees, const QList<HeadPosting>& heads,
                                const QString& month_text)
{
  QList<LedgerLine> lines;
  for (const EmployeePosting& e : employees)
    lines << LedgerLine{e.salary_account, QStringLiteral("Salary Payable for ") + month_text,
                        e.net_cents > 0 ? 0 : -e.net_cents, e.net_cents > 0 ? e.net_cents : 0, e.currency, e.rate};
  for (const HeadPosting& h : heads) {
    if (h.cents == 0)
      continue;
    const qint64 debit = h.cents > 0 ? h.cents : 0;
    const qint64 credit = h.cents > 0 ? 0 : -h.cents;
    lines << LedgerLine{h.salary_ac, h.description + QStringLiteral(" Payable for ") + month_text, debit, credit,
                        h.currency, h.rate};
    if (!h.contra_ac.trimmed().isEmpty())
      lines << LedgerLine{h.contra_ac, h.description + QStringLiteral(" Contribution for ") + month_text, credit, debit,
                          h.currency, h.rate};
  }
  return lines;
}

void insert_lines(db::Connection& conn, const QList<Value>& voucher, const QList<LedgerLine>& lines)
{
  for (qsizetype from = 0; from < lines.size(); from += kLinesPerStatement) {
    QList<Value> params = voucher;
    QStringList rows;
    for (qsizetype i = from; i < std::min(from + kLinesPerStatement, lines.size()); ++i) {
      const LedgerLine& l = lines[i];
      const int n = static_cast<int>(params.size());
      rows << QStringLiteral("($1, $2, $3, $4, $5, $%1, $%2, $%3::numeric, $%4::numeric, $6, 1, $%5, $%6::numeric, "
                             "$7, $8, $9, $10)")
                .arg(n + 1)
                .arg(n + 2)
                .arg(n + 3)
                .arg(n + 4)
                .arg(n + 5)
                .arg(n + 6);
      params << Value(l.mcode) << Value(l.nart) << Value(cents_text(l.debit)) << Value(cents_text(l.credit))
             << Value(l.currency) << Value(l.rate);
    }
    conn.exec(QStringLiteral("INSERT INTO ledger (company, fy, vcdt, vctp, vcno, mcode, nart, debit, credit, concode, "
                             "auto, currency, currency_rate, edate, euser, esystem, eversion) VALUES ")
                + rows.join(QStringLiteral(", ")),
              params);
  }
}

} // namespace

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

PayableJournal::PayableJournal(const SlipSettings& settings, QList<SalaryHead> heads)
  : settings_(settings), heads_(std::move(heads))
{
}

void PayableJournal::gather(const SlipEmployee& e, const RowValues& regular)
{
  const QString currency = e.currency.trimmed().isEmpty() ? settings_.currency : e.currency;
  const double rate = e.currency_rate.value_or(1);
  // Heads are told apart by the employee's currency and rate as the record holds them.
  const QString as_they_stand = e.currency + (e.currency_rate ? number_text(*e.currency_rate) : QString());
  EmployeePosting employee{e.salaryac, currency, rate, 0};
  for (const SalaryHead& h : heads_) {
    const qint64 v = to_cents(regular.value(h.description.toLower()).toDouble());
    const QString key = h.tp + h.description + as_they_stand;
    auto at = posting_at_.constFind(key);
    if (at == posting_at_.cend()) {
      at = posting_at_.insert(key, static_cast<int>(postings_.size()));
      postings_ << HeadPosting{key, h.tp, h.description, currency, rate, h.salary_ac, h.contra_ac, 0};
    }
    const qint64 signed_v = is_earning(h.tp) ? v : -v;
    postings_[*at].cents += signed_v;
    if (h.tp != QLatin1String("X"))
      employee.net_cents += signed_v;
  }
  employees_ << employee;
}

QString PayableJournal::balance_problem(const QString& month_text) const
{
  QStringList heads;
  QSet<QString> named;
  for (const HeadPosting& h : postings_) {
    if (h.cents == 0 || named.contains(h.description))
      continue;
    const bool employer = h.tp == QLatin1String("X");
    const bool contra = !h.contra_ac.trimmed().isEmpty();
    if (employer && !contra)
      heads << QStringLiteral("the employer contribution %1 has no contra account").arg(h.description);
    else if (!employer && contra)
      heads << QStringLiteral("the %1 head %2 has a contra account (%3)")
                 .arg(head_type_caption(h.tp).toLower(), h.description, h.contra_ac.trimmed());
    else
      continue;
    named.insert(h.description);
  }
  if (heads.isEmpty())
    return {};
  return QStringLiteral("The Salary Payable journal for %1 was not posted: its debits and credits would not agree, "
                        "because %2. Correct the accounts of the salary structure and run the salary slips again.")
    .arg(month_text, heads.join(QStringLiteral("; ")));
}

Outcome PayableJournal::post(AppContext& ctx, const QDate& month) const
{
  const QDate first = MONTH_FIRST_DATE(month);
  const QDate last = first.addDays(DAYS_IN_MONTH(first) - 1);
  const QString month_text = QLocale::c().toString(first, QStringLiteral("MMM-yyyy"));
  if (const QString problem = balance_problem(month_text); !problem.isEmpty())
    return Outcome::refused(problem);

  const int company = ctx.mCOMPANY_NUMBER;
  const QString voucher_date = last.toString(QStringLiteral("yyyyMMdd"));
  QString series = QStringLiteral("GEN SAL");
  WORK_LOG_ENTRY(ctx, QStringLiteral("RPA_SALARY_SLIP"), kVoucherType, series, 0,
                 SQL_DATE(ctx, Value(ctx.clock->today()), false, false),
                 QStringLiteral("DELETE FROM LEDGER WHERE COMPANY=%1 AND VCTP='JVSAL' AND VCDT=%2")
                   .arg(company)
                   .arg(SQL_DATE(ctx, Value(last))),
                 false);

  const QList<Value> voucher{Value(company),
                             Value(financial_year(ctx)),
                             Value(last),
                             Value(kVoucherType),
                             Value(voucher_date.toInt()),
                             Value(settings_.journal_book_ac),
                             Value(ctx.clock->now()),
                             Value(ctx.DCMB_USERNAME),
                             Value(ctx.mSystemName),
                             Value(ctx.LBL_VER_VAL)};
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  try {
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtextextended($1, 0))"),
              {Value(QStringLiteral("LEDGER %1 %2 %3").arg(company).arg(kVoucherType, voucher_date))});
    conn.exec(QStringLiteral("DELETE FROM ledger WHERE company = $1 AND vctp = $2 AND vcdt = $3"),
              {Value(company), Value(kVoucherType), Value(last)});
    insert_lines(conn, voucher, voucher_lines(employees_, postings_, month_text));
    tx.commit();
  } catch (const db::Error& e) {
    return Outcome::refused(
      QStringLiteral("The Salary Payable journal for %1 was not posted: %2").arg(month_text, e.message()));
  }
  return {};
}
