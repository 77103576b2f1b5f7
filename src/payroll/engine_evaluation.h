#pragma once

#include "db/catalog.h"
#include "db/db_connection.h"
#include "payroll/engine_formulas.h"
#include "payroll/engine_sql.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// The formula heads of a salary row are worked out by a statement that only reads, in a read-only
// transaction, so that neither a formula nor a procedure it calls can write anything; the program
// then writes what came out with a fixed statement of its own that names the row by its key. A
// formula yields values for its own row and nothing else: a statement that yields other than one
// row of the heads' columns for each row it was given is refused.
//
// The statement is a SELECT of nested levels over the row as the program holds it: the innermost
// takes the columns the heads read as the program gives them (the row as read with the amounts
// worked out before put in), not from the table, which holds no row yet for a month prepared and
// computed at once; each group of heads (formula_groups) is a level that works out the group's
// heads and passes on the heads before them and the columns later heads mention, so that a head
// sees the heads before it. A procedure that a head calls and that reads the salary row itself
// reads the table, as it was before the run. One text serves every employee of a run: the
// statement of one row takes the employee's values as the parameters $1 to $6 and the columns read
// from $7; the statement of many rows takes them as arrays, element by element, and works out a
// batch's rows at once.

struct RowEvaluation {
  QStringList inputs;          // the columns read: the parameters from $7, in order
  QStringList heads;           // the columns the statement yields, in order
  std::vector<unsigned> types; // of the parameters $1 to $6
  QString text;                // of one row; empty when no head has a formula
  QList<FormulaStep> steps;    // as the statement of one row has them
  // For naming the head that fails: the row after 0, 1, ... groups, and per step its group and
  // its column's type.
  QStringList levels;
  QList<int> group_of;
  QStringList casts;
  // The statement of many rows, once typed (typed_many_rows).
  struct ManyRows;
  std::shared_ptr<ManyRows> many;
};

// `columns` are the table's in order, with their types; `one_row` are the steps built with the
// parameters ("$") and the row in scope (FormulaTarget), `many_rows` the same steps built with the
// columns of many rows (kManyRowsParameters). The columns of `zero_when_blank` (keyed heads: a
// head left blank holds nothing) read as 0 where they hold nothing. A head name that is not a
// column throws std::invalid_argument.
RowEvaluation row_evaluation(const QList<db::catalog::Column>& columns, const QList<FormulaStep>& one_row,
                             const QList<FormulaStep>& many_rows, const QSet<QString>& zero_when_blank = {});

// What FormulaTarget::parameters names the employee's values by in the statement of many rows.
extern const QString kManyRowsParameters;

// One row to work out: `values` are the parameters $1 to $6 (formula_parameters) and then the
// values of the columns read (RowEvaluation::inputs).
struct RowFormulas {
  QString ecode;
  const RowEvaluation* evaluation = nullptr;
  QList<Value> values;
};

// The heads' values by column, or why they could not be worked out: the head to blame with its
// formula and the database's message, where one is.
struct HeadValues {
  QMap<QString, Value> values;
  QString failure;
};

// The rows' heads, in their order: the rows of one evaluation worked out by one statement of many
// rows in one round trip (one row alone by the statement of one row). Should that fail, each row
// is worked out again on its own, so that a failure is told for the row it belongs to. A lost
// connection is thrown.
QList<HeadValues> evaluate_formulas(db::Connection& conn, const QList<RowFormulas>& rows);
