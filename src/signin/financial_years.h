#pragma once

#include "schema/financial_year.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

struct AppContext;

// The company's financial years: changing the sign-in's year and opening a new one.

// A year as the year lists show it is a row of FINANCIAL_YEAR, read through its one description.
using FinancialYear = schema::YearSpan;

// The company's years, newest first.
QList<FinancialYear> financial_years(AppContext& ctx);

// "01/04/2024 - 31/03/2025", as the year list shows a year; and back (nullopt-like invalid dates
// when the text is no such item).
QString year_item(const FinancialYear& year);
FinancialYear year_of_item(const QString& item);

// True when the two years share at least one day: one holds the other's first or last day, or lies
// wholly inside it.
bool years_overlap(const FinancialYear& a, const FinancialYear& b);

// True when the year has fewer than 365 days, its first and last day counted: creating such a
// year is asked about with a warning.
bool is_short_year(const FinancialYear& year);

// True when a year of the company shares a day with the new one.
bool overlaps_existing_year(AppContext& ctx, const FinancialYear& year);

// The work date on choosing a year: today when it lies within the year, else the year's last day.
QDate work_date_for_year(const FinancialYear& year, const QDate& today);
// A typed work date: kept when it lies within the year (both ends included), else today.
QDate checked_work_date(const QDate& typed, const FinancialYear& year, const QDate& today);

// True (after the message) when windows other than this one are open in the sign-in: the year may
// only change while no other work is under way.
bool YEAR_CHANGE_BLOCKED(AppContext& ctx);

// Makes the sign-in's year the chosen one: YEAR_FROM, YEAR_TO and the main window's year label.
void change_financial_year(AppContext& ctx, const FinancialYear& year);

// Opens a new financial year in one transaction: the new year's columns of the balance-sheet
// grouping (added whether or not the table holds rows) with the current year's groups copied in,
// a stock table per store copied from the store's table of the current year (its rows of no
// company), the FINANCIAL_YEAR row and the company row's year and work date. Then the sign-in
// takes the new year and the work date. Throws db::Error (nothing written) when a statement fails.
void create_financial_year(AppContext& ctx, const FinancialYear& year, const QDate& work_date);
// The two halves of it: what is written (a tool's work, on a connection of its own), then what the
// sign-in takes (on the program's thread, once it is written).
void write_financial_year(AppContext& ctx, const FinancialYear& year, const QDate& work_date);
void take_financial_year(AppContext& ctx, const FinancialYear& year, const QDate& work_date);
