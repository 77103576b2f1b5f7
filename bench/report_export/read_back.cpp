#include "read_back.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <cmath>

namespace {

// Amounts as the register prints them, to the paisa.
bool same_amount(double a, double b) { return std::fabs(a - b) < 0.005 + 1e-9 * std::fabs(b); }

} // namespace

QStringList check_workbook(const QString& workbook, const RegisterFigures& figures, int header_rows)
{
  QProcess reader;
  reader.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(BENCH_REPORT_EXPORT_DIR "/read_back.py"), workbook, QString::number(kSampleEvery)});
  if (!reader.waitForFinished(-1) || reader.exitCode() != 0)
    return {QStringLiteral("the workbook could not be read back: ") + QString::fromLocal8Bit(reader.readAllStandardError())};
  const QJsonObject book = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
  QStringList problems;
  long long rows = 0;
  for (const QJsonValue& sheet : book.value(QStringLiteral("sheets")).toArray())
    rows += sheet.toObject().value(QStringLiteral("rows")).toInteger();
  const qsizetype sheets = book.value(QStringLiteral("sheets")).toArray().size();
  if (rows != figures.lines + (sheets - 1) * header_rows)
    problems << QStringLiteral("%1 rows on %2 sheets for %3 lines").arg(rows).arg(sheets).arg(figures.lines);
  const int data_rows = book.value(QStringLiteral("data_rows")).toInt();
  if (data_rows != figures.employees)
    problems << QStringLiteral("%1 data rows for %2 salary rows").arg(data_rows).arg(figures.employees);
  const QJsonArray sample = book.value(QStringLiteral("sample")).toArray();
  if (sample.size() != figures.sample.size())
    problems << QStringLiteral("%1 rows sampled, %2 expected").arg(sample.size()).arg(figures.sample.size());
  for (qsizetype i = 0; i < std::min(sample.size(), figures.sample.size()); ++i) {
    const QJsonArray row = sample[i].toArray();
    const auto& [code, net] = figures.sample[i];
    if (row[0].toString() != code || !same_amount(row[1].toDouble(), net))
      problems << QStringLiteral("data row %1: %2 %3, expected %4 %5")
                    .arg(i * kSampleEvery + 1)
                    .arg(row[0].toString())
                    .arg(row[1].toDouble(), 0, 'f', 2)
                    .arg(code)
                    .arg(net, 0, 'f', 2);
  }
  const double net_sum = book.value(QStringLiteral("net_sum")).toDouble();
  // Each row's amount is rounded to the paisa as printed: the sum may stray by half a paisa a row.
  if (std::fabs(net_sum - figures.net_total) > 0.005 * figures.employees)
    problems << QStringLiteral("the net amounts add up to %1, expected %2").arg(net_sum, 0, 'f', 2).arg(figures.net_total, 0, 'f', 2);
  const QJsonArray grand = book.value(QStringLiteral("grand_totals")).toArray();
  if (grand.isEmpty())
    problems << QStringLiteral("no grand total");
  for (const QJsonValue& total : grand)
    if (!same_amount(total.toDouble(), figures.net_total))
      problems << QStringLiteral("a grand total of %1, expected %2").arg(total.toDouble(), 0, 'f', 2).arg(figures.net_total, 0, 'f', 2);
  return problems;
}
