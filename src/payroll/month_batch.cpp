#include "payroll/month_batch.h"

#include "common/app_context.h"
#include "schema/salary_month_marks.h"

#include <QSet>

#include <optional>
#include <span>
#include <utility>

namespace {

using Status = ComputeResult::Status;

// A row kept as written: the preparation's values and what the computation worked out, written
// only while the row is as the computation read it; a month whose computation is refused is
// written not computed, so that no document reads it until it is computed again (a paid month
// stays as it was paid).
RowWrite kept_row(const PreparationPlan& plan, const ComputePlan* computation)
{
  RowWrite row{*plan.kept_row, {}, plan.row};
  if (!computation)
    return row;
  const ComputePlan& c = *computation;
  if (c.write) {
    row.values.insert(c.changes);
    row.version = c.version;
  } else if (c.result.status == Status::Failed || c.result.status == Status::NoRevision) {
    const RowValues prepared = prepared_row(plan);
    if (prepared.value(QStringLiteral("calculated")).toDouble() != 0 && !row_is_paid(prepared))
      row.values.insert(QStringLiteral("calculated"), Value(0));
  }
  return row;
}

// New rows, each the preparation's values with the computation's over them (none when it is not
// computed), in the order of every column any of them writes: Null where a row writes none, as a
// row added without it holds, so that they go in one statement.
struct AddedRows {
  QStringList columns;
  QList<QList<Value>> values;
};

using Layers = std::pair<const QMap<QString, Value>*, const QMap<QString, Value>*>;

AddedRows added_rows(const QList<Layers>& rows)
{
  AddedRows added;
  QSet<QString> columns;
  for (const auto& [prepared, computed] : rows)
    for (const QMap<QString, Value>* layer : {prepared, computed})
      if (layer)
        for (auto it = layer->keyBegin(); it != layer->keyEnd(); ++it)
          columns.insert(*it);
  added.columns = QStringList(columns.cbegin(), columns.cend());
  added.columns.sort();
  // The maps hold their columns in the same order: each is walked once.
  for (const auto& [prepared, computed] : rows) {
    QList<Value> values;
    values.reserve(added.columns.size());
    const QMap<QString, Value> none;
    auto p = prepared->cbegin();
    auto c = (computed ? computed : &none)->cbegin();
    const auto p_end = prepared->cend();
    const auto c_end = (computed ? computed : &none)->cend();
    for (const QString& column : std::as_const(added.columns)) {
      Value v;
      if (p != p_end && p.key() == column) {
        v = p.value();
        ++p;
      }
      if (c != c_end && c.key() == column) {
        v = c.value();
        ++c;
      }
      values << v;
    }
    added.values << values;
  }
  return added;
}

// What the write of the batch's rows kept: the keys of the rows kept that were written, the codes
// of the employees whose new rows were added; none when the server refused it.
struct Written {
  QSet<int> kept;
  QSet<QString> added;
};

// The rows in one round trip, after the mark that the computation writes them (when it does).
std::optional<Written> write_rows(db::Connection& conn, const MonthData& m, const QList<RowWrite>& kept,
                                  const AddedRows& added, bool computed)
{
  std::vector<Statement> writes;
  if (computed)
    writes.push_back(schema::computation_writes_statement());
  const size_t first_added = writes.size();
  if (!added.values.isEmpty())
    writes.push_back(add_salary_rows(m, added.columns, added.values));
  const size_t first_kept = writes.size();
  for (Statement& s : change_salary_rows(m, kept))
    writes.push_back(std::move(s));
  Written written;
  if (writes.empty())
    return written;
  try {
    const std::vector<db::Result> results = db::exec_batch_in_savepoint(conn, writes);
    for (size_t i = first_added; i < results.size(); ++i)
      for (int row = 0; row < results[i].rows(); ++row)
        if (i < first_kept)
          written.added.insert(results[i].text(row, 0));
        else
          written.kept.insert(static_cast<int>(results[i].value(row, 0).toInt()));
  } catch (const db::Error& x) {
    if (x.connection_lost())
      throw;
    return std::nullopt;
  }
  return written;
}

// The computations' formulas worked out and every row of the batch written once, as computed or
// as prepared: whether each preparation's row is still to be written alone (the server refused
// the batch's rows, or its row changed meanwhile). `computed` names the preparation of each
// computation of `work`, whose employees are `codes`.
QList<bool> write_together(db::Connection& conn, const MonthData& m, const QList<PreparationPlan>& plans,
                           const QList<qsizetype>& computed, const QStringList& codes, QList<ComputePlan>& work)
{
  work_out_formulas(conn, codes, work);
  QList<const ComputePlan*> computation_of(plans.size(), nullptr);
  for (qsizetype k = 0; k < work.size(); ++k)
    computation_of[computed[k]] = &work[k];
  QList<RowWrite> kept;
  QList<Layers> added;
  for (qsizetype i = 0; i < plans.size(); ++i) {
    const ComputePlan* c = computation_of[i];
    if (plans[i].no_revision)
      continue;
    if (plans[i].kept_row)
      kept << kept_row(plans[i], c);
    else
      added << Layers{&plans[i].row, c && c->write ? &c->changes : nullptr};
  }
  const std::optional<Written> rows = write_rows(conn, m, kept, added_rows(added), !work.isEmpty());
  QList<bool> alone(plans.size());
  for (qsizetype i = 0; i < plans.size(); ++i)
    alone[i] = !plans[i].no_revision
               && !(rows
                    && (plans[i].kept_row ? rows->kept.contains(*plans[i].kept_row)
                                          : rows->added.contains(plans[i].ecode)));
  return alone;
}

} // namespace

