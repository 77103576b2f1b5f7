/*
 * Checks the lists of qualifications and family members kept for an employee, from saving to
 * reading back and deleting. A record whose first field is 0 is added as a new row, while one read
 * back from the list is saved over its own row. Saving and reading take the connection alone;
 * deleting takes the context and also leaves a line in work_log.
 */
#include "employees/qualifications_and_family.h"

#include "support/connected_context.h"

#include <gtest/gtest.h>

namespace {

class EmployeeLists : public ::testing::Test {
protected:
  db::Connection& conn() { return c.ctx.CS_BRIMVALETTA; }
  QString log_series()
  {
    // The log rows are joined into one text, so comparing it with a single entry also proves that
    // nothing else was logged.
    const db::Result r = conn().exec(QStringLiteral("SELECT string_agg(doc_form || ' ' || doc_series, ',') FROM work_log"));
    return r.text(0, 0);
  }
  ConnectedContext c;
};

TEST_F(EmployeeLists, QualificationsAreKeptInCapitalsNewestFirst)
{
  // Typed in small letters, code included, and saved first; it must be found under E1 and listed
  // after the newer one.
  Qualification older{0, 1, QStringLiteral("e1"), QStringLiteral("b.com"), QDate(2010, 5, 1), QStringLiteral("st. xavier's")};
  Qualification newer{0, 1, QStringLiteral("E1"), QStringLiteral("M.COM"), QDate(2012, 6, 1), QStringLiteral("Pune")};
  ASSERT_TRUE(save_qualification(conn(), older).ok);
  ASSERT_TRUE(save_qualification(conn(), newer).ok);
  Qualification blank{0, 1, QStringLiteral("E1"), QStringLiteral(" "), QDate(2012, 6, 1), {}};
  // A blank alone counts as empty, and no row is added: the list below has two.
  EXPECT_EQ(save_qualification(conn(), blank).message, QStringLiteral("Selection Can not be Blank"));

  QList<Qualification> list = qualifications_of(conn(), 1, QStringLiteral("E1"));
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0].qualification, QStringLiteral("M.COM"));
  EXPECT_EQ(list[1].institution, QStringLiteral("ST. XAVIER'S"));
  EXPECT_EQ(institutions(conn()), (QStringList{QStringLiteral("PUNE"), QStringLiteral("ST. XAVIER'S")}));

  list[1].institution = QStringLiteral("fergusson");
  ASSERT_TRUE(save_qualification(conn(), list[1]).ok);
  EXPECT_EQ(qualifications_of(conn(), 1, QStringLiteral("E1"))[1].institution, QStringLiteral("FERGUSSON"));
  // A row of another company is never changed through this company.
  Qualification foreign = list[1];
  foreign.company = 2;
  EXPECT_FALSE(save_qualification(conn(), foreign).ok);

  delete_qualification(c.ctx, list[0]);
  // One row left also shows that saving list[1] changed its row and added none.
  EXPECT_EQ(qualifications_of(conn(), 1, QStringLiteral("E1")).size(), 1);
  EXPECT_EQ(log_series(), QStringLiteral("FRM_EMPLOYEE_QUALIFICATION E1-DEL CLK"));
}

TEST_F(EmployeeLists, FamilyMembersWithNomineesOldestFirst)
{
  const AuditStamp stamp{QDateTime(QDate(2024, 3, 15), QTime(10, 30)), QStringLiteral("SUPERVISOR"),
                         QStringLiteral("TESTPC"), QStringLiteral("24.1.1")};
  FamilyMember son{0, 1, QStringLiteral("E1"), QStringLiteral("Ravi"), QDate(2015, 2, 1), QStringLiteral("Male"),
                   QStringLiteral("Son"), true};
  // Saved after the son but born in 1950, so he comes first in the list.
  FamilyMember father{0, 1, QStringLiteral("E1"), QStringLiteral("D'Souza Sr"), QDate(1950, 1, 1), QStringLiteral("Male"),
                      QStringLiteral("Father"), false};
  ASSERT_TRUE(save_family_member(conn(), son, stamp).ok);
  ASSERT_TRUE(save_family_member(conn(), father, stamp).ok);
  struct Case {
    QString name, sex, relation, message;
  } refused[] = {
    {QStringLiteral(" "), QStringLiteral("Male"), QStringLiteral("Son"), QStringLiteral("Name can not be blank")},
    {QStringLiteral("X"), QStringLiteral("M"), QStringLiteral("Son"), QStringLiteral("Invalid Selection")},
    {QStringLiteral("X"), QStringLiteral("Male"), QStringLiteral("Cousin"), QStringLiteral("Invalid Selection")},
  };
  // A blank name is refused, and so is a sex or relation outside the known words: M is not taken
  // for Male.
  for (const Case& k : refused) {
    FamilyMember m{0, 1, QStringLiteral("E1"), k.name, QDate(2000, 1, 1), k.sex, k.relation, false};
    EXPECT_EQ(save_family_member(conn(), m, stamp).message, k.message) << k.name.toStdString();
  }
  QList<FamilyMember> list = family_of(conn(), 1, QStringLiteral("e1"));
  // None of the three refused members was written.
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0].name, QStringLiteral("D'Souza Sr"));
  EXPECT_TRUE(list[1].nominee);
  // The user comes from the stamp passed in; both rows carry the same one, so either row will do.
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT euser FROM employee_family_detail LIMIT 1")).text(0, 0),
            QStringLiteral("SUPERVISOR"));
  delete_family_member(c.ctx, list[1]);
  EXPECT_EQ(family_of(conn(), 1, QStringLiteral("E1")).size(), 1);
  EXPECT_EQ(log_series(), QStringLiteral("FRM_EMPLOYEE_FAMILY E1-DEL CLK"));
}

} // namespace
