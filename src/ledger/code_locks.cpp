#include "ledger/code_locks.h"

#include <QSet>

namespace {

bool is_account(const NamedCode& c)
{
  return c.kind == NamedCode::Kind::Account;
}

// The codes of `codes` missing from their lists, with their places (from 1) in `i`; %1 and %2 are
// the parameters of their kinds ("A", "I") and codes. Each code is looked up by its list's index:
// OFFSET 0 keeps the server from reading a whole list into a hash instead, which for a posting's
// handful of codes costs more the longer the chart of accounts grows.
const QString kMissing = QStringLiteral(
  "SELECT c.i FROM unnest(%1::text[], %2::text[]) WITH ORDINALITY AS c(k, code, i) WHERE NOT CASE WHEN c.k = 'A' "
  "THEN EXISTS (SELECT 1 FROM acname a WHERE a.mcode = c.code OFFSET 0) "
  "ELSE EXISTS (SELECT 1 FROM stname s WHERE s.icode = c.code OFFSET 0) END");

// The query of the codes missing, its values appended to `values`.
QString missing_query(const QList<NamedCode>& codes, QList<Value>& values)
{
  QStringList kinds, texts;
  for (const NamedCode& c : codes) {
    kinds << (is_account(c) ? QStringLiteral("A") : QStringLiteral("I"));
    texts << c.code;
  }
  values << Value(db::array_literal(kinds)) << Value(db::array_literal(texts));
  return kMissing.arg(QStringLiteral("$%1").arg(values.size() - 1), QStringLiteral("$%1").arg(values.size()));
}

} // namespace

db::CodeLock NamedCode::lock() const
{
  return is_account(*this) ? db::account_lock(company, code) : db::item_lock(company, code);
}

QString NamedCode::name() const
{
  return (is_account(*this) ? QStringLiteral("account ") : QStringLiteral("item ")) + code;
}

CodeGone::CodeGone(const NamedCode& code)
  : ChangedElsewhere(QStringLiteral("The %1 is not in the list of %2 (another workstation may have merged it into "
                                    "another): nothing was written.")
                       .arg(code.name(), code.kind == NamedCode::Kind::Account ? QStringLiteral("accounts")
                                                                              : QStringLiteral("items")))
{
}

void share_code_locks(db::LockSet& locks, const QList<NamedCode>& codes)
{
  for (const NamedCode& c : codes)
    locks.add_shared(c.lock());
}

db::Statement missing_codes_statement(const QList<NamedCode>& codes)
{
  QList<Value> values;
  const QString missing = missing_query(codes, values);
  return {missing + QStringLiteral(" ORDER BY c.i"), values};
}

std::optional<NamedCode> first_missing(const db::Result& missing, const QList<NamedCode>& codes)
{
  if (missing.rows() == 0)
    return std::nullopt;
  return codes.value(static_cast<qsizetype>(missing.value(0, 0).toInt()) - 1);
}

void share_and_check(db::Connection& conn, const QList<NamedCode>& codes, db::LockSet others)
{
  share_code_locks(others, codes);
  if (others.empty())
    return;
  const std::vector<db::Result> r = conn.exec_batch({others.statement(), missing_codes_statement(codes)});
  if (const std::optional<NamedCode> gone = first_missing(r[1], codes))
    throw CodeGone(*gone);
}

QList<NamedCode> share_codes_read(db::Connection& conn, const std::function<QList<NamedCode>()>& read)
{
  db::LockRounds rounds(conn);
  QList<NamedCode> held;
  QSet<NamedCode> in_held; // the codes of `held`, found without searching the list
  for (QList<NamedCode> named = read();;) {
    const qsizetype before = held.size();
    for (const NamedCode& c : std::as_const(named))
      if (!in_held.contains(c)) {
        in_held.insert(c);
        held << c;
      }
    if (held.size() == before) {
      const db::Statement missing = missing_codes_statement(named);
      if (const std::optional<NamedCode> gone = first_missing(conn.exec(missing.text, missing.values), named))
        throw CodeGone(*gone);
      rounds.keep();
      return held;
    }
    db::LockSet locks;
    share_code_locks(locks, held);
    const db::Statement take = rounds.next(locks);
    conn.exec(take.text, take.values);
    named = read();
  }
}

QList<NamedCode> named_codes(const db::Result& r, NamedCode::Kind kind, int company)
{
  QList<NamedCode> codes;
  QSet<QString> seen;
  for (int row = 0; row < r.rows(); ++row) {
    const QString code = r.text(row, 0);
    if (!code.trimmed().isEmpty() && !seen.contains(code)) {
      seen.insert(code);
      codes << NamedCode{kind, company, code};
    }
  }
  return codes;
}