MonthBatch prepare_and_compute_batch(AppContext& ctx, MonthData& m, db::Transaction& tx, const QStringList& ecodes,
                                     const BatchHeads& heads, bool recalc,
                                     const std::function<bool(const QString& ecode)>& computes,
                                     const std::function<void()>& computing)
{
  // Those computed again with recalculation take the loans' instalments due now.
  QSet<QString> recomputed;
  if (recalc)
    for (const QString& code : ecodes)
      if (!computes || computes(code))
        recomputed.insert(code);
  QList<PreparationPlan> plans;
  QList<qsizetype> computed; // the preparation of each computation
  QList<ComputePlan> work;
  QStringList codes;
  // Each prepared month is worked out as its preparation leaves it, while the server writes what
  // the preparations before it write.
  const bool together = prepare_plans(ctx, m, tx, ecodes, heads.prepare, recomputed, false, plans,
                                      [&](const Employee& e, const PreparationPlan& plan) {
                                        if (plan.no_revision || (computes && !computes(plan.ecode)))
                                          return;
                                        const RowValues row = prepared_row(plan);
                                        computed << plans.size() - 1;
                                        codes << plan.ecode;
                                        work << plan_compute(ctx, m, e, &row, heads.compute, heads.fixed, recalc);
                                      });
  computing();
  // The employees done again one by one: each prepared with its row written alone, then those
  // prepared computed as their rows then stand.
  const QList<bool> alone = together ? write_together(ctx.CS_BRIMVALETTA, m, plans, computed, codes, work)
                                     : QList<bool>(plans.size(), true);
  MonthBatch batch;
  QList<bool> prepared(plans.size());
  for (qsizetype i = 0; i < plans.size(); ++i) {
    const QString failure = !together  ? write_alone(ctx, plans[i])
                            : alone[i] ? write_row_alone(ctx, plans[i])
                                       : QString();
    batch.prepared << result_of(plans[i], failure);
    prepared[i] = batch.prepared.last().prepared;
  }
  // The computations of the rows written with the batch's are done.
  QStringList again;
  QList<qsizetype> again_at;
  for (qsizetype k = 0; k < computed.size(); ++k) {
    if (!prepared[computed[k]])
      continue;
    batch.to_compute << codes[k];
    if (alone[computed[k]]) {
      again << codes[k];
      again_at << batch.computed.size();
      batch.computed << ComputeResult{};
    } else {
      batch.computed << (work[k].write ? ComputeResult{Status::Computed, {}} : work[k].result);
    }
  }
  if (!again.isEmpty()) {
    const QList<ComputeResult> results = compute_batch(ctx, m, tx, again, heads.compute, heads.fixed, recalc);
    for (qsizetype k = 0; k < again.size(); ++k)
      batch.computed[again_at[k]] = results[k];
  }
  return batch;
}
