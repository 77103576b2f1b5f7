/*
 * Reads the class lists from a filled parameter table and builds the SQL condition that narrows a
 * query to chosen classes. One set of rows goes through three orderings, so the rounds differ by
 * what was asked for, not by the data. The condition test needs no database; it checks text and
 * values together, because the numbers in the text are positions in the value list.
 */
#include "common/employee_classes.h"
#include "support/connected_context.h"

#include <gtest/gtest.h>

namespace {

// Departments whose codes and descriptions sort differently, a description repeated next to
// itself in both orders, a type stored in lower case with a blank, a department without a code
// and two locations whose codes and descriptions sort differently.
class ClassListsRead : public ::testing::Test {
protected:
  ClassListsRead()
  {
    // The X row belongs to none of the lists and must turn up in none, while 'd ' must still count
    // as D, which puts WORKS among the departments.
    conn().exec(QStringLiteral("INSERT INTO parameter (type, code, description) VALUES "
                               "('D', 3, 'ADMIN'), ('D', 1, 'STORES'), ('D', 2, 'STORES'), ('d ', 4, 'WORKS'), "
                               "('D', NULL, 'YARD'), ('N', 1, 'STAFF'), ('G', 1, 'G1'), ('J', 1, 'L1'), ('X', 1, 'OTHER'), "
                               "('T', 2, 'NORTH'), ('T', 1, 'SOUTH')"));
  }
  db::Connection& conn() { return c.ctx.CS_BRIMVALETTA; }

  ConnectedContext c;
};

} // namespace

TEST_F(ClassListsRead, InTheOrderAskedEveryEntryKept)
{
  // The codes run STORES 1, STORES 2, ADMIN 3, WORKS 4, so only YARD, whose code is null, moves
  // between the first two cases.
  const struct {
    const char* label;
    ClassListOrder order;
    ClassListNulls nulls;
    QStringList departments;
  } cases[] = {
    {"by code, as the statutory returns", ClassListOrder::Code, ClassListNulls::First,
     {"YARD", "STORES", "STORES", "ADMIN", "WORKS"}},
    {"by code, as the salary documents", ClassListOrder::Code, ClassListNulls::Last,
     {"STORES", "STORES", "ADMIN", "WORKS", "YARD"}},
    {"by description", ClassListOrder::Description, ClassListNulls::First,
     {"ADMIN", "STORES", "STORES", "WORKS", "YARD"}},
  };
  for (const auto& k : cases) {
    const ClassLists lists = read_class_lists(conn(), k.order, k.nulls);
    EXPECT_EQ(lists.departments, k.departments) << k.label;
    EXPECT_EQ(lists.categories, QStringList{QStringLiteral("STAFF")}) << k.label;
    EXPECT_EQ(lists.grades, QStringList{QStringLiteral("G1")}) << k.label;
    EXPECT_EQ(lists.levels, QStringList{QStringLiteral("L1")}) << k.label;
    const QStringList locations = k.order == ClassListOrder::Description ? QStringList{"NORTH", "SOUTH"}
                                                                          : QStringList{"SOUTH", "NORTH"};
    EXPECT_EQ(lists.locations, locations) << k.label;
  }
}

TEST(ClassConditions, NarrowOnlyByTheListsChosenEachValueBound)
{
  // One value is bound already, so the departments take $2 and $3 and the grade $4.
  QList<Value> params{Value(7)};
  const ClassFilter filter{{QStringLiteral("ADMIN'); --"), QStringLiteral("WORKS")}, {}, {QStringLiteral("G1")}, {}};
  EXPECT_EQ(class_conditions(filter, params, QStringLiteral("m.")),
            QStringLiteral(" AND m.edepartment IN ($2, $3) AND m.egrade IN ($4)"));
  EXPECT_EQ(params, (QList<Value>{Value(7), Value("ADMIN'); --"), Value("WORKS"), Value("G1")}));
  // An empty filter adds neither text nor values.
  EXPECT_TRUE(class_conditions(ClassFilter{}, params).isEmpty());
  EXPECT_EQ(params.size(), 4);
}
