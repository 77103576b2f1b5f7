#pragma once

#include "db/db_connection.h"
#include "db/record_map.h"
#include "db/recordset.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// Salary bands of formula heads (PAY_SALARY_SLAB): for salaries from one amount to another within
// a period, a percentage and an additional amount that the head's formula applies. The slab of a
// salary is found through the database routine PAY_SLAB_SP, which the heads' procedure calls use.
struct SalarySlab {
  int rowpos = 0;
  int company = 0;
  QString salary_head; // the head's name
  QDate wef;
  QDate wet;
  double salary_from = 0;
  double salary_to = 0;
  int nos = 0;         // shown as "Age"; the routine compares it with a dependants limit
  double percentage = 0;
  double addl_amt = 0;
  int age = 0;
  bool married = false;
};
const db::RecordMap<SalarySlab>& slab_map();

// "Salary To" of 0 stands for no upper bound.
inline constexpr double kNoUpperBound = 9999999;

// The entry rules of a slab, in the window's order; "Salary To" 0 becomes the no-bound value on
// the way. Empty when the slab may be saved.
QString slab_problem(SalarySlab& slab);

// Adds the slab after its rules; returns the refusal message, or empty when saved (ROWPOS set).
QString insert_slab(db::Connection& conn, SalarySlab& slab);

// Writes the slab's fields into its row (by ROWPOS) after its rules; the refusal, or empty.
QString update_slab(db::Connection& conn, SalarySlab& slab);

void delete_slab(db::Connection& conn, int rowpos);

// The head's slabs lying wholly inside the period, latest first, then by age, salary and
// percentage, as the slab window lists them: the shown columns under their captions ("Effective
// From" ... "Additional Amount"), then ROWPOS, COMPANY and SALARY_HEAD.
Recordset slab_list(db::Connection& conn, int company, const QString& salary_head, const QDate& from, const QDate& to);
inline constexpr int kSlabListShownColumns = 7;

// The company's formula heads (print name, head name) by print name: the heads slabs belong to.
QList<QPair<QString, QString>> formula_heads(db::Connection& conn, int company);

// What PAY_SLAB_SP is asked.
struct SlabQuery {
  int company = 0;
  QDate date;
  QString salary_head;
  double salary = 0;
  QString formula;           // an SQL expression over the slab's columns; empty for none
  int age_more_than = -1;    // -1: not narrowed
  int dependents_at_most = -1;
  QString married;           // "Y", "N" or anything else for either
};

struct SlabMatch {
  SalarySlab slab;
  std::optional<double> return_value; // the formula's value on the slab
};

// The slabs PAY_SLAB_SP returns for the query.
QList<SlabMatch> find_slabs(db::Connection& conn, const SlabQuery& query);
