#pragma once

#include <QDate>
#include <QString>

struct AppContext;
class ChartTarget;

// The sales charts of the sales screens. Amounts are signed (returns count negative) and rounded
// to whole units; only the document types of the sales-type list count. Weekday numbers and names
// are the program's own (Sunday 1 to Saturday 7, in English), whatever the server's settings.

// One day's sales by user (title "User Sales for the Day") or by computer (any other title): the
// documents and the approved sale orders (each order once), largest first. A database error is
// thrown to the caller.
void CHART_DAY_SALES(AppContext& ctx, ChartTarget& chart, const QString& title, const QDate& date);

// By title: "DOW WISE SALE" sales by weekday over the 365 days up to today; "Comparative Category
// Sales for the Day" and "30 Day Comparative Category Sale" sales by item category on the date or
// over the 31 days before it (every year's stock tables the days overlap); any other title the
// last 30 sale days. Style "Line" draws a line, anything else bars. A database error is shown in
// a message and leaves the chart as it was.
void CHART_PERIOD_SALES(AppContext& ctx, ChartTarget& chart, const QString& title, const QDate& date,
                        const QString& style);
