/*
 * Turns an amount into words by splitting it into a whole part and cents, each written by a
 * WholeWriter of its own from the language's word table. The grouping is chosen apart from the
 * language: the writer walks the Indian or the international values, largest first, and uses the
 * number up as it goes. The currency names are then set around the words. AMOUNT_IN_WORDS adds
 * what the signed-in company supplies and leaves the rest to amount_in_words.
 */
#include "common/amount_words.h"

#include "common/app_context.h"
#include "common/company_numbers.h"
#include "common/value_format.h"

#include <array>
#include <cmath>
#include <stdexcept>

namespace {

struct Words {
  std::array<const char*, 20> units;  // 1 to 19
  std::array<const char*, 10> tens;   // 20 to 90 at 2 to 9
  const char* hundred;                // below a thousand
  const char* group_hundred;          // inside the thousand, million, billion and trillion groups
  std::array<const char*, 4> groups;  // thousand, million, billion, trillion
  const char* cents_join;
  const char* closing;
  const char* minus;                  // before the words of a negative amount
};

const Words kEnglish{
  {"", "One ", "Two ", "Three ", "Four ", "Five ", "Six ", "Seven ", "Eight ", "Nine ", "Ten ", "Eleven ",
   "Twelve ", "Thirteen ", "Fourteen ", "Fifteen ", "Sixteen ", "Seventeen ", "Eighteen ", "Nineteen "},
  {"", "", "Twenty ", "Thirty ", "Forty ", "Fifty ", "Sixty ", "Seventy ", "Eighty ", "Ninety "},
  "Hundred ", "Hundred ", {"Thousand ", "Million ", "Billion ", "Trillion "}, "& ", "Only", "Minus "};

const Words kFrench{
  {"", "Un ", "Duex ", "Trois ", "Quatre ", "Cinq ", "Six ", "Sept ", "Huit ", "Neuf ", "Dix ", "Onze ",
   "Douze ", "Treize ", "Quatorze ", "Quinze ", "Seize ", "Dix-sept ", "Dix-huit ", "Dix-neuf "},
  {"", "", "Vingt ", "Trente ", "Quarante ", "Cinquante ", "Soixante ", "Soixante dix ", "Quatre-vingt ",
   "Quatre-vingt dix "},
  "Cent ", "Cent ", {"Mille ", "Million ", "Milliard ", "Trillion "}, "& ", "Seulement", "Moins "};

// Long scale, as written in the Portuguese-speaking variant: 10^9 is a thousand millions.
const Words kPortuguese{
  {"", "UM ", "DOIS ", "TRÊS ", "QUATRO ", "CINCO ", "SEIS ", "SETE ", "OITO ", "NOVE ", "DEZ ", "ONZE ",
   "DOZE ", "TREZE ", "CATORZE ", "QUINZE ", "DEZASEIS ", "DEZASETE ", "DEZOITO ", "DEZANOVE "},
  {"", "", "VINTE ", "TRINTA ", "QUARENTA ", "CINQUENTA ", "SESSENTA ", "SETENTA ", "OITENTA ", "NOVENTA "},
  "CENTOS ", "CEM ", {"MIL ", "MILHÃO ", "MIL MILHÕES ", "BILIÃO "}, "E ", "Apenas", "MENOS "};

const char* const kIndianGroups[] = {"Arab ", "Crore ", "Lakh ", "Thousand "};
// Pairs with kIndianGroups by index and must run from largest to smallest, since each step divides
// what the step before left.
const long long kIndianValues[] = {1'000'000'000LL, 10'000'000LL, 100'000LL, 1'000LL};
// Largest first, while Words::groups starts at the thousand: hence groups[3 - g] in
// international().
const long long kInternationalValues[] = {1'000'000'000'000LL, 1'000'000'000LL, 1'000'000LL, 1'000LL};

const Words& words_of(WordsLanguage language)
{
  switch (language) {
  case WordsLanguage::French:
    return kFrench;
  case WordsLanguage::Portuguese:
    return kPortuguese;
  default:
    return kEnglish;
  }
}

// Writes the whole part W, word by word; the Portuguese joining word " E " goes after a word when
// anything of W is still to be written after it.
class WholeWriter {
public:
  WholeWriter(const Words& words, bool portuguese, long long whole) : w_(words), pt_(portuguese), rest_(whole) {}

  // 1234567 gives 12 lakh and leaves 34567, then 34 thousand and leaves 567 for below_thousand():
  // "Twelve Lakh Thirty Four Thousand Five Hundred Sixty Seven ".
  QString indian()
  {
    for (int g = 0; g < 4; ++g) {
      if (rest_ < kIndianValues[g])
        continue;
      long long n = rest_ / kIndianValues[g];
      // Only the arab count can come this high, as the other groups hold what a larger one left.
      // An amount just under 10^12 passes the caller's check and can still round up to it.
      if (n >= 1000)
        throw std::out_of_range("The amount is too large for the Indian grouping");
      rest_ -= n * kIndianValues[g];
      // A three-digit count (10^11 and more) is written with its hundreds.
      if (n >= 100) {
        add(w_.units[n / 100]);
        add(w_.hundred);
        n %= 100;
      }
      if (n >= 20) {
        add(w_.tens[n / 10]);
        if (n % 10 != 0)
          add(w_.units[n % 10]);
      } else if (n > 0) {
        add(w_.units[n]);
      }
      add(kIndianGroups[g]);
    }
    return below_thousand();
  }

  // 1234567 takes 1 million and leaves 234567, then a count of 234 thousand, written as its
  // hundreds, tens and units in turn, leaving 567.
  QString international()
  {
    for (int g = 0; g < 4; ++g) {
      const long long value = kInternationalValues[g];
      if (rest_ < value)
        continue;
      long long n = rest_ / value;
      if (n >= 1000)
        throw std::out_of_range("The amount is too large to be written in words");
      if (n >= 100) {
        add(w_.units[n / 100]);
        // rest_ is lowered before join() is called, which looks at it to tell whether more
        // follows.
        rest_ -= (n / 100) * 100 * value;
        add(w_.group_hundred);
        join();
        n %= 100;
      }
      if (n >= 20) {
        add(w_.tens[n / 10]);
        rest_ -= (n / 10) * 10 * value;
        join();
        n %= 10;
      }
      add(w_.units[n]);
      rest_ -= n * value;
      add(w_.groups[3 - g]);
      join();
    }
    return below_thousand();
  }

  // Tens and units of a number below 100 (also the cents).
  QString below_hundred()
  {
    // Needs rest_ below 100, or the index runs past the tens. Numbers under 20 are read whole from
    // units, having words of their own: 17 is "Seventeen ", 42 is "Forty " and "Two ".
    if (rest_ >= 20) {
      add(w_.tens[rest_ / 10]);
      rest_ %= 10;
      join();
    }
    if (rest_ >= 1)
      add(w_.units[rest_]);
    return text_;
  }

private:
  QString below_thousand()
  {
    if (rest_ >= 100) {
      add(w_.units[rest_ / 100]);
      rest_ %= 100;
      add(w_.hundred);
      join();
    }
    return below_hundred();
  }

  void add(const char* word) { text_ += QString::fromUtf8(word); }
  void join()
  {
    if (pt_ && rest_ > 0)
      text_ += QStringLiteral(" E ");
  }

  const Words& w_;
  bool pt_;
  long long rest_;
  QString text_;
};

} // namespace

WordsForm words_form(int company_number, const QString& language_name)
{
  WordsForm form;
  form.indian = home_country(company_number);
  // Tested before the language name, which therefore has no effect for these companies.
  if (portuguese_variant(company_number))
    form.language = WordsLanguage::Portuguese;
  else if (language_name == u"French")
    form.language = WordsLanguage::French;
  return form;
}

QString amount_in_words(double amount, const WordsForm& form, bool use_names, const QString& note_name,
                        const QString& coin_name)
{
  // Has to come first: NaN is neither below zero nor above the limit, and would pass both checks
  // below.
  if (!std::isfinite(amount))
    throw std::invalid_argument("An amount that is not a number cannot be written in words");
  // A return keyed negative or an exchange is printed all the same: the minus word, then the words
  // of the amount (nothing at all stays "NIL").
  if (amount < 0) {
    // The minus word goes before everything, currency name included: -5.5 can read "Minus Rupees
    // Five & Paisa Fifty Only".
    const QString words = amount_in_words(-amount, form, use_names, note_name, coin_name);
    return words == u"NIL" ? words : QString::fromUtf8(words_of(form.language).minus) + words;
  }
  // The largest group has a three-digit count at most: below 10^12 Indian, 10^15 international.
  if (amount >= (form.indian ? 1e12 : 1e15))
    throw std::out_of_range(QStringLiteral("The amount %1 is too large to be written in words")
                              .arg(fixed_decimal_text(amount, 2)).toStdString());
  // Read through the printed decimal form, so that 0.29 gives 29 cents and not 28.
  const long long whole = fixed_decimal_text(amount, 2, Rounding::HalfEven).section(u'.', 0, 0).toLongLong();
  const double hundredths = leading_number(fixed_decimal_text(amount * 100, 2, Rounding::HalfEven));
  // 12.29 gives 1229 less 1200, so 29 cents. With 0.999 the whole already rounds up to 1 while the
  // hundredths are 99.9; the difference of -0.1 is cut to 0, and no cents are written.
  const long long cents = static_cast<long long>(std::trunc(hundredths - static_cast<double>(whole) * 100));

  const Words& w = words_of(form.language);
  const bool pt = form.language == WordsLanguage::Portuguese;
  WholeWriter whole_writer(w, pt, whole);
  const QString whole_words = form.indian ? whole_writer.indian() : whole_writer.international();
  const QString cents_words = cents > 0 ? WholeWriter(w, pt, cents).below_hundred() : QString();

  const QString note = use_names ? note_name + u' ' : QString();
  const QString coin = use_names ? coin_name + u' ' : QString();
  const QString join = whole_words.isEmpty() ? QString() : QString::fromUtf8(w.cents_join);
  QString text;
  // Portuguese puts each currency name after its number, the others before it: 5.50 is "Rupees
  // Five & Paisa Fifty " in English.
  if (pt)
    text = whole_words + note + (cents_words.isEmpty() ? QString() : join + cents_words + coin);
  else
    text = note + whole_words + (cents_words.isEmpty() ? QString() : join + coin + cents_words);
  if (text.isEmpty())
    return QStringLiteral("NIL");
  if (use_names)
    text += QString::fromUtf8(w.closing);
  return text;
}

namespace {

QString company_text(AppContext& ctx, const char* field)
{
  // A closed recordset, one without a current row and a missing column all give an empty text,
  // which the caller replaces by its default names.
  Recordset& rs = ctx.RS_BRIMVALETTA;
  const QString name = QString::fromLatin1(field);
  if (!rs.is_open() || rs.eof() || rs.bof() || !rs.HasField(name))
    return {};
  return rs.Fields(name).toString().trimmed();
}

} // namespace

QString AMOUNT_IN_WORDS(AppContext& ctx, double amount, bool use_names, QString& note_name, QString& coin_name)
{
  // An empty note name has both names looked up, so a coin name passed with it is overwritten. A
  // caller that passes the filled strings again skips the lookup.
  if (use_names && note_name.isEmpty()) {
    note_name = company_text(ctx, "NOTE_NAME");
    coin_name = company_text(ctx, "COIN_NAME");
    if (note_name.isEmpty())
      note_name = QStringLiteral("Rupees");
    if (coin_name.isEmpty())
      coin_name = QStringLiteral("Paisa");
  }
  return amount_in_words(amount, words_form(ctx.mCOMPANY_NUMBER, ctx.LANGUAGE_NAME), use_names, note_name,
                         coin_name);
}

QString AMOUNT_IN_WORDS(AppContext& ctx, double amount, bool use_names)
{
  QString note;
  QString coin;
  return AMOUNT_IN_WORDS(ctx, amount, use_names, note, coin);
}
