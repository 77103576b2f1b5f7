/*
 * Pins down the wording of money amounts, from the bare conversion up to the call that takes
 * currency names from a company's database row. The plain tests hand amount_in_words a WordsForm,
 * which fixes the digit grouping and the language, and compare the whole returned text; words_form
 * is checked separately for choosing that form by company and language. The fixture tests go
 * through AMOUNT_IN_WORDS, which reads the names from the recordset held in the context, so the
 * row has to be written and opened before the call.
 */
#include "common/amount_words.h"

#include "db/recordset.h"
#include "support/test_database.h"
#include "support/test_doubles.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace {

// The flag picks the grouping: true counts in thousand, lakh, crore and arab, false in thousand,
// million and billion.
const WordsForm kIndianEnglish{true, WordsLanguage::English};
const WordsForm kIndianFrench{true, WordsLanguage::French};
const WordsForm kInternationalEnglish{false, WordsLanguage::English};
const WordsForm kInternationalFrench{false, WordsLanguage::French};
const WordsForm kPortuguese{false, WordsLanguage::Portuguese};

} // namespace

TEST(AmountInWords, GroupingsAndLanguages)
{
  // The comparison is exact, so trailing and double spaces in expected count. With use_names
  // false, note and coin leave no trace: 19 with Rupees and Paisa gives "Nineteen ". Grouping
  // example: 2,015,000,000 is 2 arab, 1 crore and 50 lakh.
  struct Case {
    const char* label;
    double amount;
    WordsForm form;
    bool use_names;
    const char* note;
    const char* coin;
    const char* expected;
  } cases[] = {
    {"Indian with names", 12345678.5, kIndianEnglish, true, "Rupees", "Paisa",
     "Rupees One Crore Twenty Three Lakh Forty Five Thousand Six Hundred Seventy Eight & Paisa Fifty Only"},
    {"one lakh", 100000, kIndianEnglish, false, "", "", "One Lakh "},
    {"one lakh with names", 100000, kIndianEnglish, true, "Rupees", "Paisa", "Rupees One Lakh Only"},
    {"thousand fifty", 1050, kIndianEnglish, false, "", "", "One Thousand Fifty "},
    {"arab", 2015000000, kIndianEnglish, false, "", "", "Two Arab One Crore Fifty Lakh "},
    {"twenty arab", 20150000000, kIndianEnglish, false, "", "", "Twenty Arab Fifteen Crore "},
    {"international", 1234567, kInternationalEnglish, false, "", "",
     "One Million Two Hundred Thirty Four Thousand Five Hundred Sixty Seven "},
    {"billion", 3000000005, kInternationalEnglish, false, "", "", "Three Billion Five "},
    {"French words, English groups", 150000, kIndianFrench, false, "", "", "Un Lakh Cinquante Thousand "},
    {"French seventy one", 71, kIndianFrench, false, "", "", "Soixante dix Un "},
    {"French milliard", 2000000000, kInternationalFrench, false, "", "", "Duex Milliard "},
    {"French with names", 1.5, kInternationalFrench, true, "Euros", "Centimes", "Euros Un & Centimes Cinquante Seulement"},
    {"Portuguese", 21500, kPortuguese, true, "Meticais", "Centavos",
     "VINTE  E UM MIL  E CINCO CENTOS Meticais Apenas"},
    {"Portuguese million", 1000000, kPortuguese, false, "", "", "UM MILHÃO "},
    {"Portuguese hundred thousands", 121000, kPortuguese, false, "", "", "UM CEM  E VINTE  E UM MIL "},
    {"Portuguese cents", 1.25, kPortuguese, true, "Meticais", "Centavos",
     "UM Meticais E VINTE  E CINCO Centavos Apenas"},
    {"cents only", 0.75, kIndianEnglish, true, "Rupees", "Paisa", "Rupees Paisa Seventy Five Only"},
    {"cents read as printed", 0.29, kIndianEnglish, true, "Rupees", "Paisa", "Rupees Paisa Twenty Nine Only"},
    {"nothing", 0, kIndianEnglish, false, "", "", "NIL"},
    {"nothing with names", 0, kIndianEnglish, true, "Rupees", "Paisa", "Rupees Only"},
    {"without names", 19, kIndianEnglish, false, "Rupees", "Paisa", "Nineteen "},
    {"empty coin name kept", 1.5, kInternationalEnglish, true, "Dollars", "", "Dollars One &  Fifty Only"},
    // A return keyed negative, an exchange: the words of the amount after the minus word.
    {"negative with names", -1120, kIndianEnglish, true, "Rupees", "Paisa", "Minus Rupees One Thousand One Hundred Twenty Only"},
    {"negative count", -4, kIndianEnglish, false, "", "", "Minus Four "},
    {"negative French", -1.5, kInternationalFrench, true, "Euros", "Centimes",
     "Moins Euros Un & Centimes Cinquante Seulement"},
    {"negative Portuguese", -21500, kPortuguese, true, "Meticais", "Centavos",
     "MENOS VINTE  E UM MIL  E CINCO CENTOS Meticais Apenas"},
    {"negative that prints as nothing", -0.001, kIndianEnglish, false, "", "", "NIL"},
  };
  // The texts are decoded as UTF-8 because MILHÃO is not plain ASCII. The 0.29 case catches
  // truncation: 0.29 * 100 is slightly below 29 in binary floating point, so cutting instead of
  // rounding would give Twenty Eight.
  for (const Case& c : cases)
    EXPECT_EQ(amount_in_words(c.amount, c.form, c.use_names, QString::fromUtf8(c.note), QString::fromUtf8(c.coin)),
              QString::fromUtf8(c.expected))
      << c.label;
}

