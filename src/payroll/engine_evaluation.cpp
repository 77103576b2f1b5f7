#include "payroll/engine_evaluation.h"

#include "db/bound_parameters.h"
#include "payroll/engine_sql.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <mutex>
#include <stdexcept>

const QString kManyRowsParameters = QStringLiteral("brim_row.p");

// The statement of many rows waits for the types the server gives the code's and the basic rate's
// parameters in the statement of one row, where they stand as the quoted literals a formula's
// author wrote (a procedure's text, number or date): an array of such values takes that type.
struct RowEvaluation::ManyRows {
  QString inner; // the levels over one element of the arrays, yielding the heads
  std::mutex mutex;
  bool typed = false;
  QString text; // empty when the server could not type the statement of one row
};

namespace {

// A level of the statement: the columns of `passed` passed on, and those of `replaced` (column ->
// SQL value) in their new values, cast to the column's type as writing them would.
QString level(const QList<db::catalog::Column>& columns, const QSet<QString>& passed,
              const QHash<QString, QString>& replaced, const QString& from)
{
  QStringList list;
  for (const db::catalog::Column& c : columns) {
    if (replaced.contains(c.name))
      // One arg() call: a second one would also fill "%n" texts inside a formula.
      list << QStringLiteral("CAST((%1) AS %2) AS %3").arg(replaced.value(c.name), c.type, c.name);
    else if (passed.contains(c.name))
      list << c.name;
  }
  return QStringLiteral("SELECT %1 FROM %2").arg(list.join(QStringLiteral(", ")), from);
}

// The row's first level: each column read from its input (`input(i)` for the i-th of `inputs`),
// cast to the column's type as writing it would; one of `zero_when_blank` holding nothing reads 0.
QString first_level(const QHash<QString, QString>& types, const QStringList& inputs,
                    const QSet<QString>& zero_when_blank, const std::function<QString(qsizetype)>& input)
{
  QStringList list;
  for (qsizetype i = 0; i < inputs.size(); ++i) {
    const QString& c = inputs[i];
    QString value = QStringLiteral("CAST((%1) AS %2)").arg(input(i), types.value(c));
    if (zero_when_blank.contains(c))
      value = QStringLiteral("COALESCE(%1, 0)").arg(value);
    list << value + QStringLiteral(" AS ") + c;
  }
  // OFFSET 0 keeps each level apart, so that a head is worked out once however often later heads
  // read it.
  return QStringLiteral("SELECT %1 OFFSET 0").arg(list.join(QStringLiteral(", ")));
}

// The levels over `first`, one a group: each passes on the heads worked out so far and the columns
// the values of the later groups mention (`read_from`, by the groups from that one on).
QStringList levels_of(const QList<db::catalog::Column>& columns, const QList<FormulaStep>& steps,
                      const QList<QList<int>>& groups, const QList<QSet<QString>>& read_from, const QString& first)
{
  QStringList levels{first};
  QSet<QString> worked_out;
  for (qsizetype g = 0; g < groups.size(); ++g) {
    QHash<QString, QString> heads_of_group;
    for (int i : groups[g]) {
      heads_of_group.insert(steps[i].head.toLower(), steps[i].value);
      worked_out.insert(steps[i].head.toLower());
    }
    levels << level(columns, read_from[g + 1] + worked_out, heads_of_group,
                    QStringLiteral("(%1) AS l OFFSET 0").arg(levels.last()));
  }
  return levels;
}

QString heads_of(const RowEvaluation& e, const QString& from)
{
  return QStringLiteral("SELECT %1 FROM (%2) AS v").arg(e.heads.join(QStringLiteral(", ")), from);
}

Statement statement_of(const RowFormulas& r)
{
  return {r.evaluation->text, r.values, r.evaluation->types};
}

QString head_failure(const RowFormulas& r, const FormulaStep& s, const QString& why)
{
  return QStringLiteral("Salary of %1 not computed. Head %2, formula %3: %4").arg(r.ecode, s.head, s.formula, why);
}

// The head to blame: each head's value worked out on the row as the heads before it leave it, in
// their order, until one is refused or yields other than its row's one value. Nothing is kept.
QString explain(db::Connection& conn, const RowFormulas& r, const QString& first)
{
  const RowEvaluation& e = *r.evaluation;
  const ReadOnlyTransaction read_only(conn);
  for (qsizetype i = 0; i < e.steps.size(); ++i) {
    const FormulaStep& s = e.steps[i];
    const int group = e.group_of[i];
    QList<FormulaStep> used;
    for (qsizetype j = 0; j < e.steps.size(); ++j)
      if (e.group_of[j] < group || j == i)
        used << e.steps[j];
    const Statement one{QStringLiteral("SELECT CAST((%1) AS %2) FROM (%3) AS l").arg(s.value, e.casts[i], e.levels[group]),
                        r.values, formula_parameter_types(used)};
    try {
      const db::Result result = conn.exec_batch({one}).front();
      if (result.rows() != 1 || result.columns() != 1)
        return head_failure(r, s, QStringLiteral("it yields %1 rows of %2 values instead of its row's one value")
                                    .arg(result.rows())
                                    .arg(result.columns()));
    } catch (const db::Error& x) {
      if (x.connection_lost())
        throw;
      return head_failure(r, s, x.message());
    }
  }
  return QStringLiteral("Salary of %1 not computed: %2").arg(r.ecode, first);
}

// True when the result's columns are `first` (when given) and then the heads, by name.
bool heads_shaped(const db::Result& result, const RowEvaluation& e, const QString& first = {})
{
  const int skip = first.isEmpty() ? 0 : 1;
  if (result.columns() != e.heads.size() + skip || (skip && result.column_name(0).toLower() != first))
    return false;
  for (int c = skip; c < result.columns(); ++c)
    if (result.column_name(c).toLower() != e.heads[c - skip])
      return false;
  return true;
}

// The heads of the result's row `row`, from its column `from` on, as the server printed them, so
// that what is written is exactly what was worked out.
HeadValues values_of(const db::Result& result, const RowEvaluation& e, int row, int from)
{
  HeadValues v;
  for (qsizetype c = 0; c < e.heads.size(); ++c) {
    const int column = from + static_cast<int>(c);
    v.values.insert(e.heads[c], result.is_null(row, column) ? Value() : Value(result.text(row, column)));
  }
  return v;
}

// The values when the statement yielded its row's one row of the heads' columns; else the head to blame.
HeadValues checked(db::Connection& conn, const RowFormulas& r, const db::Result& result)
{
  if (result.rows() != 1 || !heads_shaped(result, *r.evaluation))
    return {{}, explain(conn, r, QStringLiteral("the formulas yield %1 rows of %2 values instead of the row's heads")
                                   .arg(result.rows())
                                   .arg(result.columns()))};
  return values_of(result, *r.evaluation, 0, 0);
}

HeadValues evaluate_alone(db::Connection& conn, const RowFormulas& r)
{
  std::vector<db::Result> results;
  try {
    const ReadOnlyTransaction read_only(conn);
    results = conn.exec_batch({statement_of(r)});
  } catch (const db::Error& x) {
    if (x.connection_lost())
      throw;
    return {{}, explain(conn, r, x.message())};
  }
  return checked(conn, r, results.front());
}

// The type the server gives the parameter `number` of the statement of one row: asked of the
// server when the parameter is left for it to type.
QString declared_type(const RowEvaluation& e, int number)
{
  switch (e.types[static_cast<size_t>(number - 1)]) {
  case db::oid::Int4:
    return QStringLiteral("integer");
  case db::oid::VarChar:
    return QStringLiteral("character varying");
  default:
    return QStringLiteral("unknown");
  }
}

// The statement of many rows, its code and basic rate typed as the statement of one row types
// them; empty when the server cannot prepare that statement.
QString many_rows_text(db::Connection& conn, const RowEvaluation& e)
{
  QStringList declared;
  for (int number = 1; number <= 6; ++number)
    declared << declared_type(e, number);
  QStringList typed = declared;
  if (declared.contains(QStringLiteral("unknown"))) {
    // Prepared and let go in one round trip, in a transaction that cannot write: the text is the
    // administrator's formulas.
    const QString name = QStringLiteral("brim_formula_types");
    Statement prepare{QStringLiteral("PREPARE %1 (%2) AS %3").arg(name, declared.join(QStringLiteral(", ")), e.text),
                      {}};
    prepare.planned_each_run = true;
    Statement deallocate{QStringLiteral("DEALLOCATE ") + name, {}};
    deallocate.planned_each_run = true;
    try {
      const ReadOnlyTransaction read_only(conn);
      const db::Result types = conn
                                 .exec_batch({prepare,
                                              {QStringLiteral("SELECT parameter_types::text[] FROM pg_prepared_statements "
                                                              "WHERE name = $1"),
                                               {Value(name)}},
                                              deallocate})
                                 .at(1);
      typed.clear();
      for (const QString& t : types.text(0, 0).mid(1).chopped(1).split(u','))
        typed << (t.startsWith(u'"') ? t.mid(1).chopped(1) : t);
    } catch (const db::Error& x) {
      if (x.connection_lost())
        throw;
      return {};
    }
  }
  QStringList arrays, names;
  for (int number = 1; number <= 6 + e.inputs.size(); ++number) {
    arrays << QStringLiteral("$%1::%2[]").arg(number).arg(number <= 6 ? typed.value(number - 1) : QStringLiteral("text"));
    names << (number <= 6 ? kManyRowsParameters.section(u'.', 1) + QString::number(number)
                          : QStringLiteral("c%1").arg(number - 6));
  }
  names << QStringLiteral("n");
  QStringList heads;
  for (const QString& h : e.heads)
    heads << QStringLiteral("brim_heads.") + h;
  return QStringLiteral("SELECT brim_row.n, %1 FROM unnest(%2) WITH ORDINALITY AS brim_row(%3) CROSS JOIN LATERAL (%4) "
                        "AS brim_heads")
    .arg(heads.join(QStringLiteral(", ")), arrays.join(QStringLiteral(", ")), names.join(QStringLiteral(", ")),
         e.many->inner);
}

// The statement of many rows of the evaluation, typed by the server the first time it is asked
// for on any connection of the run.
QString typed_many_rows(db::Connection& conn, const RowEvaluation& e)
{
  const std::lock_guard<std::mutex> lock(e.many->mutex);
  if (!e.many->typed) {
    e.many->text = many_rows_text(conn, e);
    e.many->typed = true;
  }
  return e.many->text;
}

// The rows' values element by element: one array a parameter.
QList<Value> arrays_of(const QList<RowFormulas>& rows, qsizetype parameters)
{
  QList<Value> arrays;
  for (qsizetype p = 0; p < parameters; ++p) {
    QList<Value> column;
    for (const RowFormulas& r : rows)
      column << r.values.value(p);
    arrays << Value(db::array_of_texts(column));
  }
  return arrays;
}

// The rows worked out by the statement of many rows; none when it was refused or did not yield
// each row's one row of the heads (each row is then worked out on its own).
std::optional<QList<HeadValues>> evaluate_together(db::Connection& conn, const QList<RowFormulas>& rows)
{
  const RowEvaluation& e = *rows.front().evaluation;
  const QString text = typed_many_rows(conn, e);
  if (text.isEmpty())
    return std::nullopt;
  db::Result result;
  try {
    const ReadOnlyTransaction read_only(conn);
    result = conn.exec_batch({Statement{text, arrays_of(rows, 6 + e.inputs.size())}}).front();
  } catch (const db::Error& x) {
    if (x.connection_lost())
      throw;
    return std::nullopt;
  }
  if (result.rows() != rows.size() || !heads_shaped(result, e, QStringLiteral("n")))
    return std::nullopt;
  QList<HeadValues> values(rows.size());
  QList<bool> yielded(rows.size(), false);
  for (int row = 0; row < result.rows(); ++row) {
    const qsizetype n = result.text(row, 0).toLongLong() - 1;
    if (n < 0 || n >= rows.size() || yielded[n])
      return std::nullopt;
    yielded[n] = true;
    values[n] = values_of(result, e, row, 1);
  }
  return values;
}

} // namespace

