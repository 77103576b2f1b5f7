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
using CodeLock = db::LockKey (*)(int company, const QString& code);

// Adds the locks of a code (an account, an item) in each of the companies; shared or alone. An
// account's lock taken alone comes with its company's accounts-at-once lock shared, so that it also
// waits for a posting that holds all the company's accounts at once.
void add_code_locks(db::LockSet& locks, CodeLock lock, const QList<int>& companies, const QString& code,
                    bool shared = false);

// Takes the lock of a code or number that the caller is about to write, held until the caller's
// transaction ends, so that another workstation asking meanwhile waits and then counts it. Outside
// a transaction the lock would end before the write: that is a fault of the caller
// (std::logic_error), never a code handed out unguarded.
void lock_until_written(db::Connection& conn, const db::LockKey& key, const char* routine);

} // namespace accounting
