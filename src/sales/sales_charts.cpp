/*
 * Draws the sales charts: each entry picks an SQL statement by the chart's title, reads its rows
 * into records and hands them to the chart target as columns. The day chart reads document headers
 * and approved orders, while the period charts read either the headers or the stock tables, which
 * are joined into one union over the years needed. All statements take the company as $1 and the
 * sales types as $2, the number given to the sales type condition. When no record comes back, a
 * placeholder is shown instead.
 */
#include "sales/sales_charts.h"

#include "common/app_context.h"
#include "common/decimal_rounding.h"
#include "common/sql_dialect.h"
#include "sales/chart_target.h"
#include "sales/sales_context.h"
#include "schema/yearwise_store.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace {

const QString kNoData = QStringLiteral("No Data Avaliable");

// A signed amount: returns (direction "I") count negative.
const char* const kSigned = "(CASE WHEN inout='I' THEN -1 ELSE 1 END)";

// The documents of a day and the approved sale orders of that day, by `who` of the documents and
// `order_who` of the orders; each order counted once however many item rows it has.
QString day_statement(const QString& who, const QString& order_who)
{
  // An order's amounts are repeated on its item rows, so DISTINCT ON keeps one row for each order
  // before the sum: an order of 500 with three rows counts 500, not 1500. The two halves are not
  // merged, so a name with both documents and orders gives two records. The column names go in as
  // SQL text and must come from the code.
  return QStringLiteral("SELECT %1 AS description, SUM(bamt*%3) AS val FROM scheader "
                        "WHERE company=$1 AND %4 AND chdate=$3 GROUP BY %1 "
                        "UNION ALL "
                        "SELECT %2, SUM(COALESCE(cash_amount,0)+COALESCE(cheque_amount,0)) FROM ("
                        "SELECT DISTINCT ON (pofy, poseries, ponumber) %2, cash_amount, cheque_amount FROM purchase "
                        "WHERE company=$1 AND type='SALE' AND COALESCE(approved,0)=1 AND approveddate=$3) o GROUP BY %2 "
                        "ORDER BY val DESC, description")
    .arg(who, order_who, QString::fromLatin1(kSigned), sales::sales_type_condition(2));
}

// A statement with the values of its $1, $2 ...
struct Statement {
  // Empty when there is nothing to run, which the caller treats as no records.
  QString sql;
  QList<Value> params;
};

struct Record {
  QString description;
  double value;
};

// Reads by position, so each statement must select the description first and the value second.
QList<Record> records_of(const db::Result& r)
{
  QList<Record> list;
  for (int i = 0; i < r.rows(); ++i)
    list << Record{r.text(i, 0), round_half_even(r.value(i, 1).toDouble())};
  return list;
}

void show_no_data(ChartTarget& chart)
{
  ChartContent c;
  c.title = kNoData;
  // One column without a name and with value 0, its label hidden, leaves just the title to read.
  c.columns = {{QString(), 0}};
  c.labels_shown = false;
  chart.show(c);
}

// Weekday names by number, Sunday 1: the C locale's, so the server's language plays no part.
QString weekday_name(int dow)
{
  // Qt counts Monday as 1 and Sunday as 7, so 1 becomes 7, 2 becomes 1 (Monday) and 7 becomes 6
  // (Saturday).
  return QLocale::c().dayName(dow == 1 ? 7 : dow - 1, QLocale::LongFormat);
}

// The stock tables' statement over the days, with the company as $1 and the sales types as $2.
QString stock_statement(AppContext& ctx, const QString& prefix, const QString& suffix, const QString& closing,
                        const QDate& from, const QDate& to)
{
  schema::YearwiseStatement s;
  s.prefix = prefix;
  s.suffix = suffix;
  s.closing = closing;
  s.mode = QStringLiteral("R");
  s.tables.from = from;
  s.tables.to = to;
  s.tables.existing_only = true;
  return schema::YEARWISE_STORE_SQL(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER, s).text;
}

Statement category_statement(AppContext& ctx, const QDate& date, bool thirty_days)
{
  const QString value = QStringLiteral("(s.rcvd*s.sprate)+COALESCE(s.nonovhd3,0)+COALESCE(s.nonovhd4,0)"
                                       "+COALESCE(s.nonovhd5,0)+COALESCE(s.nonovhd6,0)");
  const QString sum = thirty_days ? QStringLiteral("SUM(%1)").arg(value)
                                  : QStringLiteral("SUM((%1)*(CASE WHEN s.inout='I' THEN -1 ELSE 1 END))").arg(value);
  // The 30 days reach back into the year before: its tables are read as well.
  const QDate from = thirty_days ? date.addDays(-31) : date;
  // The inner joins leave out stock rows whose item or item category is not found. The day goes in
  // as $3, the same date that chooses the first table to read.
  const QString union_text = stock_statement(
    ctx, QStringLiteral("SELECT c.description, %1 AS val FROM ").arg(sum),
    QStringLiteral(" s JOIN stname i ON s.icode=i.icode JOIN st_item_category c ON c.bcd=i.itype "
                   "WHERE s.company=$1 AND %1 AND s.chdate%2$3 GROUP BY c.description")
      .arg(sales::sales_type_condition(2, QStringLiteral("s")), thirty_days ? QStringLiteral(">=") : QStringLiteral("=")),
    {}, from, date);
  if (union_text.isEmpty())
    return {};
  // Each table of the union brings its own sum for a category, so they are added once more: 400
  // from one year and 250 from the next become 650.
  return {QStringLiteral("SELECT description, SUM(val) AS val FROM (%1) x GROUP BY description ORDER BY val DESC, description")
            .arg(union_text),
          {Value(ctx.mCOMPANY_NUMBER), Value(sales::sales_types(ctx)), Value(from)}};
}

