#include "slip_check.h"

#include "common/ansi_text.h"
#include "payroll/salary_lists.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>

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

// An employee's name as the slips print it, and the order in which a run prints the slips and
// posts the employees' lines: by location, then name.
const QString kName = QStringLiteral("rtrim(m.fname) || ' ' || rtrim(COALESCE(m.mname, '')) || ' ' || rtrim(m.lname)");
const QString kRunOrder = QStringLiteral("m.elocation NULLS FIRST, %1, m.ecode").arg(kName);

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

// A slip as read back: what stands where the layout puts the employee's code, name and net payable.
struct ReadSlip {
  QString code;
  QString name;     // blanks run together
  QStringList nets; // the net payable at each place the layout shows it
  QString problem;  // what of the slip is not where the layout puts it
};

// The text after `label` on the line, trimmed; none when the line does not begin with it.
std::optional<QString> after(const QString& line, const QString& label)
{
  if (!line.startsWith(label))
    return std::nullopt;
  return line.mid(label.size()).trimmed();
}

// A page of the PDF document in the order it is drawn, a line for each piece of text: a slip
// begins with "Employee Details", the code and the name on the two lines after it; its summary
// ends with "Net Payable | | <net>", and the net stands again in large type on the line after the
// large "Net Payable". The watermark's letters, slanting across the page, come a letter a line.
QList<ReadSlip> pdf_page_slips(const QString& page)
{
  QStringList lines;
  for (const QString& line : page.split(u'\n'))
    if (const QString l = line.simplified(); !(l.size() == 1 && l.front().isLetter()))
      lines << l;
  QList<ReadSlip> slips;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (lines[i] == QLatin1String("Employee Details")) {
      ReadSlip slip;
      const std::optional<QString> code = after(lines.value(i + 1), QStringLiteral("Code:"));
      const std::optional<QString> name = after(lines.value(i + 2), QStringLiteral("Name:"));
      slip.code = code.value_or(QString());
      slip.name = name.value_or(QString());
      if (!code || !name)
        slip.problem = QStringLiteral("no code and name under \"Employee Details\"");
      slips << slip;
    } else if (slips.isEmpty()) {
      continue;
    } else if (const std::optional<QString> net = after(lines[i], QStringLiteral("Net Payable | |"))) {
      slips.last().nets << *net;
    } else if (lines[i] == QLatin1String("Net Payable")) {
      slips.last().nets << lines.value(i + 1);
    }
  }
  return slips;
}

// The cells of a line of the printer text's frame, between its bars.
QStringList cells(const QString& line)
{
  QStringList c = line.split(u'|');
  if (c.size() > 2) {
    c.removeFirst();
    c.removeLast();
  }
  return c;
}

// A page of the printer text: "|Employee Code|<code>|...", "|Employee Name|<name>|..." and the
// totals line, whose last cell stands under "NET PAYABLE".
QList<ReadSlip> printer_page_slips(const QString& page)
{
  ReadSlip slip;
  bool any = false;
  for (const QString& raw : page.split(u'\n')) {
    const QString line = raw.trimmed();
    if (line.startsWith(QLatin1String("|Employee Code|"))) {
      slip.code = cells(line).value(1).trimmed();
      any = true;
    } else if (line.startsWith(QLatin1String("|Employee Name|"))) {
      slip.name = cells(line).value(1).simplified();
    } else if (line.startsWith(QLatin1String("|TOTALS:"))) {
      slip.nets << cells(line).last().trimmed();
    }
  }
  if (!any)
    return {};
  if (slip.nets.isEmpty())
    slip.problem = QStringLiteral("no totals line");
  return {slip};
}

// What a slip must show of an employee.
struct Expected {
  QString code;
  QString name;
  double net = 0;
  int slips = 0; // read so far
};

// The employees of the month in the order of the run, with what their slips must show.
QList<Expected> expected_slips(db::Connection& conn, int company, const QDate& month)
{
  const db::Result rows = conn.exec(QStringLiteral("SELECT s.ecode, %1, %2::float8 %3 ORDER BY %4")
                                      .arg(kName, net_pay_sql(conn, company, month), kRegularRows, kRunOrder),
                                    {Value(company), Value(month)});
  QList<Expected> expected;
  expected.reserve(rows.rows());
  for (int r = 0; r < rows.rows(); ++r)
    expected << Expected{rows.text(r, 0).trimmed(), rows.text(r, 1).simplified(), rows.value(r, 2).toDouble()};
  return expected;
}

