// The stock of an item in one store at a day, asked of the tables of the years that can hold its
// lines by that day (store MAIN of the shared stores company, years 2023-24 and 2024-25).
#include "stores_fixture.h"

#include "stores/store_stock.h"

#include <QRegularExpression>

namespace {

using namespace stores;

// The stock tables a question names, in the order it names them.
QStringList tables_named(const QString& question)
{
  static const QRegularExpression table(QStringLiteral("\\bFROM (sc\\w+) s\\b"));
  QStringList names;
  for (const QRegularExpressionMatch& m : table.globalMatch(question))
    names << m.captured(1);
  return names;
}

schema::StockTable year_table(const char* name, int first_year)
{
  return {QString::fromLatin1(name), QStringLiteral("MAIN"), QDate(first_year, 4, 1), QDate(first_year + 1, 3, 31)};
}

struct QuestionCase {
  const char* label;
  QDate day;
  const char* tables;
};

// Of three years, the last without the check of its year: it may hold lines of any day.
TEST(StoreStockQuestion, NamesTheYearsADayCanHaveLinesIn)
{
  const QList<schema::StockTable> tables{year_table("SCMAIN2022_2023", 2022), year_table("SCMAIN2023_2024", 2023),
                                         year_table("SCMAIN2024_2025", 2024)};
  const QSet<QString> checked{QStringLiteral("scmain2022_2023"), QStringLiteral("scmain2023_2024")};
  // clang-format off
  const QuestionCase cases[] = {
    {"the days before every year", QDate(), "scmain2024_2025"},
    {"the day before the first year", QDate(2022, 3, 31), "scmain2024_2025"},
    {"the first day of the first year", QDate(2022, 4, 1), "scmain2022_2023,scmain2024_2025"},
    {"the last day of the first year", QDate(2023, 3, 31), "scmain2022_2023,scmain2024_2025"},
    {"the first day of the second year", QDate(2023, 4, 1), "scmain2022_2023,scmain2023_2024,scmain2024_2025"},
  };
  // clang-format on
  for (const QuestionCase& c : cases)
    EXPECT_EQ(tables_named(store_stock_question(tables, checked, c.day)).join(u','), QString::fromLatin1(c.tables))
      << c.label;
}

struct DayCase {
  const char* label;
  QDate day;
  double received;
  const char* tables;
};

using StoreStockAtADay = StoresRoutines;

TEST_F(StoreStockAtADay, AsksOnlyTheYearsBeginningByTheDay)
{
  seed("INSERT INTO scmain2023_2024 (company, inout, ofac, icode, chdate, rcvd, rate) VALUES (1, 'I', 'MAIN', 'I1', '20240101', 50, 10);"
       "INSERT INTO scmain2024_2025 (company, inout, ofac, icode, chdate, rcvd, rate) VALUES (1, 'I', 'MAIN', 'I1', '20240501', 10, 20)");
  // clang-format off
  const DayCase cases[] = {
    {"before the first line", QDate(2023, 12, 31), 0, "scmain2023_2024"},
    {"the first line's day", QDate(2024, 1, 1), 50, "scmain2023_2024"},
    {"the last day of its year", QDate(2024, 3, 31), 50, "scmain2023_2024"},
    {"the next year, before its line", QDate(2024, 4, 30), 50, "scmain2023_2024,scmain2024_2025"},
    {"the next year's line", QDate(2024, 5, 1), 60, "scmain2023_2024,scmain2024_2025"},
  };
  // clang-format on
  for (const DayCase& c : cases) {
    SCOPED_TRACE(c.label);
    const db::Statement question =
      store_stock_statement(conn(), 1, QStringLiteral("MAIN"), QStringLiteral("I1"), c.day);
    EXPECT_EQ(tables_named(question.text).join(u','), QString::fromLatin1(c.tables));
    EXPECT_DOUBLE_EQ(read_store_stock(conn().exec_batch({question}).front()).received, c.received);
  }
}

} // namespace
