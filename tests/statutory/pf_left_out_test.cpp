// The provident fund cards and statement and the PAYE return read only the months computed since
// their data last changed, and say whose months they left out.
#include "statutory/form3a_run.h"
#include "statutory/form6a_statement.h"
#include "statutory/paye_return.h"
#include "statutory_fixture.h"

#include <functional>

namespace {

// E2 (Bina R Shah) has regular rows from March to October 2024 at a basic of 10000 (500 in October);
// September and October are not computed since their data last changed.
class PfLeftOut : public StatutoryTest {
protected:
  PfLeftOut()
  {
    conn().exec(QStringLiteral("UPDATE employee_salary SET calculated = 0 WHERE company = 1 AND ecode = 'E2' "
                               "AND mth IN ('20240901', '20241001')"));
  }
};

TEST_F(PfLeftOut, TheCardsAndTheAnnualStatementSayWhoseMonthsTheyLeftOut)
{
  Form3aRequest cards;
  cards.from = QDate(2024, 4, 1);
  cards.to = QDate(2025, 3, 31);
  Form6aRequest statement;
  statement.from = cards.from;
  statement.to = cards.to;
  statement.establishment = QStringLiteral("MH/BAN/123");
  const struct {
    const char* document;
    std::function<void()> write;
  } cases[] = {
    {"Form 3A cards", [&] { ASSERT_EQ(write_form3a(c.ctx, cards).result, Form3aResult::Written); }},
    {"Form 6A statement", [&] { ASSERT_EQ(write_form6a(c.ctx, statement).result, Form6aResult::Written); }},
  };
  for (const auto& k : cases) {
    const int asked = static_cast<int>(c.ui->texts().size());
    k.write();
    EXPECT_EQ(c.ui->texts().mid(asked),
              QStringList{QStringLiteral("The salaries of E2 (September 2024, October 2024) are not computed since "
                                         "their data last changed: they are left out of the %1. The Salary Slip run "
                                         "computes them.")
                            .arg(QLatin1String(k.document))});
  }
}

// The PAYE return of September 2024: E1 (T100) and the casual worker E4 (T400); E2 (T200) left out.
TEST_F(PfLeftOut, ThePayeReturnLeavesOutAMonthNotComputed)
{
  const std::optional<StatutoryHead> tax = paye_tax_head(conn(), 1, QDate(2024, 9, 1));
  ASSERT_TRUE(tax);
  QStringList numbers;
  for (const PayeLine& l : paye_lines(conn(), {1}, QDate(2024, 9, 1), *tax))
    numbers << l.tpin;
  EXPECT_EQ(numbers, (QStringList{QStringLiteral("T100"), QStringLiteral("T400")}));
  EXPECT_EQ(paye_left_out(conn(), {1}, QDate(2024, 9, 1)), (QList<LeftOut>{{QStringLiteral("E2"), QDate(2024, 9, 1)}}));
}

} // namespace
