#pragma once

#include "db/db_connection.h"

#include <QDateTime>
#include <QString>

#include <functional>

struct AppContext;

namespace schema {

// The backup of a company database: pg_dump in its custom format (pg_restore reads it back), run
// as the login of the company connection itself, so the backup can read only what the program
// may read and never needs a superuser. The login's password reaches pg_dump through a password
// file readable by this user alone, never through its command line.
struct BackupResult {
  bool ok = false;
  QString file;     // the backup file; empty when none was written
  QString message;  // what the user is told
};

// The file is the database's name, the time " yyyy-MM-dd HH.mm.ss" and ".bak" in `folder`; a
// second backup in the same second gets " (2)", " (3)" ... before ".bak", so no backup ever
// overwrites another. A tool's work (run_tool): pg_dump is waited for on the calling thread.
//
// pg_dump waits for a table another workstation holds (changing its layout, or locked whole) no
// longer than the session's lock wait; kept out past it, the backup is refused in words, naming
// the table. `cancelled`, asked while pg_dump runs, ends it once it answers true (the user's
// Cancel): pg_dump gives its query up on the server and stops. A backup refused, cancelled or
// failed leaves no file.
BackupResult backup_database(db::Connection& conn, const QString& folder, const QDateTime& now,
                             const std::function<bool()>& cancelled = {});

// The backup of the signed-in company's database into the install folder's BACKUP folder.
BackupResult backup_database(AppContext& ctx, const std::function<bool()>& cancelled = {});

// The client program of the server's major version (pg_dump, pg_restore), else the one on the
// path; empty when there is none.
QString server_client_program(db::Connection& conn, const QString& program);

// A libpq connection string of the parameters, without the password.
QString connection_string(const db::DataSource& params);

} // namespace schema
