#include "employees/salary_revision.h"

#include "employees/employee.h"
#include "support/connected_context.h"

#include <gtest/gtest.h>

namespace {

class Revisions : public ::testing::Test {
protected:
  Revisions()
  {
    conn().exec(QStringLiteral("ALTER TABLE employee_change ADD basic numeric, ADD hra numeric"));
    Employee e;
    e.company = 1;
    e.ecode = QStringLiteral("E1");
    e.fname = QStringLiteral("Anil");
    e.edoj = QDate(2023, 1, 1);
    insert_employee(conn(), e);
  }
  db::Connection& conn() { return c.ctx.CS_BRIMVALETTA; }

  Outcome add(const QDate& from, double basic, const QString& grade, const QDate& to = kOpenEndDate)
  {
    SalaryRevision r;
    r.company = 1;
    r.ecode = QStringLiteral("e1");
    r.chgdate = from;
    r.wet = to;
    r.egrade = grade;
    r.amounts.insert(QStringLiteral("BASIC"), basic);
    return add_revision(conn(), r, {QDateTime(QDate(2024, 3, 15), QTime(10, 30)), QStringLiteral("SUPERVISOR"),
                                    QStringLiteral("TESTPC"), QStringLiteral("24.1.1")});
  }

  ConnectedContext c;
};

TEST_F(Revisions, ANewRevisionClosesTheCurrentOne)
{
  ASSERT_TRUE(add(QDate(2023, 1, 1), 10000, QStringLiteral("G1")).ok);
  ASSERT_EQ(revisions_of(conn(), 1, QStringLiteral("E1")).first().wet, kOpenEndDate);
  ASSERT_TRUE(add(QDate(2024, 4, 1), 12000, QStringLiteral("G2")).ok);
  const QList<SalaryRevision> all = revisions_of(conn(), 1, QStringLiteral("E1"));
  ASSERT_EQ(all.size(), 2);
  EXPECT_EQ(all[0].chgdate, QDate(2024, 4, 1));
  EXPECT_EQ(all[0].wet, kOpenEndDate);
  EXPECT_EQ(all[1].wet, QDate(2024, 3, 31));
  EXPECT_DOUBLE_EQ(all[0].amount(QStringLiteral("basic")), 12000);
  EXPECT_FALSE(all[0].amounts.value(QStringLiteral("hra")).has_value());
  EXPECT_DOUBLE_EQ(all[0].amount(QStringLiteral("HRA")), 0);
  EXPECT_EQ(load_employee(conn(), 1, QStringLiteral("E1"))->egrade, QStringLiteral("G2"));
  EXPECT_EQ(revision_head_columns(conn()), (QStringList{QStringLiteral("basic"), QStringLiteral("hra")}));
}

TEST_F(Revisions, TheRevisionInForceOnADay)
{
  ASSERT_TRUE(add(QDate(2023, 1, 1), 10000, QStringLiteral("G1")).ok);
  ASSERT_TRUE(add(QDate(2024, 4, 1), 12000, QStringLiteral("G2"), QDate(2024, 12, 31)).ok);
  struct Case {
    QDate day;
    std::optional<double> basic;
  } cases[] = {
    {QDate(2022, 12, 31), std::nullopt}, {QDate(2023, 1, 1), 10000}, {QDate(2024, 3, 31), 10000},
    {QDate(2024, 4, 1), 12000},          {QDate(2024, 12, 31), 12000}, {QDate(2025, 1, 1), std::nullopt},
  };
  for (const Case& k : cases) {
    const std::optional<SalaryRevision> r = revision_in_force(conn(), 1, QStringLiteral("E1"), k.day);
    EXPECT_EQ(r.has_value(), k.basic.has_value()) << k.day.toString(Qt::ISODate).toStdString();
    if (r && k.basic) {
      EXPECT_DOUBLE_EQ(r->amount(QStringLiteral("BASIC")), *k.basic);
    }
  }
  // Two revisions of the same day: the one saved last wins.
  conn().exec(QStringLiteral("INSERT INTO employee_change (company, ecode, chgdate, wet, basic) "
                             "VALUES (1, 'E1', '20240401', '20241231', 13000)"));
  EXPECT_DOUBLE_EQ(revision_in_force(conn(), 1, QStringLiteral("E1"), QDate(2024, 5, 1))->amount(QStringLiteral("basic")), 13000);
}

TEST_F(Revisions, RefusedRevisionsWriteNothing)
{
  struct Case {
    const char* label;
    QDate from;
    QDate to;
    QString head;
    QString message;
  } cases[] = {
    {"before joining", QDate(2022, 12, 31), kOpenEndDate, QStringLiteral("BASIC"),
     QStringLiteral("Effective date can not be before the date of joining")},
    {"ends before it starts", QDate(2024, 1, 1), QDate(2023, 12, 31), QStringLiteral("BASIC"),
     QStringLiteral("Valid Upto can not be before Effective From")},
    {"unknown head", QDate(2024, 1, 1), kOpenEndDate, QStringLiteral("MTH; DROP TABLE x"),
     QStringLiteral("MTH; DROP TABLE x is not a salary head")},
  };
  for (const Case& k : cases) {
    SalaryRevision r;
    r.company = 1;
    r.ecode = QStringLiteral("E1");
    r.chgdate = k.from;
    r.wet = k.to;
    r.amounts.insert(k.head, 1);
    const Outcome o = add_revision(conn(), r, {});
    EXPECT_EQ(o.message, k.message) << k.label;
  }
  EXPECT_TRUE(revisions_of(conn(), 1, QStringLiteral("E1")).isEmpty());
}

} // namespace
