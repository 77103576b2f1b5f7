#pragma once

#include "db/advisory_locks.h"

#include <QList>
#include <QString>

struct AppContext;

namespace accounting {

// The companies whose rows a tool reaches: the signed-in one alone, or, for a tool that works
// across the database (a merge, a company that keeps its ageing across companies), every company
// of the database.
QList<int> companies_reached(AppContext& ctx, bool every_company);

// The lock of a company's code: db::account_lock, db::bill_rows_lock, db::item_lock.
using CodeLockFunction = db::CodeLock (*)(int company, const QString& code);

// Adds a code (an account, its bill-wise rows, an item) in each of the companies to the locks;
// shared or alone. Which locks that means (the code's own, with its company's at-once lock, or
// the company's alone for very many codes) the lock set decides.
void add_code_locks(db::LockSet& locks, CodeLockFunction lock, const QList<int>& companies, const QString& code,
                    bool shared = false);

// Takes the lock of a code or number that the caller is about to write, held until the caller's
// transaction ends, so that another workstation asking meanwhile waits and then counts it. Outside
// a transaction the lock would end before the write: that is a fault of the caller
// (std::logic_error), never a code handed out unguarded.
void lock_until_written(db::Connection& conn, const db::LockKey& key, const char* routine);

} // namespace accounting
