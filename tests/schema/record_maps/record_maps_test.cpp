// Every record map of the program against the layout of a company database made as production
// makes one (the example company of a new installation, and a store's stock table): each column a map reads or
// writes exists in its table with a type its member can hold. A map is one line of kMaps.
#include "attendance/day_record.h"
#include "attendance/leave_requisition.h"
#include "bottling/bottle_line.h"
#include "bottling/bottle_posting.h"
#include "common/company_row.h"
#include "common/ledger_rows.h"
#include "common/lookup_entry.h"
#include "db/record_map.h"
#include "employees/qualifications_and_family.h"
#include "payroll/arrear_record.h"
#include "payroll/engine_month.h"
#include "payroll/leave_definition.h"
#include "payroll/loan_records.h"
#include "payroll/salary_head.h"
#include "salary_documents/slip_employees.h"
#include "schema/account.h"
#include "schema/financial_year.h"
#include "schema/stock_table.h"
#include "statutory/statutory_rows.h"
#include "stores/stock_row.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <QMap>

#include <functional>

namespace {

// The stock table of the company's store and year (2024-25) that the stock rows are read from.
const QString kStockTable = QStringLiteral("scmain2024_2025");

struct MapCase {
  const char* label;
  std::function<db::MapDescription()> describe;
  QStringList computed{}; // columns the map's own query makes from others; not in the table
};

const MapCase kMaps[] = {
  {"accounts", [] { return schema::account_map().description(); }},
  {"financial years", [] { return schema::financial_year_map().description(); }},
  {"company row", [] { return company_row_map().description(); }},
  {"company pay settings", [] { return pay_settings_map().description(); }},
  {"lookup entries", [] { return lookup_entry_map().description(); }},
  {"bottle lines", [] { return bottling::bottle_line_map().description(); }},
  {"bottle accounts", [] { return bottling::bottle_accounts_map().description(); }},
  {"stock rows", [] { return stores::stock_row_map(kStockTable).description(); }},
  {"attendance days", [] { return day_record_map().description(); }},
  {"leave applications", [] { return leave_application_map().description(); }},
  {"payroll days", [] { return day_row_map().description(); }},
  {"leave definitions", [] { return leave_definition_map().description(); }},
  {"salary heads", [] { return salary_head_map().description(); }},
  {"arrears", [] { return arrear_record_map().description(); }},
  {"employee loans", [] { return employee_loan_map().description(); }},
  {"loan cash", [] { return loan_cash_map().description(); }},
  {"family members", [] { return family_map().description(); }},
  {"slip employees", [] { return slip_employee_map().description(); }, {"name", "father"}},
  {"statutory members", [] { return statutory_member_map().description(); }},
  {"ledger lines", [] { return ledger_row_map().description(); }},
  {"bill rows", [] { return bill_row_map().description(); }},
};

// The server's types each kind of member can hold.
QStringList holding(db::MemberKind kind)
{
  switch (kind) {
  case db::MemberKind::Text: // a number reads as its text too
    return {"character varying", "character", "text", "numeric", "smallint", "integer", "bigint"};
  case db::MemberKind::Whole:
    return {"smallint", "integer", "bigint"};
  case db::MemberKind::Number:
    return {"numeric", "real", "double precision", "smallint", "integer", "bigint"};
  case db::MemberKind::Flag:
    return {"smallint", "integer", "numeric"};
  case db::MemberKind::Day:
    return {"date", "timestamp without time zone"};
  case db::MemberKind::Moment:
    return {"timestamp without time zone", "date"};
  }
  return {};
}

class RecordMaps : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    database_ = new TestDatabase(TestDatabase::Content::ExampleCompany);
    conn_ = new db::Connection(database_->connect());
    conn_->exec(QStringLiteral("INSERT INTO parameter (type, code, abvr) VALUES ('F', 1, 'MAIN')"));
    ASSERT_TRUE(schema::create_stock_tables(*conn_, 1).isEmpty());
  }
  static void TearDownTestSuite()
  {
    delete conn_;
    delete database_;
  }

  // Column name -> type without its size, of a table or view.
  static QMap<QString, QString> layout(const QString& table)
  {
    const db::Result r = conn_->exec(
      QStringLiteral("SELECT a.attname, format_type(a.atttypid, NULL) FROM pg_attribute a "
                     "WHERE a.attrelid = to_regclass($1) AND a.attnum > 0 AND NOT a.attisdropped"),
      {Value(table.toLower())});
    QMap<QString, QString> types;
    for (int row = 0; row < r.rows(); ++row)
      types.insert(r.text(row, 0), r.text(row, 1));
    return types;
  }

  static inline TestDatabase* database_ = nullptr;
  static inline db::Connection* conn_ = nullptr;
};

TEST_F(RecordMaps, EveryColumnExistsWithATypeItsMemberHolds)
{
  for (const MapCase& m : kMaps) {
    const db::MapDescription map = m.describe();
    const QMap<QString, QString> types = layout(map.table);
    ASSERT_FALSE(types.isEmpty()) << m.label << ": no table " << map.table.toStdString();
    for (const db::MapDescription::Column& column : map.columns) {
      if (m.computed.contains(column.name))
        continue;
      const auto type = types.constFind(column.name);
      if (type == types.cend()) {
        ADD_FAILURE() << m.label << ": " << map.table.toStdString() << " has no column " << column.name.toStdString();
        continue;
      }
      EXPECT_TRUE(holding(column.kind).contains(*type))
        << m.label << ": " << map.table.toStdString() << "." << column.name.toStdString() << " is " << type->toStdString();
    }
  }
}

} // namespace
