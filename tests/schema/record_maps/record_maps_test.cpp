// Every record map of the program against the layout of a company database made as production
// makes one (the example company of a new installation, and a store's stock table): each column a map reads or
// writes exists in its table with a type its member can hold. A map is one line of kMaps. The
// tables' descriptions of their code columns, and the columns that the merge and the voucher shift
// follow codes and vouchers by, are held against the same layout.
#include "attendance/day_record.h"
#include "attendance/entitlements.h"
#include "attendance/leave_requisition.h"
#include "bottling/bottle_row_maps.h"
#include "bottling/bottle_posting.h"
#include "bottling/route_settlement.h"
#include "bottling_documents/delivery_note_data.h"
#include "bottling_documents/tax_invoice_data.h"
#include "common/company_row.h"
#include "common/lookup_entry.h"
#include "db/record_map.h"
#include "employees/employee.h"
#include "employees/qualifications_and_family.h"
#include "employees/salary_revision.h"
#include "ledger/ledger_row_maps.h"
#include "payroll/arrear_record.h"
#include "payroll/engine_loans.h"
#include "payroll/engine_month.h"
#include "payroll/leave_definition.h"
#include "payroll/loan_records.h"
#include "payroll/salary_head.h"
#include "payroll/salary_row.h"
#include "payroll/salary_slabs.h"
#include "salary_documents/salary_paid.h"
#include "salary_documents/slip_employees.h"
#include "schema/account.h"
#include "schema/code_columns.h"
#include "schema/financial_year.h"
#include "schema/opening_stock.h"
#include "schema/qc_status_tables.h"
#include "schema/stock_table.h"
#include "schema/table_codes.h"
#include "signin/security_users.h"
#include "statutory/esi_employees.h"
#include "statutory/paye_return.h"
#include "statutory/pf_monthly_return.h"
#include "statutory/pf_rules.h"
#include "statutory/statutory_rows.h"
#include "stores/stock_row.h"
#include "stores/tax_form_register.h"
#include "support/connected_context.h"
#include "support/salary_heads.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace {

// The stock table of the company's store and year (2024-25) that the stock rows are read from.
const QString kStockTable = QStringLiteral("scmain2024_2025");

// A quality check, whose result column the checks' tables are given.
const QString kCheck = QStringLiteral("SEAM");

// The salary-paid view of the example company (company 1), which the map reads under its own name.
const QString kPaidView = QStringLiteral("salarypaid1");

struct MapCase {
  const char* label;
  std::function<db::MapDescription()> describe;
  QStringList computed{}; // columns the map's own query makes from others; not in the table
  QString table{};        // the table or view the rows come from, where it is not the map's
  // The statement the map reads, where its columns are named by the query rather than by a table:
  // then every column is checked against the statement's result.
  std::function<db::Statement()> query{};
};

