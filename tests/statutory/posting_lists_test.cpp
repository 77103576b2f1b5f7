/*
 * Checks how posting_lists reads departments, categories, grades and levels from the parameter
 * table, with each combination of order and repeats in the table of cases compared against the
 * same rows.
 */
#include "statutory/statutory_rows.h"
#include "support/connected_context.h"

#include <gtest/gtest.h>

namespace {

// Departments whose codes and descriptions sort differently, a description repeated next to
// itself in both orders, a type stored in lower case with a blank, and a department without a
// code.
class PostingListsRead : public ::testing::Test {
protected:
  PostingListsRead()
  {
    // The types D, N, G and J feed departments, categories, grades and levels. The X row must turn
    // up in none of them, while 'd ' must count as D.
    conn().exec(QStringLiteral("INSERT INTO parameter (type, code, description) VALUES "
                               "('D', 3, 'ADMIN'), ('D', 1, 'STORES'), ('D', 2, 'STORES'), ('d ', 4, 'WORKS'), "
                               "('D', NULL, 'YARD'), ('N', 1, 'STAFF'), ('G', 1, 'G1'), ('J', 1, 'L1'), ('X', 1, 'OTHER')"));
  }
  db::Connection& conn() { return c.ctx.CS_BRIMVALETTA; }

  ConnectedContext c;
};

} // namespace

TEST_F(PostingListsRead, InTheOrderAskedWithOrWithoutRepeats)
{
  // By code, the department without a code comes first, then 1, 2, 3 and 4. Removing repeats folds
  // STORES of codes 1 and 2 into one entry at the place of the first, without sorting by
  // description.
  const struct {
    const char* label;
    PostingOrder order;
    PostingRepeats repeats;
    QStringList departments;
  } cases[] = {
    {"by code, as the report windows", PostingOrder::ByCode, PostingRepeats::Removed,
     {"YARD", "STORES", "ADMIN", "WORKS"}},
    {"by code, as the register boxes", PostingOrder::ByCode, PostingRepeats::Kept,
     {"YARD", "STORES", "STORES", "ADMIN", "WORKS"}},
    {"by description", PostingOrder::ByDescription, PostingRepeats::Removed, {"ADMIN", "STORES", "WORKS", "YARD"}},
  };
  for (const auto& k : cases) {
    const PostingLists lists = posting_lists(conn(), k.order, k.repeats);
    EXPECT_EQ(lists.departments, k.departments) << k.label;
    EXPECT_EQ(lists.categories, QStringList{QStringLiteral("STAFF")}) << k.label;
    EXPECT_EQ(lists.grades, QStringList{QStringLiteral("G1")}) << k.label;
    EXPECT_EQ(lists.levels, QStringList{QStringLiteral("L1")}) << k.label;
  }
}
