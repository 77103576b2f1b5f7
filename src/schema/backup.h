#pragma once

#include "db/db_connection.h"

#include <QDateTime>
#include <QString>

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
// overwrites another.
BackupResult backup_database(db::Connection& conn, const QString& folder, const QDateTime& now);

// The backup of the signed-in company's database into the install folder's BACKUP folder.
BackupResult backup_database(AppContext& ctx);

// The client program of the server's major version (pg_dump, pg_restore), else the one on the
// path; empty when there is none.
QString server_client_program(db::Connection& conn, const QString& program);

// A libpq connection string of the parameters, without the password.
QString connection_string(const db::DataSource& params);

} // namespace schema