// The document query of a delivery note, for a document that does not exist.
db::Statement delivery_note_statement(bottling_documents::NoteForm form)
{
  return {bottling_documents::delivery_note_query(form), {Value(1), Value(QStringLiteral("F")), Value(QString()), Value(0)}};
}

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
  {"route sheet rows", [] { return bottling::route_row_map().description(); }},
  {"route accounts", [] { return bottling::route_accounts_map().description(); }},
  {"delivery note rows (GST)", [] { return bottling_documents::delivery_note_row_map().description(); }, {}, {},
   [] { return delivery_note_statement(bottling_documents::NoteForm::Gst); }},
  {"delivery note rows (pre-GST)", [] { return bottling_documents::delivery_note_row_map().description(); }, {}, {},
   [] { return delivery_note_statement(bottling_documents::NoteForm::PreGst); }},
  {"delivery note quantities", [] { return bottling_documents::shown_quantities_map().description(); }},
  {"invoice lines", [] { return bottling_documents::invoice_line_map().description(); }, {"transporter_name", "tax_pcnt"}},
  {"invoice parties", [] { return bottling_documents::invoice_party_map().description(); }},
  {"tax form register", [] { return stores::form_document_map().description(); }},
  {"PF groups", [] { return pf_group_map().description(); }, {"wages", "pf"}},
  {"PAYE lines", [] { return paye_line_map().description(); }, {"name", "employee_type", "gross", "tax"}},
  {"insured employees", [] { return insured_employee_map().description(); }, {"has_department"}},
  {"PF return rows", [] { return pf_return_row_map().description(); },
   {"name", "lop", "wages", "year", "month", "gross", "napsa"}},
  {"employees", [] { return employee_map().description(); }},
  {"qualifications", [] { return qualification_map().description(); }},
  {"salary revisions", [] { return revision_map().description(); }},
  {"loan repayments", [] { return repayment_map().description(); }, {"installment_amt", "paid_amt"}},
  {"salary rows", [] { return salary_row_map().description(); }},
  {"salary slabs", [] { return slab_map().description(); }},
  {"leave entitlements", [] { return entitlement_map().description(); }},
  {"pending applications", [] { return pending_application_map().description(); },
   {"name", "edesignation", "edepartment", "elocation"}},
  {"paid salary rows", [] { return paid_row_map().description(); }, {}, kPaidView},
  {"user rights", [] { return security_right_map().description(); }},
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
    company_ = new ConnectedContext(TestDatabase::Content::ExampleCompany);
    company_->ctx.mCOMPANY_NUMBER = 1;
    conn_ = &company_->ctx.CS_BRIMVALETTA;
    conn_->exec(QStringLiteral("INSERT INTO parameter (type, code, abvr) VALUES ('F', 1, 'MAIN')"));
    ASSERT_TRUE(schema::create_stock_tables(*conn_, 1).isEmpty());
    // The tables made on demand: the year's opening stock, the quality checks' tables (with one check).
    schema::CARRY_OPENING_STOCK(*conn_, 1, QDate(2024, 4, 1), QDate(2025, 3, 31));
    conn_->exec(QStringLiteral("INSERT INTO parameter (type, code, description, line2) VALUES ('6', 1, $1, 'YES')"),
                {Value(kCheck)});
    db::Transaction checks(*conn_);
    QString added;
    schema::CREATE_QC_STATUS_TABLES(*conn_, added);
    checks.commit();
    // A salary head, defined as the salary structure window defines one: the company then has its
    // salary-paid view.
    define_test_head(company_->ctx, test_head(QStringLiteral("PAY"), QStringLiteral("A")));
  }
  static void TearDownTestSuite() { delete company_; }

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

  // Column name -> type without its size, of the statement's result.
  static QMap<QString, QString> result_layout(const db::Statement& statement)
  {
    const db::Result r = conn_->exec(statement.text, statement.values);
    QMap<QString, QString> types;
    for (int column = 0; column < r.columns(); ++column)
      types.insert(r.column_name(column),
                   conn_->exec(QStringLiteral("SELECT format_type($1::oid, NULL)"), {Value(qint64(r.column_type(column)))})
                     .text(0, 0));
    return types;
  }

  static inline ConnectedContext* company_ = nullptr;
  static inline db::Connection* conn_ = nullptr;
};

TEST_F(RecordMaps, EveryColumnExistsWithATypeItsMemberHolds)
{
  for (const MapCase& m : kMaps) {
    const db::MapDescription map = m.describe();
    const QString table = m.query ? QStringLiteral("its query") : m.table.isEmpty() ? map.table : m.table;
    const QMap<QString, QString> types = m.query ? result_layout(m.query()) : layout(table);
    ASSERT_FALSE(types.isEmpty()) << m.label << ": no table " << table.toStdString();
    for (const QString& computed : m.computed)
      EXPECT_FALSE(types.contains(computed)) << m.label << ": " << computed.toStdString() << " is a column of " << table.toStdString();
    for (const db::MapDescription::Column& column : map.columns) {
      if (m.computed.contains(column.name))
        continue;
      const auto type = types.constFind(column.name);
      if (type == types.cend()) {
        ADD_FAILURE() << m.label << ": " << table.toStdString() << " has no column " << column.name.toStdString();
        continue;
      }
      EXPECT_TRUE(holding(column.kind).contains(*type))
        << m.label << ": " << table.toStdString() << "." << column.name.toStdString() << " is " << type->toStdString();
    }
  }
}

