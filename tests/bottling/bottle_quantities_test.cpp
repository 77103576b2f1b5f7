// Quantities of a bottling line brought to their normal form, and the deposit value of its empties.
#include "bottling/bottle_quantities.h"

#include <gtest/gtest.h>

namespace bottling {
namespace {

TEST(BottleQuantities, Normalise)
{
  // With only set, the shells stay as they are and the bottles must end between 0 and pack - 1;
  // without it, each case made takes a shell.
  struct Case {
    const char* label;
    double pack, cases, bottles, shells;
    bool only;
    double want_cases, want_bottles, want_shells;
  };
  // Rounding differs with only: 2 cases less 30 bottles is 18 bottles, so 0 and 18, while -30
  // bottles without it give -1 case and -6 bottles, and the shells rise from 3 to 4.
  const Case cases[] = {
    {"negative bottles borrow a case", 24, 0, -5, 3, true, -1, 19, 3},
    {"negative bottles use up cases", 24, 2, -30, 0, true, 0, 18, 0},
    {"loose bottles make cases", 24, 1, 50, 4, true, 3, 2, 4},
    {"negative cases with no bottles", 24, -2, 0, 0, true, -2, 0, 0},
    {"nothing loose, nothing to do", 24, 3, 0, 1, true, 3, 0, 1},
    {"bottles fill the shells there are", 24, 1, 30, 2, false, 2, 6, 1},
    {"more bottles than crates", 24, 0, 30, 1, false, 1, 6, 0},
    {"negative total is cut towards zero", 24, 0, -30, 3, false, -1, -6, 4},
    {"no loose bottles leaves all", 24, 5, 0, 7, false, 5, 0, 7},
    {"no pack leaves all", 0, -1, -5, 0, true, -1, -5, 0},
  };
  for (const Case& c : cases) {
    // The call changes its arguments in place, so it works on copies of the const row.
    double cs = c.cases, bs = c.bottles, ss = c.shells;
    NORMALISE_BOTTLE_QTY(c.pack, cs, bs, ss, c.only);
    EXPECT_EQ(cs, c.want_cases) << c.label;
    EXPECT_EQ(bs, c.want_bottles) << c.label;
    EXPECT_EQ(ss, c.want_shells) << c.label;
  }
}

TEST(BottleQuantities, EmptiesValue)
{
  BottleLine line;
  line.pack = 24;
  line.complete = 2;
  line.bottle = 3;
  line.shell = 1;
  line.leak = 1;
  line.expbot = 2;
  // These four count only as breakage: burst and brkbot add 5 bottles, brkcas and shortcas add 2
  // shells.
  line.burst = 4;
  line.brkbot = 1;
  line.brkcas = 1;
  line.shortcas = 1;
  line.bottlerate = 5;
  line.shellrate = 50;
  // bottles 48 + 3 + 1 + 2 = 54, shells 3: 270 + 150; with breakage 59 bottles and 5 shells.
  struct Case {
    const char* kind;
    int company;
    double value;
  };
  // Breakage needs both the kind and the company: R counts it for 8015 but not for 8020, and F not
  // even for 8015. An empty kind gives the value of one full case, 24 * 5 + 50 = 170.
  const Case cases[] = {
    {"R", 8015, 59 * 5 + 5 * 50}, {"V", 8001, 59 * 5 + 5 * 50}, {"R", 8020, 420}, {"R", 7000, 420},
    {"F", 8015, 420},             {"", 8015, 24 * 5 + 50},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(EMPTY_CONTAINER_VALUE(QString::fromLatin1(c.kind), line, c.company), c.value)
      << c.kind << " " << c.company;

  line.pack.reset(); // a Null pack counts as 1 bottle a case
  EXPECT_DOUBLE_EQ(EMPTY_CONTAINER_VALUE(QString(), line, 7000), 5 + 50);
  // 2.6 is rounded to 3, not cut to 2; with the pack still Null, the 2 complete cases add just 2
  // bottles.
  line.bottle = 2.6; // counts are whole numbers
  EXPECT_DOUBLE_EQ(EMPTY_CONTAINER_VALUE(QStringLiteral("F"), line, 7000), (2 + 3 + 1 + 2) * 5 + 3 * 50);
}

} // namespace
} // namespace bottling
