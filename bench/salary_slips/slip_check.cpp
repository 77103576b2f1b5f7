#include "slip_check.h"

#include "common/ansi_text.h"
#include "payroll/salary_lists.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

namespace {

// The sum of the heads' columns of a row, as SQL, each rounded to the paisa as the journal takes it.
QString heads_sum(const QList<SalaryHead>& heads)
{
  QStringList terms;
  for (const SalaryHead& h : heads)
    terms << QStringLiteral("round(COALESCE(s.%1, 0)::numeric, 2)").arg(h.description.toLower());
  return terms.isEmpty() ? QStringLiteral("0") : terms.join(QStringLiteral(" + "));
}

// The net payable of each regular row of the month (employee_salary s), as SQL.
QString net_pay_sql(db::Connection& conn, int company, const QDate& month)
{
  const QList<SalaryHead> earnings = LOAD_SALARY_STRUCTURE(conn, company, month, {QStringLiteral("A"), QStringLiteral("B")});
  const QList<SalaryHead> deductions = LOAD_SALARY_STRUCTURE(conn, company, month, {QStringLiteral("D")});
  return QStringLiteral("((%1) - (%2))").arg(heads_sum(earnings), heads_sum(deductions));
}

const QString kRegularRows = QStringLiteral("FROM employee_salary s JOIN employee_master m ON m.company = s.company "
                                            "AND m.ecode = s.ecode WHERE s.company = $1 AND s.mth = $2 "
                                            "AND s.salarytype = 'A'");

class ProcessPages final : public PageStream {
public:
  ProcessPages(const QString& program, const QStringList& arguments)
  {
    process_.start(program, arguments);
    process_.closeWriteChannel();
  }

protected:
  QByteArray read_more() override
  {
    while (process_.bytesAvailable() == 0 && process_.state() != QProcess::NotRunning)
      process_.waitForReadyRead(-1);
    return process_.read(1 << 16);
  }
  QString decode(const QByteArray& bytes) override { return utf8_(bytes); }

private:
  QProcess process_;
  QStringDecoder utf8_{QStringDecoder::Utf8}; // keeps a character cut between two reads
};

class FilePages final : public PageStream {
public:
  explicit FilePages(const QString& path) : file_(path) { file_.open(QIODevice::ReadOnly); }

protected:
  QByteArray read_more() override { return file_.isOpen() ? file_.read(1 << 16) : QByteArray(); }
  QString decode(const QByteArray& bytes) override { return from_ansi(bytes); } // a byte a character

private:
  QFile file_;
};

// What a slip must show of an employee, and whether a page has shown it yet.
struct Expected {
  QString first_name;
  QString net;
  bool seen = false;
  bool right = false;
  QString problem; // of the first page that showed the code, while none is right
};

} // namespace

std::optional<QString> PageStream::next()
{
  for (;;) {
    if (const qsizetype end = buffer_.indexOf(QChar(12)); end >= 0) {
      QString page = buffer_.left(end);
      buffer_.remove(0, end + 1);
      return page;
    }
    if (ended_) {
      if (buffer_.isEmpty())
        return std::nullopt;
      return std::exchange(buffer_, QString());
    }
    const QByteArray chunk = read_more();
    if (chunk.isEmpty())
      ended_ = true;
    else
      buffer_ += decode(chunk);
  }
}

std::unique_ptr<PageStream> pdf_pages(const QString& path)
{
  return std::make_unique<ProcessPages>(QStringLiteral("pdftotext"),
                                        QStringList{QStringLiteral("-layout"), path, QStringLiteral("-")});
}

std::unique_ptr<PageStream> printer_pages(const QString& path)
{
  return std::make_unique<FilePages>(path);
}

QStringList check_slips(db::Connection& conn, int company, const QDate& month, PageStream& pages)
{
  const db::Result rows = conn.exec(
    QStringLiteral("SELECT s.ecode, m.fname, %1::float8 %2").arg(net_pay_sql(conn, company, month), kRegularRows),
    {Value(company), Value(month)});
  QHash<QString, Expected> expected;
  expected.reserve(rows.rows());
  for (int r = 0; r < rows.rows(); ++r)
    expected.insert(rows.value(r, 0).toString(),
                    {rows.value(r, 1).toString(), QString::number(rows.value(r, 2).toDouble(), 'f', 2), false, false, {}});
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  while (const std::optional<QString> page = pages.next()) {
    for (const QString& word : page->split(blanks, Qt::SkipEmptyParts)) {
      const auto it = expected.find(word);
      if (it == expected.end() || it->right)
        continue;
      QStringList missing;
      if (!page->contains(it->first_name))
        missing << QStringLiteral("the name %1").arg(it->first_name);
      if (!page->contains(it->net))
        missing << QStringLiteral("the net payable %1").arg(it->net);
      it->right = missing.isEmpty();
      if (!it->seen)
        it->problem = QStringLiteral("%1: %2 not on its slip").arg(word, missing.join(QStringLiteral(" and ")));
      it->seen = true;
    }
  }
  QStringList problems;
  for (auto it = expected.cbegin(); it != expected.cend(); ++it)
    if (!it->right)
      problems << (it->seen ? it->problem : QStringLiteral("%1: no slip").arg(it.key()));
  problems.sort();
  if (expected.isEmpty())
    problems << QStringLiteral("no computed rows to check the slips against");
  return problems;
}

