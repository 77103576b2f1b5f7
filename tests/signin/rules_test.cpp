/*
 * Checks the sign-in and main menu rules by calling plain functions, with no window opened:
 * password hashes, login pairs, lock dates, password ageing, refused changes, and the menu tables
 * and text helpers. Dates are fixed and handed in, so the results do not hang on the day of the
 * run. The tests share one piece of state, the password hash cost, which one of them raises and
 * must put back for those that follow.
 */
#include "common/company_defaults.h"
#include "signin/company_choice.h"
#include "signin/login_lists.h"
#include "signin/main_menu.h"
#include "signin/password_change.h"
#include "signin/password_hash.h"
#include "signin/user_check.h"

#include <gtest/gtest.h>

#include <sodium.h>

namespace {

// The form an earlier version stored: the whole password upper-cased, blanks included, hashed.
QString older_hash(const QString& upper_cased)
{
  // The length handed to libsodium counts bytes, so it is taken from the UTF-8 text and not from
  // the QString, whose size differs once a letter needs more than one byte.
  const QByteArray plain = upper_cased.toUtf8();
  char out[crypto_pwhash_STRBYTES];
  const PasswordHashCost cost = least_password_hash_cost();
  // Returns 0 on success and writes a zero-terminated ASCII text holding salt and cost, which is
  // why the result can be read back without a length.
  EXPECT_EQ(crypto_pwhash_str(out, plain.constData(), static_cast<unsigned long long>(plain.size()),
                              cost.operations, cost.memory),
            0);
  return QString::fromLatin1(out);
}

} // namespace

TEST(PasswordHash, KeepsNoPasswordInTheClear)
{
  const QString stored = hash_password(QStringLiteral("Secret 1"));
  EXPECT_TRUE(is_password_hash(stored));
  EXPECT_FALSE(password_needs_rehash(stored));
  // Searched blind to letter case, since a password kept in capitals or in small letters would be
  // just as much in the clear.
  EXPECT_FALSE(stored.contains(QLatin1String("SECRET"), Qt::CaseInsensitive));
  // A fresh salt goes into each hash, so two stored texts cannot be compared to learn whether the
  // passwords are equal; that takes password_matches.
  EXPECT_NE(hash_password(QStringLiteral("Secret 1")), stored) << "salted";
}

// The tests hash at the least cost; a stored password gets Argon2id at the interactive cost (64 MiB,
// two passes), which checking it reads back from the hash.
TEST(PasswordHash, StoredPasswordsGetTheInteractiveArgon2idCost)
{
  // The cost applies to later calls of hash_password, so it is lowered again right after the one
  // hash made here. The matches below then run with the least cost set and must still verify the
  // dearer hash.
  set_password_hash_cost(production_password_hash_cost());
  const QString stored = hash_password(QStringLiteral(" Secret 1"));
  set_password_hash_cost(least_password_hash_cost());
  // The prefix counts the blanks around the password: one before and none after give "1,0,", and a
  // bare password gives "0,0,". Argon2 states m in KiB, so 65536 is 64 MiB.
  EXPECT_TRUE(stored.startsWith(QLatin1String("1,0,$argon2id$v=19$m=65536,t=2,p=1$"))) << stored.toStdString();
  EXPECT_TRUE(password_matches(stored, QStringLiteral(" sECRET 1")));
  EXPECT_FALSE(password_matches(stored, QStringLiteral("Secret 1")));
  EXPECT_TRUE(hash_password(QStringLiteral("Secret 1")).startsWith(QLatin1String("0,0,$argon2id$v=19$m=8,t=1,p=1$")));
}