Statement weekday_statement(AppContext& ctx, const QDate& today)
{
  // PostgreSQL numbers Sunday 0, and the added 1 gives the numbers weekday_name expects. The first
  // day is excluded and today included, which makes exactly 365 days: 52 of each weekday and one
  // more of today's.
  const QString union_text = stock_statement(
    ctx, QStringLiteral("SELECT EXTRACT(DOW FROM chdate)::int+1 AS dow, SUM(bamt*%1) AS val FROM ").arg(QString::fromLatin1(kSigned)),
    QStringLiteral(" WHERE company=$1 AND %1 AND chdate>$3 AND chdate<=$4 GROUP BY 1").arg(sales::sales_type_condition(2)), {},
    today.addDays(-365), today);
  if (union_text.isEmpty())
    return {};
  return {QStringLiteral("SELECT dow, SUM(val) AS val FROM (%1) x GROUP BY dow ORDER BY dow").arg(union_text),
          {Value(ctx.mCOMPANY_NUMBER), Value(sales::sales_types(ctx)), Value(today.addDays(-365)), Value(today)}};
}

Statement last_sale_days(AppContext& ctx)
{
  // Days without a matching document have no row, so the 30 newest rows can reach back further
  // than 30 calendar days. The falling order is needed for LIMIT to keep the latest.
  return {QStringLiteral("SELECT chdate AS description, SUM(bamt*%1) AS val FROM scheader WHERE company=$1 AND %2 "
                         "GROUP BY chdate ORDER BY chdate DESC LIMIT 30")
            .arg(QString::fromLatin1(kSigned), sales::sales_type_condition(2)),
          {Value(ctx.mCOMPANY_NUMBER), Value(sales::sales_types(ctx))}};
}

// The label of a period chart's column: a day as dd-MMM-yyyy, any other text as it is.
QString column_label(const AppContext& ctx, const QString& description)
{
  // The first 10 characters hold the date even when a time follows. A category or weekday name
  // does not parse as a date and stays as it is.
  const QDate day = QDate::fromString(description.left(10), Qt::ISODate);
  return day.isValid() ? SQL_DATE(ctx, Value(day), false, false) : description;
}

void show_records(const AppContext& ctx, ChartTarget& chart, const QString& title, const QList<Record>& records,
                  bool line)
{
  ChartContent c;
  c.title = line ? QStringLiteral("MONTH-1") : title;
  c.style = line ? ChartContent::Style::Line : ChartContent::Style::Bars;
  // The first record stands at the right: the latest day of a list in falling order.
  for (auto it = records.crbegin(); it != records.crend(); ++it)
    c.columns << ChartColumn{column_label(ctx, it->description), it->value};
  if (line) {
    c.label_place = ChartContent::LabelPlace::AbovePoint;
    c.label_red = c.label_green = c.label_blue = 0;
  }
  chart.show(c);
}

} // namespace

void CHART_DAY_SALES(AppContext& ctx, ChartTarget& chart, const QString& title, const QDate& date)
{
  // Any other title groups by esystem in both halves. A database error is not caught here and
  // reaches the caller, unlike in CHART_PERIOD_SALES.
  const bool by_user = title == QLatin1String("User Sales for the Day");
  const db::Result r = ctx.CS_BRIMVALETTA.exec(
    by_user ? day_statement(QStringLiteral("euser"), QStringLiteral("approvedby"))
            : day_statement(QStringLiteral("esystem"), QStringLiteral("esystem")),
    {Value(ctx.mCOMPANY_NUMBER), Value(sales::sales_types(ctx)), Value(date)});
  const QList<Record> records = records_of(r);
  if (records.isEmpty()) {
    show_no_data(chart);
    return;
  }
  ChartContent c;
  c.title = title;
  for (const Record& rec : records) // largest first, from the left
    c.columns << ChartColumn{rec.description, rec.value};
  c.label_size = 11;
  chart.show(c);
}

// The date matters to the two category charts alone; the weekday chart counts back from the
// clock's today, and any title not listed gives the latest sale days.
void CHART_PERIOD_SALES(AppContext& ctx, ChartTarget& chart, const QString& title, const QDate& date,
                        const QString& style)
{
  const QDate today = ctx.clock->now().date();
  const bool weekdays = title == QLatin1String("DOW WISE SALE");
  QList<Record> records;
  try {
    Statement st;
    if (weekdays)
      st = weekday_statement(ctx, today);
    else if (title == QLatin1String("Comparative Category Sales for the Day"))
      st = category_statement(ctx, date, false);
    else if (title == QLatin1String("30 Day Comparative Category Sale"))
      st = category_statement(ctx, date, true);
    else
      st = last_sale_days(ctx);
    if (!st.sql.isEmpty())
      records = records_of(ctx.CS_BRIMVALETTA.exec(st.sql, st.params));
    // The names are put in after the query has sorted by weekday number, since sorting by name
    // would lose the order of the week.
    if (weekdays)
      for (Record& rec : records)
        rec.description = weekday_name(rec.description.toInt());
  } catch (const db::Error& e) {
    // After an error the message is all that appears: the chart is not touched and keeps what it
    // showed.
    ctx.ui->message_box(e.message(), msgbox::OkOnly, title);
    return;
  }
  if (records.isEmpty()) {
    show_no_data(chart);
    return;
  }
  show_records(ctx, chart, title, records, style == QLatin1String("Line"));
}