TEST(AmountInWords, AmountsWithoutWordsAreRefused)
{
  // 1e12 would be 1000 arab, one more than three digits can hold in the highest Indian group; the
  // limit applies equally to negative amounts.
  EXPECT_THROW(amount_in_words(1e12, kIndianEnglish, false, {}, {}), std::out_of_range);
  EXPECT_THROW(amount_in_words(-1e12, kIndianEnglish, false, {}, {}), std::out_of_range);
  EXPECT_THROW(amount_in_words(1e15, kInternationalEnglish, false, {}, {}), std::out_of_range);
  // Far beyond every group, and numbers that are none: refused, not written as "Rupees Only" or "NIL".
  for (const WordsForm& form : {kIndianEnglish, kInternationalEnglish, kPortuguese}) {
    EXPECT_THROW(amount_in_words(1e20, form, true, QStringLiteral("Rupees"), QStringLiteral("Paisa")), std::out_of_range);
    // NaN compares false with everything, so a plain range comparison could let it through. The
    // two exception types are siblings, so neither satisfies an expectation of the other.
    for (const double none : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()})
      EXPECT_THROW(amount_in_words(none, form, true, QStringLiteral("Rupees"), QStringLiteral("Paisa")),
                   std::invalid_argument);
  }
  // The last paisa below the limit must still be accepted, so rounding to two decimals may not
  // push it up to 1e12.
  EXPECT_NO_THROW(amount_in_words(999'999'999'999.99, kIndianEnglish, false, {}, {}));
}

TEST(AmountInWords, FormByCompanyAndLanguage)
{
  // 8001 and 8009 give Portuguese whichever language is passed, while their neighbours 8000 and
  // 8010 follow the language. Grouping changes between 8000, still Indian, and 8001.
  struct Case {
    int company;
    const char* language;
    bool indian;
    WordsLanguage words;
  } cases[] = {
    {100, "English", true, WordsLanguage::English},     {8000, "French", true, WordsLanguage::French},
    {8001, "English", false, WordsLanguage::Portuguese}, {8009, "French", false, WordsLanguage::Portuguese},
    {8010, "English", false, WordsLanguage::English},   {8010, "French", false, WordsLanguage::French},
  };
  for (const Case& c : cases) {
    const WordsForm form = words_form(c.company, QString::fromLatin1(c.language));
    EXPECT_EQ(form.indian, c.indian) << c.company;
    EXPECT_EQ(form.language, c.words) << c.company << " " << c.language;
  }
}

class CompanyNames : public ::testing::Test {
protected:
  void SetUp() override
  {
    conn = db.connect();
    t.ctx.mCOMPANY_NUMBER = 100;
  }
  // Replaces whatever rows exist with one for company 100, then opens the recordset last so that
  // it reads the new names. SetUp does not open it, so each test calls this first.
  void open_company_row(const char* note, const char* coin)
  {
    conn.exec(QStringLiteral("DELETE FROM brimvaletta"));
    conn.exec(QStringLiteral("INSERT INTO brimvaletta (company, note_name, coin_name) VALUES (100, $1, $2)"),
              {Value(QString::fromLatin1(note)), Value(QString::fromLatin1(coin))});
    t.ctx.RS_BRIMVALETTA = Recordset::open(conn, QStringLiteral("SELECT * FROM brimvaletta WHERE company = 100"));
  }
  // Members are destroyed in reverse order: the context with its recordset goes first, then the
  // connection, then the database they depend on. Keep this order.
  TestDatabase db;
  db::Connection conn;
  TestContext t;
};

TEST_F(CompanyNames, ReadFromTheCompanyRowAndHandedBack)
{
  // Both names start out empty, which makes the call look them up and write them back through its
  // arguments.
  open_company_row("Kwacha", "Ngwee");
  QString note;
  QString coin;
  EXPECT_EQ(AMOUNT_IN_WORDS(t.ctx, 2.5, true, note, coin), QStringLiteral("Kwacha Two & Ngwee Fifty Only"));
  EXPECT_EQ(note, QStringLiteral("Kwacha"));
  EXPECT_EQ(coin, QStringLiteral("Ngwee"));
}

TEST_F(CompanyNames, BlankNamesFallBackToRupeesAndPaisa)
{
  // A name made up of spaces counts as blank too, and the fallback is also handed back to the
  // caller.
  open_company_row("  ", "");
  QString note;
  QString coin;
  EXPECT_EQ(AMOUNT_IN_WORDS(t.ctx, 1, true, note, coin), QStringLiteral("Rupees One Only"));
  EXPECT_EQ(coin, QStringLiteral("Paisa"));
}

TEST_F(CompanyNames, GivenNamesAreUsedAsPassed)
{
  // The row holds different names, so a lookup overriding the given ones would show. At 0.05 there
  // is no whole part, and the note name is followed directly by the coin name.
  open_company_row("Kwacha", "Ngwee");
  QString note = QStringLiteral("Dollars");
  QString coin = QStringLiteral("Cents");
  EXPECT_EQ(AMOUNT_IN_WORDS(t.ctx, 0.05, true, note, coin), QStringLiteral("Dollars Cents Five Only"));
  EXPECT_EQ(AMOUNT_IN_WORDS(t.ctx, 12, false), QStringLiteral("Twelve "));
}
