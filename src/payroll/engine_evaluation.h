#pragma once

#include "db/catalog.h"
#include "db/db_connection.h"
#include "payroll/engine_formulas.h"
#include "payroll/engine_sql.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The formula heads of a salary row are worked out by a statement that only reads, in a read-only
// transaction, so that neither a formula nor a procedure it calls can write anything; the program
// then writes what came out with a fixed statement of its own that names the row by its key. A
// formula yields values for its own row and nothing else: a statement that yields other than one
// row of the heads' columns is refused.
//
// The statement is a SELECT of nested levels over the row: the innermost reads the row (ROWPOS
// $1) and puts in the amounts the program worked out before (the parameters from $7); each group
// of heads (formula_groups) is a level that works out the group's heads and passes on the heads
// before them and the columns later heads mention, so that a head sees the heads before it. One
// text serves every employee of a run.

struct RowEvaluation {
  QString text;                // empty when no head has a formula
  QStringList known;           // the columns of the parameters from $7, in order
  QStringList heads;           // the columns the statement yields, in order
  std::vector<unsigned> types; // of the parameters $1 to $6
  QList<FormulaStep> steps;
  // For naming the head that fails: the row after 0, 1, ... groups, and per step its group and
  // its column's type.
  QStringList levels;
  QList<int> group_of;
  QStringList casts;
};

// `columns` are the table's in order, with their types; `steps` are built with the parameters
// and the row in scope (FormulaTarget). The columns of `zero_when_blank` (keyed heads: a head left
// blank holds nothing) read as 0 where they hold nothing. A head name that is not a column throws
// std::invalid_argument.
RowEvaluation row_evaluation(const QString& table, const QList<db::catalog::Column>& columns, const QStringList& known,
                             const QList<FormulaStep>& steps, const QSet<QString>& zero_when_blank = {});

// One row to work out: `values` are the parameters $1 to $6 (formula_parameters) and then the
// known amounts.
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

// The rows' heads worked out by the server while the program works out the next row: each row's
// statement goes as soon as it is added, in a read-only savepoint of its own, and the values are
// read at finish(). Should that fail, each row is worked out again on its own, so that a failure
// is told for the row it belongs to. While it is open the connection runs nothing else. A lost
// connection is thrown.
class FormulaStream {
public:
  explicit FormulaStream(db::Connection& conn);
  ~FormulaStream();
  FormulaStream(const FormulaStream&) = delete;
  FormulaStream& operator=(const FormulaStream&) = delete;

  // Sends the row's statement (its values are copied).
  void add(const RowFormulas& row);
  // The heads of every row added, in their order.
  QList<HeadValues> finish();

private:
  db::Connection& conn_;
  QList<RowFormulas> rows_;
  QList<qsizetype> sent_; // the rows whose statement went, in the stream's order
  std::optional<ReadOnlyTransaction> read_only_;
  std::optional<db::StatementStream> stream_;
};

// The rows' heads in one round trip, as FormulaStream works them out.
QList<HeadValues> evaluate_formulas(db::Connection& conn, const QList<RowFormulas>& rows);