// Letter case never counts; the blanks around a password count at sign-in and not when it is
// changed. Stored forms: this one, the older hash of the whole password, and the clear text of a
// row written before hashing.
TEST(PasswordHash, ComparesBlindToLetterCaseAndToBlanksOnlyWhenTrimmed)
{
  const QString older = older_hash(QStringLiteral("PW"));
  struct Case {
    const char* label;
    QString stored;
    QString typed;
    // Expected of password_matches, which counts blanks; the next field is expected of
    // password_matches_trimmed, which leaves out those at both ends. Stored " pw  " and typed "PW"
    // give false and true. A password of blanks alone trims to nothing, so it then matches an
    // empty entry.
    bool at_sign_in;
    bool trimmed;
  } const cases[] = {
    {"other letter case", hash_password(QStringLiteral("Secret 1")), QStringLiteral("sECRET 1"), true, true},
    {"another password", hash_password(QStringLiteral("Secret 1")), QStringLiteral("secret 2"), false, false},
    {"a blank before", hash_password(QStringLiteral("Secret 1")), QStringLiteral(" secret 1"), false, true},
    {"one blank typed as it is", hash_password(QStringLiteral(" ")), QStringLiteral(" "), true, true},
    {"one blank typed empty", hash_password(QStringLiteral(" ")), QString(), false, true},
    {"one blank typed as three", hash_password(QStringLiteral(" ")), QStringLiteral("   "), false, true},
    {"blanks around, typed bare", hash_password(QStringLiteral(" pw  ")), QStringLiteral("PW"), false, true},
    {"clear text, blanks around", QStringLiteral(" pw "), QStringLiteral("PW"), false, true},
    {"clear text as typed", QStringLiteral(" pw "), QStringLiteral(" PW "), true, true},
    {"older form as typed", older, QStringLiteral("pw"), true, true},
    {"older form, a blank typed after", older, QStringLiteral("pw "), false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(password_matches(c.stored, c.typed), c.at_sign_in) << c.label;
    EXPECT_EQ(password_matches_trimmed(c.stored, c.typed), c.trimmed) << c.label;
  }
  // Being a hash is not enough to be up to date: the older form passes is_password_hash but has no
  // blank counts in front, so it needs rehashing just as clear text does.
  EXPECT_TRUE(password_needs_rehash(QStringLiteral(" pw ")));
  EXPECT_TRUE(is_password_hash(older));
  EXPECT_TRUE(password_needs_rehash(older));
}

// Pairs and places are compared as whole lists, so the order of the choices counts too. 9700 gives
// pair 2 for the cloud, 6 for local and 7 for the office; 100 gives an empty list, which a caller
// must expect.
TEST(CompanyLogins, PairsFollowTheCompanyNumber)
{
  struct Case {
    const char* label;
    int company;
    QList<int> pairs;
    QStringList places;
  } cases[] = {
    {"9002 uses pair 5 everywhere", 9002, {5, 5, 5}, {"CLOUD", "LOCAL", "OFFICE"}},
    {"9003 uses pair 1 on cloud and local", 9003, {1, 1, 7}, {"CLOUD", "LOCAL", "OFFICE"}},
    {"9009", 9009, {6, 6, 7}, {"CLOUD", "LOCAL", "OFFICE"}},
    {"above 9600", 9700, {2, 6, 7}, {"CLOUD", "LOCAL", "OFFICE"}},
    {"501", 501, {4, 6, 7}, {"CLOUD", "LOCAL", "OFFICE"}},
    {"below 100", 42, {3, 6, 7}, {"CLOUD", "LOCAL", "OFFICE"}},
    {"1005 is on the LAN", 1005, {6}, {"LAN"}},
    {"2000 is in the cloud", 2000, {3}, {"CLOUD"}},
    {"100 has none", 100, {}, {}},
  };
  for (const Case& c : cases) {
    QList<int> pairs;
    QStringList places;
    for (const PairChoice& p : company_login_pairs(c.company)) {
      pairs << p.pair;
      places << QString::fromLatin1(p.place);
    }
    EXPECT_EQ(pairs, c.pairs) << c.label;
    EXPECT_EQ(places, c.places) << c.label;
  }
}

// With today 15 March and 7 days, a lock date of 5 March or none at all gives 8 March, while one
// of 16 March lies after today and gives 9 March.
TEST(LockDates, CountBackFromTheLaterOfLockDateAndToday)
{
  const QDate today(2024, 3, 15);
  EXPECT_EQ(automatic_lock_date(today.addDays(-10), 7, today), today.addDays(-7));
  EXPECT_EQ(automatic_lock_date(QDate(), 7, today), today.addDays(-7));
  EXPECT_EQ(automatic_lock_date(today.addDays(1), 7, today), today.addDays(-6));
}

// The last day of the interval still counts: a password changed on 29 February 2024 holds on 15
// March, one changed on 28 February does not.
TEST(PasswordAgeing, FifteenDaysStillValidSixteenAged)
{
  const QDate today(2024, 3, 15);
  EXPECT_FALSE(password_aged(today.addDays(-15), 15, today));
  EXPECT_TRUE(password_aged(today.addDays(-16), 15, today));
  EXPECT_TRUE(password_aged(today.addDays(-16), 0, today)) << "no interval counts as 15 days";
  EXPECT_TRUE(password_aged(QDate(), 99, today)) << "never changed";
}

TEST(PasswordChange, RefusesReuseOfHistoryAndCurrent)
{
  PasswordHistory history{hash_password(QStringLiteral("P0")), hash_password(QStringLiteral("P1")),
                          hash_password(QStringLiteral("P2")), 15};
  // The result is 0 when the change may go on, else a number of its own for each refusal: first
  // entry empty, second empty, the two differing, a password in the history, the current password.
  // Blanks around the entries and letter case are ignored, so " p3 " is still the current P3.
  EXPECT_EQ(change_refusal({}, QStringLiteral("x"), QStringLiteral("P3"), history), 2406);
  EXPECT_EQ(change_refusal(QStringLiteral("x"), {}, QStringLiteral("P3"), history), 2407);
  EXPECT_EQ(change_refusal(QStringLiteral("abc"), QStringLiteral("abd"), QStringLiteral("P3"), history), 2404);
  EXPECT_EQ(change_refusal(QStringLiteral("p0"), QStringLiteral("p0"), QStringLiteral("P3"), history), 2408);
  EXPECT_EQ(change_refusal(QStringLiteral(" p3 "), QStringLiteral(" p3 "), QStringLiteral("P3"), history), 2409);
  EXPECT_EQ(change_refusal(QStringLiteral("P4"), QStringLiteral("p4"), QStringLiteral("P3"), history), 0);
}

// The heading is cut right at the brace, so the blank before it stays. In a version, blanks are
// dropped and a part written "-" becomes 0.
TEST(CompanyNames, HeadingsStopAtTheBraceAndReadDoubleAmpersands)
{
  EXPECT_EQ(heading_company_name(QStringLiteral("Acme Ltd {Unit 2}"), QStringLiteral("Acme Ltd {Unit 2}")),
            QStringLiteral("Acme Ltd "));
  EXPECT_EQ(heading_company_name(QStringLiteral("A&&B Traders"), QStringLiteral("A&&B Traders")), QStringLiteral("A&B Traders"));
  EXPECT_EQ(plain_version(QStringLiteral("24. 1. 1")), QStringLiteral("24.1.1"));
  EXPECT_EQ(plain_version(QStringLiteral(" 3. -.12")), QStringLiteral("3.0.12"));
}

TEST(MainMenu, EveryItemIsUniqueAndKnowsItsMenu)
{
  QSet<QString> names;
  // Filled before the items are looked at, so an item may name a menu from anywhere in the table.
  QSet<QString> menus;
  for (const MenuDef& m : main_menus())
    menus << m.name;
  for (const MenuItemDef& item : main_menu_items()) {
    EXPECT_FALSE(names.contains(item.name)) << item.name.toStdString();
    names << item.name;
    EXPECT_TRUE(item.menu.isEmpty() || menus.contains(item.menu)) << item.name.toStdString();
    // The user's rights reach only the items named "MENU...".
    EXPECT_TRUE(item.name.startsWith(QLatin1String("MENU"))) << item.name.toStdString();
  }
  // No menu is left empty: each holds an item or a sub-menu.
  QSet<QString> holding;
  // Items without a menu and menus without a parent add an empty name here, which does no harm, as
  // only the names of real menus are looked up.
  for (const MenuItemDef& item : main_menu_items())
    holding << item.menu;
  for (const MenuDef& m : main_menus())
    holding << m.parent;
  for (const QString& menu : menus)
    EXPECT_TRUE(holding.contains(menu)) << menu.toStdString();
}

TEST(MainWindowBackground, ChosenByWindowSize)
{
  struct Case { int w, h, bitmap; } cases[] = {
    {1936, 1056, 113}, {1382, 744, 109}, {1290, 990, 107}, {1040, 744, 103}, {1030, 600, 102}, {816, 576, 101},
  };
  for (const Case& c : cases)
    EXPECT_EQ(background_bitmap(c.w, c.h), c.bitmap) << c.w << "x" << c.h;
}

// The comma at the end closes the last code and starts no empty one; an empty list stays empty and
// gets no quotes.
TEST(LocationLists, CommaListsBecomeQuotedLists)
{
  EXPECT_EQ(quoted_code_list(QStringLiteral("A01,")), QStringLiteral("'A01'"));
  EXPECT_EQ(quoted_code_list(QStringLiteral("A01,A02,")), QStringLiteral("'A01','A02'"));
  EXPECT_EQ(quoted_code_list(QString()), QString());
}

// The order of picking does not count: CC then BB gives 102 before 103. With BB alone on offer and
// nothing picked, its code comes back without quotes.
TEST(Corporates, PickedCompaniesInListOrder)
{
  const QList<QStringList> companies{{"101", "AA"}, {"102", "BB"}, {"103", "CC"}};
  EXPECT_EQ(picked_corporates(companies, {"AA", "BB", "CC"}, {"CC", "BB"}), QStringLiteral("'102','103'"));
  EXPECT_EQ(picked_corporates(companies, {"BB"}, {}), QStringLiteral("102"));
}
