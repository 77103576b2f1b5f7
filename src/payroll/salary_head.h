#pragma once

#include "db/db_connection.h"
#include "db/record_map.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One salary head of a company (PAY_SALARY_STRUCTURE). Its DESCRIPTION is also the name of its
// column in the monthly salary rows and the salary revisions; some heads have a second,
// "O"-prefixed full-month column in the salary rows.
struct SalaryHead {
  int rowpos = 0;
  int company = 0;
  QDate wef;
  QDate wet;
  QString tp;          // "A" basic, "B" allowance, "C" reimbursement, "E" perks, "D" deduction, "X" employer
  int code = 0;        // sequence within the type; 0 on a new head asks for the next one
  QString description; // the head's name and column name
  QString col_name;    // print name
  bool variable = false;
  bool fix = false;
  double pcnt = 0;
  QString query;
  QString calcval;
  QString calcmethod;
  double maxvalue = 0;
  bool ded_lop = false;
  bool dhol = false;
  bool arrear_payable = false;
  QString nature = QStringLiteral("Salary");
  QString salary_ac;
  QString contra_ac;

  // The print name, the head's name when it has none.
  QString print_name() const { return col_name.isEmpty() ? description : col_name; }
  // The name of the full-month column.
  QString full_month_column() const { return QStringLiteral("O") + description; }
};

// What the full-month column of a head holds, if it has one: amounts for heads of nature "Salary"
// or "Employer" (an empty nature counting as "Salary") of the types A, B, C and E, a text for the
// other natures, none for the deduction and employer-contribution heads of those two natures.
enum class FullMonthColumn { None, Amount, Text };
FullMonthColumn full_month_column_kind(const QString& tp, const QString& nature);

// The type letters and natures a head may have, in the order of their lists.
const QStringList& head_types();
const QStringList& head_natures();
QString head_type_caption(const QString& tp);

// The table's columns, described once for reading and saving heads.
const db::RecordMap<SalaryHead>& salary_head_map();

// Reads heads; `where` is the text after WHERE over the table's columns, with its parameters.
QList<SalaryHead> read_heads(db::Connection& conn, const QString& where, const QList<Value>& params = {});

std::optional<SalaryHead> head_by_rowpos(db::Connection& conn, int rowpos);