RowEvaluation row_evaluation(const QList<db::catalog::Column>& columns, const QList<FormulaStep>& one_row,
                             const QList<FormulaStep>& many_rows, const QSet<QString>& zero_when_blank)
{
  RowEvaluation e;
  e.steps = one_row;
  e.types = formula_parameter_types(one_row);
  e.many = std::make_shared<RowEvaluation::ManyRows>();
  QHash<QString, QString> types;
  for (const db::catalog::Column& c : columns)
    types.insert(c.name, c.type);
  const QList<QList<int>> groups = formula_groups(one_row);
  // A level passes on only what is read after it: the columns the values of the later groups
  // mention, and the heads worked out so far. The server sets up every column of every level for
  // each row it works out, and a row has a hundred columns where its heads read a few.
  QList<QSet<QString>> read_from(groups.size() + 1); // by the groups from that one on
  for (qsizetype g = groups.size() - 1; g >= 0; --g) {
    read_from[g] = read_from[g + 1];
    for (int i : groups[g])
      read_from[g].unite(names_in(one_row[i].value));
  }
  for (const db::catalog::Column& c : columns)
    if (read_from[0].contains(c.name))
      e.inputs << c.name;
  e.group_of.resize(one_row.size());
  e.casts.resize(one_row.size());
  for (qsizetype g = 0; g < groups.size(); ++g)
    for (int i : groups[g]) {
      const QString column = one_row[i].head.toLower();
      if (!types.contains(column))
        throw std::invalid_argument(
          QStringLiteral("%1: the salary rows have no column of that name").arg(one_row[i].head).toStdString());
      e.group_of[i] = static_cast<int>(g);
      e.casts[i] = types.value(column);
      if (!e.heads.contains(column))
        e.heads << column;
    }
  if (e.heads.isEmpty())
    return e;
  e.levels = levels_of(columns, one_row, groups, read_from,
                       first_level(types, e.inputs, zero_when_blank,
                                   [](qsizetype i) { return QStringLiteral("$%1").arg(i + 7); }));
  e.text = heads_of(e, e.levels.last());
  e.many->inner = heads_of(e,
                           levels_of(columns, many_rows, groups, read_from,
                                     first_level(types, e.inputs, zero_when_blank,
                                                 [](qsizetype i) { return QStringLiteral("brim_row.c%1").arg(i + 1); }))
                             .last());
  return e;
}

QList<HeadValues> evaluate_formulas(db::Connection& conn, const QList<RowFormulas>& rows)
{
  QList<HeadValues> out(rows.size());
  // The rows of each evaluation together, in the order first met.
  QList<const RowEvaluation*> evaluations;
  QHash<const RowEvaluation*, QList<qsizetype>> of;
  for (qsizetype i = 0; i < rows.size(); ++i) {
    const RowEvaluation* e = rows[i].evaluation;
    if (e->text.isEmpty())
      continue;
    if (!of.contains(e))
      evaluations << e;
    of[e] << i;
  }
  for (const RowEvaluation* e : evaluations) {
    const QList<qsizetype>& indexes = of.value(e);
    QList<RowFormulas> group;
    for (qsizetype i : indexes)
      group << rows[i];
    const std::optional<QList<HeadValues>> together = group.size() > 1 ? evaluate_together(conn, group) : std::nullopt;
    for (qsizetype k = 0; k < indexes.size(); ++k)
      out[indexes[k]] = together ? (*together)[k] : evaluate_alone(conn, group[k]);
  }
  return out;
}
