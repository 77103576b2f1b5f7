#pragma once

#include "common/another_workstation.h"
#include "db/advisory_locks.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The rule of every writer of rows that name an account or an item code (ledger lines, bill rows,
// stock rows' PARTY, the form register, shifted documents): it shares the code's lock until its
// transaction ends and, once it holds it, checks that the code is still in its list (ACNAME,
// STNAME). A merge, which may delete the code, takes its lock alone: a writer so either finishes
// before the merge moves its rows, or finds after the merge that the code is gone and writes
// nothing. Never a row on a code that is no longer there.

// A code that rows name: an account (ACNAME.MCODE) or an item (STNAME.ICODE) of a company.
struct NamedCode {
  enum class Kind { Account, Item };
  Kind kind = Kind::Account;
  int company = 0;
  QString code;

  bool operator==(const NamedCode&) const = default;
  friend size_t qHash(const NamedCode& c, size_t seed = 0)
  {
    return qHashMulti(seed, static_cast<int>(c.kind), c.company, c.code);
  }
  db::CodeLock lock() const;
  // "account X" or "item X", as a message names it.
  QString name() const;
};

// Thrown, with nothing written, when a code a writer names is not in its list once the writer
// holds its lock: another workstation merged it away. Its message says which code and that nothing
// was written.
class CodeGone : public ChangedElsewhere {
public:
  explicit CodeGone(const NamedCode& code);
};

// Adds the shared locks of the codes (which locks that means, the lock set decides).
void share_code_locks(db::LockSet& locks, const QList<NamedCode>& codes);

// The statement that lists the codes missing from their lists, by their place in `codes`; to be
// sent once the codes' locks are held.
db::Statement missing_codes_statement(const QList<NamedCode>& codes);
// The first code its result lists, if any.
std::optional<NamedCode> first_missing(const db::Result& missing, const QList<NamedCode>& codes);

// Takes the codes' shared locks, with `others` in the same set, and throws CodeGone for the first
// code missing once they are held.
void share_and_check(db::Connection& conn, const QList<NamedCode>& codes, db::LockSet others = {});

// The same for a writer that finds the codes in the rows it is about to rewrite (a shift, a register
// rebuilt from the documents): `read` gives the codes its rows name now. Their locks are shared and
// the rows read again until every code they name is held, so that a merge committed meanwhile is
// followed to the code it left; then a code they name that is missing throws CodeGone. Returns the
// codes held.
QList<NamedCode> share_codes_read(db::Connection& conn, const std::function<QList<NamedCode>()>& read);

// The codes of one kind and company in the first column of a result (blank ones left out), each once.
QList<NamedCode> named_codes(const db::Result& r, NamedCode::Kind kind, int company);
