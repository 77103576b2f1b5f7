#pragma once

#include "db/db_connection.h"
#include "schema/check_database.h"
#include "schema/company_databases.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

// A database name of its own that a routine under test creates; dropped afterwards.
class ScratchDatabase {
public:
  ScratchDatabase();
  ~ScratchDatabase();
  ScratchDatabase(const ScratchDatabase&) = delete;
  ScratchDatabase& operator=(const ScratchDatabase&) = delete;
  const QString& name() const { return name_; }
  db::DataSource source() const { return TestDatabase::server_source(name_); }
  db::Connection connect() const;

private:
  QString name_;
};

// The test cluster as a server to create databases on.
schema::ServerLogin test_server();

// Company 1 of financial year 2023-24 on the data source `dsn`.
schema::NewCompany test_company(int number = 1, const QString& dsn = QStringLiteral("PAY-L"));

// Column name -> type of a table ("varchar(50)", "timestamp(0)", "smallint"...), in column order
// through the keys of `order` when given.
QMap<QString, QString> column_types(db::Connection& conn, const QString& table, QStringList* order = nullptr);

// Every column of every table of the database, as "table.column type" lines in a fixed order.
QStringList layout_lines(db::Connection& conn);

// The rows of a table as text lines, ordered.
QStringList table_rows(db::Connection& conn, const QString& table);

// The base tables as they stand before the upgrade, on a database of the test's own.
class BaseTablesBeforeUpgrade : public ::testing::Test {
protected:
  void SetUp() override;
  // One upgrade run for the company, with the company's currency code.
  schema::UpgradeReport upgrade(int company = 1, const QString& currency = {});

  TestDatabase db{TestDatabase::Content::Empty};
  db::Connection conn;
};
