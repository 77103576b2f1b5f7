#include "payroll/engine_evaluation.h"

#include "payroll/engine_sql.h"

#include <QHash>

#include <stdexcept>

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

// The values when the statement yielded its row's one row of the heads' columns; else the head to blame.
HeadValues checked(db::Connection& conn, const RowFormulas& r, const db::Result& result)
{
  const QStringList& heads = r.evaluation->heads;
  bool shaped = result.rows() == 1 && result.columns() == heads.size();
  for (int c = 0; shaped && c < result.columns(); ++c)
    shaped = result.column_name(c).toLower() == heads[c];
  if (!shaped)
    return {{}, explain(conn, r, QStringLiteral("the formulas yield %1 rows of %2 values instead of the row's heads")
                                   .arg(result.rows())
                                   .arg(result.columns()))};
  HeadValues v;
  // As the server printed them, so that what is written is exactly what was worked out.
  for (int c = 0; c < result.columns(); ++c)
    v.values.insert(heads[c], result.is_null(0, c) ? Value() : Value(result.text(0, c)));
  return v;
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

} // namespace

RowEvaluation row_evaluation(const QString& table, const QList<db::catalog::Column>& columns, const QStringList& known,
                             const QList<FormulaStep>& steps, const QSet<QString>& zero_when_blank)
{
  RowEvaluation e;
  e.known = known;
  e.steps = steps;
  e.types = formula_parameter_types(steps);
  QHash<QString, QString> types;
  for (const db::catalog::Column& c : columns)
    types.insert(c.name, c.type);
  QHash<QString, QString> values;
  for (int i = 0; i < known.size(); ++i)
    values.insert(known[i], QStringLiteral("$%1").arg(i + 7));
  const QList<QList<int>> groups = formula_groups(steps);
  // A level passes on only what is read after it: the columns the values of the later groups
  // mention, and the heads worked out so far. The server sets up every column of every level for
  // each row it works out, and a row has a hundred columns where its heads read a few.
  QList<QSet<QString>> read_from(groups.size() + 1); // by the groups from that one on
  for (qsizetype g = groups.size() - 1; g >= 0; --g) {
    read_from[g] = read_from[g + 1];
    for (int i : groups[g])
      read_from[g].unite(names_in(steps[i].value));
  }
  // A keyed head left blank is 0 to the formulas that read it.
  for (const QString& column : zero_when_blank)
    if (types.contains(column) && read_from[0].contains(column) && !values.contains(column))
      values.insert(column, QStringLiteral("COALESCE(s.%1, 0)").arg(column));
  // OFFSET 0 keeps each level apart, so that a head is worked out once however often later heads
  // read it.
  e.levels << level(columns, read_from[0], values, QStringLiteral("%1 AS s WHERE s.rowpos = $1 OFFSET 0").arg(table));
  e.group_of.resize(steps.size());
  e.casts.resize(steps.size());
  QSet<QString> worked_out;
  for (qsizetype g = 0; g < groups.size(); ++g) {
    const QList<int>& group = groups[g];
    QHash<QString, QString> heads_of_group;
    for (int i : group) {
      const QString column = steps[i].head.toLower();
      if (!types.contains(column))
        throw std::invalid_argument(QStringLiteral("%1: the salary rows have no column of that name").arg(steps[i].head).toStdString());
      heads_of_group.insert(column, steps[i].value);
      e.group_of[i] = static_cast<int>(e.levels.size() - 1);
      e.casts[i] = types.value(column);
      if (!e.heads.contains(column))
        e.heads << column;
      worked_out.insert(column);
    }
    e.levels << level(columns, read_from[g + 1] + worked_out, heads_of_group,
                      QStringLiteral("(%1) AS l OFFSET 0").arg(e.levels.last()));
  }
  if (!e.heads.isEmpty())
    e.text = QStringLiteral("SELECT %1 FROM (%2) AS v").arg(e.heads.join(QStringLiteral(", ")), e.levels.last());
  return e;
}

FormulaStream::FormulaStream(db::Connection& conn) : conn_(conn) {}

FormulaStream::~FormulaStream() = default;

void FormulaStream::add(const RowFormulas& row)
{
  rows_ << row;
  if (row.evaluation->text.isEmpty())
    return;
  if (!read_only_) {
    read_only_.emplace(conn_);
    stream_.emplace(conn_);
  }
  sent_ << rows_.size() - 1;
  send_while_whole(stream_, statement_of(row));
}

QList<HeadValues> FormulaStream::finish()
{
  QList<HeadValues> out(rows_.size());
  std::vector<db::Result> results;
  if (stream_) {
    try {
      results = stream_->finish();
    } catch (const db::Error& x) {
      if (x.connection_lost())
        throw;
      // Each row again on its own, below.
    }
  }
  stream_.reset();
  read_only_.reset();
  for (qsizetype k = 0; k < sent_.size(); ++k) {
    const RowFormulas& r = rows_[sent_[k]];
    out[sent_[k]] = results.empty() ? evaluate_alone(conn_, r) : checked(conn_, r, results[static_cast<size_t>(k)]);
  }
  rows_.clear();
  sent_.clear();
  return out;
}

QList<HeadValues> evaluate_formulas(db::Connection& conn, const QList<RowFormulas>& rows)
{
  FormulaStream stream(conn);
  for (const RowFormulas& r : rows)
    stream.add(r);
  return stream.finish();
}
