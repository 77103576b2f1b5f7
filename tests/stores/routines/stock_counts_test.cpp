// The daily stock views, the stock question of an issue and the carry of a year's closing stock
// count every kind of line alike: a year of store MAIN with receipts, free goods, an issue, a
// return of an issue and batch lines with and without a batch (a line without INOUT, which would
// move nothing, the tables refuse).
#include "stores_fixture.h"

#include "schema/opening_stock.h"
#include "stores/store_stock.h"

namespace {

using namespace stores;

// Worked out by hand: a line's quantity with its free goods, its value at its rate without them.
const char* const kYear = R"SQL(
CREATE TABLE st_day_opbal2023_2024 (LIKE st_day_opbal INCLUDING ALL);
INSERT INTO scmain2023_2024 (company, ofac, icode, chdate, inout, tp, rcvd, foc, cfact, rate, currency_rate, batch, expiry)
VALUES
  (1, 'MAIN', 'I1', '20230501', 'I', 'GR', 10, NULL, 1, 5, 1, NULL, NULL),  -- +10, value +50
  (1, 'MAIN', 'I1', '20230601', 'I', NULL, 4, 1, 1, 6, 1, NULL, NULL),     -- +5, value +24
  (1, 'MAIN', 'I1', '20230701', 'O', 'IS', 6, NULL, 1, 5, 1, NULL, NULL),  -- -6, value -30
  (1, 'MAIN', 'I1', '20230801', 'I', 'LI', 2, NULL, 1, 5, 1, NULL, NULL),  -- +2, value +10
  (1, 'MAIN', 'B1', '20230501', 'I', 'GR', 8, NULL, 1, 2, 1, 'B-1', '20250131'),   -- +8, value +16
  (1, 'MAIN', 'B1', '20230601', 'O', 'IS', 3, NULL, 1, 2, 1, 'B-1', '20250131'),   -- -3, value -6
  (1, 'MAIN', 'B1', '20230701', 'I', 'GR', 5, NULL, 1, 2, 1, NULL, '20250630');    -- +5, value +10, no expiry
)SQL";

struct Held {
  double quantity = 0;
  double value = 0;
};

bool operator==(const Held& a, const Held& b)
{
  return qFuzzyCompare(1 + a.quantity, 1 + b.quantity) && qFuzzyCompare(1 + a.value, 1 + b.value);
}

std::ostream& operator<<(std::ostream& out, const Held& h)
{
  return out << h.quantity << " worth " << h.value;
}

const QDate kYearEnd(2024, 3, 31);

class StockCounts : public StoresRoutines {
protected:
  void SetUp() override
  {
    StoresRoutines::SetUp();
    seed(kYear);
  }
  static Held held(const QString& sql, const QString& item)
  {
    const db::Result r = conn().exec(sql, {Value(item)});
    return {r.value(0, 0).toDouble(), r.value(0, 1).toDouble()};
  }
  static Held in_view(const QString& item)
  {
    return held(QStringLiteral("SELECT sum(rcvd - issue), sum(rcvdval - issueval) FROM st_day WHERE company = 1 "
                               "AND ofac = 'MAIN' AND icode = $1 AND chdate <= '20240331'"),
                item);
  }
  static Held asked(const QString& item)
  {
    const StoreStock s = store_stock(conn(), 1, QStringLiteral("MAIN"), item, kYearEnd);
    return {s.received - s.issued, s.value};
  }
  static Held carried(const QString& item)
  {
    return held(QStringLiteral("SELECT sum(rcvd - issue), sum(rcvdval - issueval) FROM st_day_opbal2024_2025 "
                               "WHERE company = 1 AND ofac = 'MAIN' AND icode = $1"),
                item);
  }
};

TEST_F(StockCounts, TheViewsTheStockQuestionAndTheCarryHoldTheSameStock)
{
  schema::CARRY_OPENING_STOCK(conn(), 1, QDate(2024, 4, 1), QDate(2025, 3, 31));
  const struct {
    const char* item;
    Held held;
  } cases[] = {{"I1", {11, 54}}, {"B1", {10, 20}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    const QString item = QString::fromLatin1(c.item);
    EXPECT_EQ(in_view(item), c.held);
    EXPECT_EQ(asked(item), c.held);
    EXPECT_EQ(carried(item), c.held);
  }
}

// A line without a batch has no expiry, whatever its EXPIRY holds: both the batch view and the
// stock question list it last, with no expiry, and neither finds it by that day.
TEST_F(StockCounts, TheBatchViewAndTheStockQuestionKnowALineWithoutABatchHasNoExpiry)
{
  const auto batches = [](const QDate& expiry) {
    QStringList listed;
    for (const BatchBalance& b :
         store_batches(conn(), 1, {QStringLiteral("MAIN"), QStringLiteral("B1"), {}, expiry, kYearEnd}))
      listed << QStringLiteral("%1 %2").arg(b.batch).arg(b.balance);
    return listed;
  };
  const QString view = QStringLiteral(
    "SELECT COALESCE(batch, '') || ' ' || sum(rcvd - issue)::float8 FROM st_day_batch WHERE company = 1 AND ofac = 'MAIN' "
    "AND icode = 'B1' AND ($1::date IS NULL OR expiry::date = $1) GROUP BY batch HAVING sum(rcvd - issue) > 0 "
    "ORDER BY min(expiry) NULLS LAST, batch");
  const struct {
    QDate expiry;
    QStringList listed;
  } cases[] = {
    {QDate(), {QStringLiteral("B-1 5"), QStringLiteral(" 5")}},
    {QDate(2025, 1, 31), {QStringLiteral("B-1 5")}},
    {QDate(2025, 6, 30), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expiry.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(batches(c.expiry), c.listed);
    EXPECT_EQ(column_of(conn(), view, {c.expiry.isValid() ? Value(c.expiry) : Value()}), c.listed);
  }
}

} // namespace
