#include "slip_check.h"

#include "common/ansi_text.h"
#include "payroll/salary_lists.h"

#include <QFile>
#include <QProcess>

#include <algorithm>

namespace {

// The sum of the heads' columns of a row, as SQL.
QString heads_sum(const QList<SalaryHead>& heads)
{
  QStringList terms;
  for (const SalaryHead& h : heads)
    terms << QStringLiteral("COALESCE(s.%1, 0)").arg(h.description.toLower());
  return terms.isEmpty() ? QStringLiteral("0") : terms.join(QStringLiteral(" + "));
}

} // namespace

QStringList check_slips(db::Connection& conn, int company, const QDate& month, const QStringList& pages, int every)
{
  const QList<SalaryHead> earnings = LOAD_SALARY_STRUCTURE(conn, company, month, {QStringLiteral("A"), QStringLiteral("B")});
  const QList<SalaryHead> deductions = LOAD_SALARY_STRUCTURE(conn, company, month, {QStringLiteral("D")});
  const db::Result rows = conn.exec(
    QStringLiteral("SELECT s.ecode, p.fname, ((%1) - (%2))::float8 FROM employee_salary s JOIN employee_master p "
                   "ON p.company = s.company AND p.ecode = s.ecode WHERE s.company = $1 AND s.mth = $2 "
                   "AND s.salarytype = 'A' ORDER BY s.ecode")
      .arg(heads_sum(earnings), heads_sum(deductions)),
    {Value(company), Value(month)});
  QStringList problems;
  int checked = 0;
  for (int r = 0; r < rows.rows(); r += every, ++checked) {
    const QString code = rows.value(r, 0).toString();
    const QString first_name = rows.value(r, 1).toString();
    const QString net = QString::number(rows.value(r, 2).toDouble(), 'f', 2);
    const auto page = std::find_if(pages.cbegin(), pages.cend(), [&](const QString& p) { return p.contains(code); });
    if (page == pages.cend()) {
      problems << QStringLiteral("%1: no slip").arg(code);
      continue;
    }
    if (!page->contains(first_name))
      problems << QStringLiteral("%1: the name %2 is not on its slip").arg(code, first_name);
    if (!page->contains(net))
      problems << QStringLiteral("%1: the net payable %2 is not on its slip").arg(code, net);
  }
  if (checked == 0)
    problems << QStringLiteral("no computed rows to check the slips against");
  return problems;
}

QStringList pdf_pages(const QString& path)
{
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  if (!pdftotext.waitForFinished(-1) || pdftotext.exitCode() != 0)
    return {};
  return QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QChar(12));
}

QStringList printer_pages(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return from_ansi(file.readAll()).split(QChar(12));
}