// The slip against the employee's row; the problems found.
QStringList slip_problems(const ReadSlip& slip, const Expected& e, SlipText kind)
{
  QStringList problems;
  if (slip.name != e.name)
    problems << QStringLiteral("%1: the name \"%2\" where the rows give \"%3\"").arg(e.code, slip.name, e.name);
  const qsizetype places = kind == SlipText::Pdf ? 2 : 1;
  if (slip.nets.size() != places)
    problems << QStringLiteral("%1: the net payable shown %2 times, not %3").arg(e.code).arg(slip.nets.size()).arg(places);
  for (const QString& net : slip.nets) {
    // A zero shows as a blank or a dash.
    bool number = net.isEmpty() || net == QLatin1String("-");
    const double figure = number ? 0 : net.toDouble(&number);
    if (!number || std::abs(figure - e.net) >= 0.005)
      problems << QStringLiteral("%1: the net payable \"%2\" where the rows give %3")
                    .arg(e.code, net, QString::number(e.net, 'f', 2));
  }
  return problems;
}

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

std::unique_ptr<PageStream> slip_pages(SlipText kind, const QString& path)
{
  if (kind == SlipText::Printer)
    return std::make_unique<FilePages>(path);
  return std::make_unique<ProcessPages>(QStringLiteral("pdftotext"),
                                        QStringList{QStringLiteral("-raw"), path, QStringLiteral("-")});
}

QStringList check_slips(db::Connection& conn, int company, const QDate& month, SlipText kind, PageStream& pages)
{
  QList<Expected> expected = expected_slips(conn, company, month);
  QHash<QString, qsizetype> at;
  at.reserve(expected.size());
  for (qsizetype i = 0; i < expected.size(); ++i)
    at.insert(expected[i].code, i);
  QStringList problems;
  qsizetype read = 0, last = -1;
  // The printer's set-up comes before the first form feed.
  if (kind == SlipText::Printer)
    pages.next();
  for (int page = 1; const std::optional<QString> text = pages.next(); ++page) {
    const QList<ReadSlip> slips = kind == SlipText::Pdf ? pdf_page_slips(*text) : printer_page_slips(*text);
    if (slips.isEmpty())
      problems << QStringLiteral("page %1: no slip").arg(page);
    for (const ReadSlip& slip : slips) {
      const QString where = QStringLiteral("slip %1 (page %2)").arg(++read).arg(page);
      const auto it = at.constFind(slip.code);
      if (!slip.problem.isEmpty() || it == at.cend()) {
        problems << QStringLiteral("%1: %2").arg(where,
                                                 slip.problem.isEmpty()
                                                   ? QStringLiteral("%1 is no employee of the month").arg(slip.code)
                                                   : slip.problem);
        continue;
      }
      Expected& e = expected[*it];
      if (++e.slips > 1) {
        problems << QStringLiteral("%1: a second slip for %2").arg(where, e.code);
        continue;
      }
      if (*it < last)
        problems << QStringLiteral("%1: %2 after %3, out of the run's order").arg(where, e.code, expected[last].code);
      last = std::max(last, *it);
      problems << slip_problems(slip, e, kind);
    }
  }
  for (const Expected& e : std::as_const(expected))
    if (e.slips == 0)
      problems << QStringLiteral("%1: no slip").arg(e.code);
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
    QStringLiteral("WITH net AS (SELECT row_number() OVER (ORDER BY %4) AS n, s.ecode, "
                   "COALESCE(m.salaryac, '') AS account, %1 AS amount %2), "
                   "line AS (SELECT row_number() OVER (ORDER BY l.rowpos) AS n, COALESCE(l.mcode, '') AS account, "
                   "l.credit - l.debit AS amount %3 AND l.nart = $4) "
                   "SELECT COALESCE(net.ecode, '(no employee)'), net.account, net.amount, line.account, line.amount "
                   "FROM net FULL JOIN line USING (n) WHERE net.n IS NULL OR line.n IS NULL "
                   "OR net.account <> line.account OR net.amount <> line.amount ORDER BY COALESCE(net.n, line.n)")
      .arg(net_pay_sql(conn, company, month), kRegularRows, journal(3), kRunOrder),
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