// Every column of the lists that the merge changes codes in and the voucher shift moves vouchers
// by: a name written wrong there would make every merge refuse, or every shift fail.
TEST_F(RecordMaps, EveryColumnTheMergeAndTheVoucherShiftFollowExists)
{
  QList<std::pair<QString, const char*>> listed;
  for (const auto& columns : {schema::account_code_columns(), schema::item_code_columns()})
    for (const schema::CodeColumn& c : columns)
      listed << std::pair{QString::fromLatin1(c.table), c.column};
  for (const auto& columns : {schema::stock_account_code_columns(), schema::stock_item_code_columns()})
    for (const char* column : columns)
      listed << std::pair{kStockTable, column};
  for (const schema::VoucherKeyTable& t : schema::voucher_key_tables()) {
    for (const char* key : {"company", "vcdt", "vctp", "vcno"})
      listed << std::pair{QString::fromLatin1(t.table), key};
    if (*t.year)
      listed << std::pair{QString::fromLatin1(t.table), t.year};
  }
  QMap<QString, QMap<QString, QString>> layouts;
  for (const auto& [table, column] : listed) {
    if (!layouts.contains(table))
      layouts.insert(table, layout(table));
    EXPECT_TRUE(layouts[table].contains(QString::fromLatin1(column))) << table.toStdString() << "." << column;
  }
}

// The description a table of the database is described by: its own, or that of the stock tables
// or of the table it is a year's copy of; null when none.
const schema::TableCodes* description_of_table(const QString& table)
{
  if (table == kStockTable)
    return schema::description_of(QString::fromLatin1(schema::kStockTables));
  if (const schema::TableCodes* own = schema::description_of(table))
    return own;
  static const QRegularExpression year_copy(QStringLiteral("^(\\w+)\\d{4}_\\d{4}$"));
  const schema::TableCodes* copied = schema::description_of(year_copy.match(table).captured(1));
  return copied && copied->made == schema::TableCodes::Made::AlsoPerYear ? copied : nullptr;
}

// How many lists of the description name the column, a family's name standing for its columns.
int lists_naming(const schema::TableCodes& d, const QString& column)
{
  int lists = 0;
  for (const char* list : {d.accounts, d.items, d.others})
    for (const QString& name : schema::listed_names(list))
      if (name == column || schema::of_year_family(column, name))
        ++lists;
  return lists;
}

// Each text column of every table of a company database made by the layout code is named by
// exactly one list of its table's description: as holding account codes, item codes, or neither.
// A table or text column added to the layout without declaring what it holds fails here, so that
// no column holding codes is passed over by the merge unseen. (The quality checks' own columns
// are named by the user's checks and hold their results.)
TEST_F(RecordMaps, EveryTextColumnIsDeclaredByItsTablesDescription)
{
  const db::Result r = conn_->exec(QStringLiteral(
    "SELECT c.relname, a.attname, format_type(a.atttypid, NULL) IN ('character varying', 'character', 'text') "
    "FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid WHERE c.relnamespace = current_schema()::regnamespace "
    "AND c.relkind IN ('r', 'p') AND a.attnum > 0 AND NOT a.attisdropped ORDER BY 1, a.attnum"));
  QMap<QString, QStringList> text_columns; // of every table, text or not
  for (int row = 0; row < r.rows(); ++row) {
    QStringList& columns = text_columns[r.text(row, 0)];
    if (r.value(row, 2).toBool() && r.text(row, 1) != kCheck.toLower())
      columns << r.text(row, 1);
  }
  for (auto table = text_columns.cbegin(); table != text_columns.cend(); ++table) {
    const schema::TableCodes* description = description_of_table(table.key());
    if (!description) {
      ADD_FAILURE() << table.key().toStdString() << " has no description of its code columns";
      continue;
    }
    for (const QString& column : table.value())
      EXPECT_EQ(lists_naming(*description, column), 1) << table.key().toStdString() << "." << column.toStdString();
  }
  // Each name of a description is a text column of its table, and each family has a column.
  for (const schema::TableCodes& d : schema::table_codes()) {
    const QString table = QLatin1String(d.table) == QLatin1String(schema::kStockTables) ? kStockTable
                                                                                        : QString::fromLatin1(d.table);
    const QStringList columns = text_columns.value(table);
    EXPECT_TRUE(text_columns.contains(table)) << table.toStdString() << " is not made";
    for (const char* list : {d.accounts, d.items, d.others})
      for (const QString& name : schema::listed_names(list))
        EXPECT_TRUE(columns.contains(name)
                    || std::any_of(columns.cbegin(), columns.cend(),
                                   [&](const QString& column) { return schema::of_year_family(column, name); }))
          << table.toStdString() << "." << name.toStdString() << " is no text column";
  }
}

} // namespace
