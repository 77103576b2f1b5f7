#pragma once

#include "db/db_connection.h"
#include "common/settings_files.h"
#include "support/qt_printers.h"

#include <QString>

// A database of its own for one test on the throwaway cluster of the test run (BRIM_PGDIR), made
// empty or with the base tables, and dropped afterwards.
class TestDatabase {
public:
  enum class Content { Empty, BaseTables };
  explicit TestDatabase(Content content = Content::BaseTables);
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  const QString& name() const { return name_; }
  // The data source of this database (host, port, dbname, user).
  db::DataSource source() const;
  // A new connection to it.
  db::Connection connect() const;
  // The login that the cluster accepts (its superuser).
  static QString login();
  // The data source of the cluster's maintenance database.
  static db::DataSource server_source(const QString& dbname = QStringLiteral("postgres"));

private:
  QString name_;
};
