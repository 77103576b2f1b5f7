#include "accounting_database.h"

#include "support/result_rows.h"

std::unique_ptr<ConnectedContext> AccountingDatabase::context_;

void AccountingDatabase::SetUpTestSuite()
{
  context_ = std::make_unique<ConnectedContext>(TestDatabase::Content::ExampleCompany);
  ctx().YEAR_FROM = QDate(2024, 4, 1);
  ctx().YEAR_TO = QDate(2025, 3, 31);
}

void AccountingDatabase::TearDownTestSuite()
{
  context_.reset();
}

void AccountingDatabase::SetUp()
{
  qputenv("BRIMVALETTA_HOME", home_.path().toUtf8());
  ctx().mCOMPANY_NUMBER = 1;
  ctx().AC_APPROVAL = false;
  ctx().DCMB_USERNAME = QStringLiteral("SUPERVISOR");
  shared().translator->is_enabled = true;
  exec(QStringLiteral("DELETE FROM ledger; DELETE FROM bill; DELETE FROM ac_day_opbal; DELETE FROM expense; "
                      "DELETE FROM cheque_details; DELETE FROM parameter WHERE type = 'BOOK'; "
                      "DELETE FROM acname WHERE mcode LIKE 'T%' OR control IN ('L040301') OR mcode ~ '^(A0304|L0401)'; "
                      "UPDATE brimvaletta SET aclkdt = NULL, corporate_ageing = 0, local_language = NULL"));
}

void AccountingDatabase::TearDown()
{
  qunsetenv("BRIMVALETTA_HOME");
}

QStringList AccountingDatabase::joined_rows(const QString& sql)
{
  QStringList rows;
  for (const QStringList& row : rows_of(db(), sql))
    rows << row.join(u'|');
  return rows;
}
