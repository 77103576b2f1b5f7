#pragma once

#include "db/db_connection.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

struct AppContext;

// Which salary rows reach a document: the one rule by which every slip, register, payment list,
// journal, return, statement, ledger and arrear list reads a month's salary rows. A row reaches a
// document once it is computed since its data last changed, or when it is paid (the record of the
// money that went out, whatever changed since); any other row is no salary yet, and the document
// that would have read it leaves it out and says whose month it left out and why. The documents
// name the salary table nowhere else (tests/scripts/one_salary_rows_rule.sh looks for them).

// Every salary row under `alias`, with its own columns and "documented", true when it reaches a
// document: for the readers that decide row by row, or that say in the same reading whom they
// left out.
QString salary_rows_sql(const QString& alias);

// The rows that reach a document, under `alias`.
QString documented_salary_rows_sql(const QString& alias);

// The rows a document leaves out, under `alias`.
QString left_out_salary_rows_sql(const QString& alias);

// Of the salary rows listed by their keys (ROWPOS), those that reach a document.
QSet<qint64> documented_rows_of(db::Connection& conn, const QList<qint64>& rowpos);

// One employee's month that a document left out.
struct LeftOut {
  QString ecode; // upper-cased and trimmed
  QDate month;   // the month's first day
  bool operator==(const LeftOut&) const = default;
};

// The months a document's selection meets in the rows left out, each once, by code and month:
// `from_where` is the document's own FROM and WHERE, over left_out_salary_rows_sql(alias).
QList<LeftOut> left_out_of(db::Connection& conn, const QString& alias, const QString& from_where,
                           const QList<Value>& params);

// Adds those not listed yet.
void add_left_out(QList<LeftOut>& list, const QList<LeftOut>& more);

// What a document says of the months it left out: "The salaries of E001 and E009 for April 2024 are
// not computed since their data last changed: they are left out of the register. The Salary Slip
// run computes them." Months that differ are named with each employee ("The salaries of E001
// (April 2024, May 2024) and E009 (May 2024) are ..."). Empty when none was left out.
QString not_computed_message(const QList<LeftOut>& left_out, const QString& document);

// Tells the user of the months a document left out, when it left out any.
void say_left_out(AppContext& ctx, const QList<LeftOut>& left_out, const QString& document);
