#pragma once

#include "db/db_connection.h"
#include "common/settings_files.h"
#include "support/qt_printers.h"

#include <QDate>
#include <QString>

// A database of its own for one test on the throwaway cluster of the test run (BRIM_PGDIR), made
// empty, with the base tables, or as the example company that a new installation starts with,
// and dropped afterwards.
class TestDatabase {
public:
  enum class Content { Empty, BaseTables, ExampleCompany };
  // The day on which the example company is made: its financial year is 2024-25.
  static inline const QDate kExampleCompanyDay{2025, 3, 15};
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