QStringList check_journal(db::Connection& conn, int company, const QDate& month)
{
  const QDate first(month.year(), month.month(), 1);
  const QDate last = first.addMonths(1).addDays(-1);
  const QString month_text = QLocale::c().toString(first, QStringLiteral("MMM-yyyy"));
  // The journal's lines, its day being the statement's parameter `day`.
  const auto journal = [](int day) {
    return QStringLiteral("FROM ledger l WHERE l.company = $1 AND l.vctp = 'JVSAL' AND l.vcdt = $%1").arg(day);
  };
  const QString employee_narration = QStringLiteral("Salary Payable for ") + month_text;
  QStringList problems;

  // Each employee's line, matched to the employee by its place in the voucher.
  const db::Result employees = conn.exec(
    QStringLiteral("WITH net AS (SELECT row_number() OVER (ORDER BY m.elocation NULLS FIRST, rtrim(m.fname) || ' ' || "
                   "rtrim(COALESCE(m.mname, '')) || ' ' || rtrim(m.lname), m.ecode) AS n, s.ecode, "
                   "COALESCE(m.salaryac, '') AS account, %1 AS amount %2), "
                   "line AS (SELECT row_number() OVER (ORDER BY l.rowpos) AS n, COALESCE(l.mcode, '') AS account, "
                   "l.credit - l.debit AS amount %3 AND l.nart = $4) "
                   "SELECT COALESCE(net.ecode, '(no employee)'), net.account, net.amount, line.account, line.amount "
                   "FROM net FULL JOIN line USING (n) WHERE net.n IS NULL OR line.n IS NULL "
                   "OR net.account <> line.account OR net.amount <> line.amount ORDER BY COALESCE(net.n, line.n)")
      .arg(net_pay_sql(conn, company, month), kRegularRows, journal(3)),
    {Value(company), Value(month), Value(last), Value(employee_narration)});
  for (int r = 0; r < employees.rows(); ++r)
    problems << QStringLiteral("%1: net %2 on %3, the journal's line %4 on %5")
                  .arg(employees.text(r, 0), employees.text(r, 2), employees.text(r, 1), employees.text(r, 4),
                       employees.text(r, 3));

  // The heads' lines, by narration and account: debit less credit.
  QHash<QString, QString> expected; // narration and account -> debit less credit
  const QList<SalaryHead> heads = LOAD_SALARY_STRUCTURE(conn, company, first,
                                                        {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D"),
                                                         QStringLiteral("X")});
  QStringList totals;
  for (const SalaryHead& h : heads)
    totals << QStringLiteral("sum(round(COALESCE(s.%1, 0)::numeric, 2))").arg(h.description.toLower());
  const db::Result sums = conn.exec(QStringLiteral("SELECT %1 %2").arg(totals.join(QStringLiteral(", ")), kRegularRows),
                                    {Value(company), Value(month)});
  for (int i = 0; i < heads.size(); ++i) {
    const SalaryHead& h = heads[i];
    const double total = sums.value(0, i).toDouble();
    if (total == 0)
      continue;
    const bool earning = h.tp == QLatin1String("A") || h.tp == QLatin1String("B");
    const QString amount = QString::number(earning ? total : -total, 'f', 2);
    const QString opposite = QString::number(earning ? -total : total, 'f', 2);
    expected.insert(h.description + QStringLiteral(" Payable for ") + month_text + u'|' + h.salary_ac, amount);
    if (!h.contra_ac.trimmed().isEmpty())
      expected.insert(h.description + QStringLiteral(" Contribution for ") + month_text + u'|' + h.contra_ac, opposite);
  }
  const db::Result lines = conn.exec(
    QStringLiteral("SELECT l.nart || '|' || COALESCE(l.mcode, ''), sum(l.debit - l.credit)::float8 %1 AND l.nart <> $3 "
                   "GROUP BY 1 ORDER BY 1")
      .arg(journal(2)),
    {Value(company), Value(last), Value(employee_narration)});
  for (int r = 0; r < lines.rows(); ++r) {
    const QString key = lines.text(r, 0);
    const QString amount = QString::number(lines.value(r, 1).toDouble(), 'f', 2);
    if (const QString want = expected.take(key); want != amount)
      problems << QStringLiteral("%1: the journal's %2 where the rows give %3")
                    .arg(key, amount, want.isEmpty() ? QStringLiteral("no line") : want);
  }
  for (auto it = expected.cbegin(); it != expected.cend(); ++it)
    problems << QStringLiteral("%1: no line in the journal for %2").arg(it.key(), it.value());

  const db::Result balance =
    conn.exec(QStringLiteral("SELECT count(*), COALESCE(sum(l.debit), 0)::text, COALESCE(sum(l.credit), 0)::text %1")
                .arg(journal(2)),
              {Value(company), Value(last)});
  if (balance.value(0, 0).toInt() == 0)
    problems << QStringLiteral("no journal for %1").arg(month_text);
  else if (balance.text(0, 1) != balance.text(0, 2))
    problems
      << QStringLiteral("the journal's debits %1 and credits %2 differ").arg(balance.text(0, 1), balance.text(0, 2));
  return problems;
}
