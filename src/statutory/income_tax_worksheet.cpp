/*
 * Recalculates an income tax worksheet whose boxes are addressed by name and hold their numbers as
 * text. Amounts are read from the TXT_ boxes, limits from the tags of boxes, and results go to the
 * LBL_ boxes. The steps pass values to each other through these boxes rather than through
 * arguments, so RECALCULATE_WORKSHEET must keep their order. Deductions are stored as negative
 * numbers, which lets the totals be plain sums.
 */
#include "statutory/income_tax_worksheet.h"

#include "common/value_format.h"
#include "db/value.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr int k80CRows = 16;
constexpr int kChapterVIARows = 9;
// Zero-based, so this is the last of the nine rows.
constexpr int kSavingsInterestRow = 8;

double min_of(std::initializer_list<double> values) { return std::min(values); }

// The box's value rounded, written back as a plain whole number.
double normalise(TaxWorksheet& s, const QString& box)
{
  // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. Since the rounded number is
  // written back, the box shows exactly what the calculation used.
  const double v = round_half_even(s.value(box));
  s.set_text(box, worksheet_number(v));
  return v;
}

void put(TaxWorksheet& s, const QString& box, double v) { s.set_text(box, worksheet_number(v)); }

double sum_normalised(TaxWorksheet& s, const QStringList& boxes)
{
  // Each box is rounded before it is added, so the sum agrees with the numbers displayed.
  double sum = 0;
  for (const QString& b : boxes)
    sum += normalise(s, b);
  return sum;
}

QStringList group(const QString& name, int count)
{
  QStringList boxes;
  // Indexes start at 0: a count of 9 gives the suffixes _0 to _8.
  for (int i = 0; i < count; ++i)
    boxes << indexed_box(name, i);
  return boxes;
}

// The exemption is the smallest of three amounts. With a basic of 300000, rent of 300000, 160000
// received and no city chosen, they are 120000, 270000 and 160000, so 120000 is exempt.
void house_rent(TaxWorksheet& s)
{
  const double basic = normalise(s, QStringLiteral("TXT_HRABasicDa"));
  const double rent = normalise(s, QStringLiteral("TXT_HRARendPaid"));
  const double received = normalise(s, QStringLiteral("TXT_HRAHraReceived"));
  // Any text other than exactly "Metro", an empty one included, takes the 40 % rate.
  const double by_city = round_half_even(basic
                                         * (s.text(QStringLiteral("CMB_CITY")) == QLatin1String("Metro") ? 0.5 : 0.4));
  // Rent counts only above a tenth of the basic. Without rent this is 0, which makes the whole
  // exemption 0.
  const double by_rent = rent <= 0 ? 0 : std::max(0.0, round_half_even(rent - basic * 0.1));
  put(s, QStringLiteral("LBL_HRABasicDaEligible"), by_city);
  put(s, QStringLiteral("LBL_HRARendPaidEligible"), by_rent);
  put(s, QStringLiteral("LBL_HRAHraReceivedEligible"), received);
  put(s, QStringLiteral("LBL_HRAExemptionEligible"), min_of({by_city, by_rent, received}));
}

void other_exemptions(TaxWorksheet& s)
{
  const double standard = normalise(s, QStringLiteral("TXT_StandardDeduction"));
  const double exempted = normalise(s, QStringLiteral("TXT_ExemptedAllowance"));
  const double professional = normalise(s, QStringLiteral("TXT_ProfessionalTax"));
  // The limit is the tag of the input box itself, so a tag of 0 allows nothing.
  const double standard_eligible = round_half_even(std::min(standard, s.tag(QStringLiteral("TXT_StandardDeduction"))));
  put(s, QStringLiteral("LBL_StandardDeductionEligible"), standard_eligible);
  put(s, QStringLiteral("LBL_ExemptedAllowanceEligible"), exempted);
  put(s, QStringLiteral("LBL_ProfessionalTaxEligible"), professional);
  // Reads the exemption written by house_rent, which must have run before. An exemption of 120000
  // and a standard deduction of 50000 give -170000.
  put(s, QStringLiteral("LBL_US10Allowed"),
      -(s.value(QStringLiteral("LBL_HRAExemptionEligible")) + standard_eligible + exempted + professional));
}

void home_loan(TaxWorksheet& s)
{
  // The three names build both box names, TXT_EX... for the input with its limit and
  // LBL_EX...Eligible for the result. 135836 of interest under a limit of 200000 passes unchanged.
  for (const char* name : {"HomeLoanInterest", "FirstTimeHomeBuyer", "HomeImprovement"}) {
    const QString input = QStringLiteral("TXT_EX") + QLatin1String(name);
    const double amount = normalise(s, input);
    put(s, QStringLiteral("LBL_EX%1Eligible").arg(QLatin1String(name)), round_half_even(std::min(amount, s.tag(input))));
  }
}

void income_totals(TaxWorksheet& s)
{
  // The section 10 amount is already negative, so adding it reduces the salary: 1600000 and
  // -170000 give 1430000.
  const double salary_income = s.value(QStringLiteral("LBL_SalaryAllowed")) + s.value(QStringLiteral("LBL_US10Allowed"));
  put(s, QStringLiteral("LBL_SalaryIncomellowed"), salary_income);
  s.set_text(QStringLiteral("LBL_OtherIncomeAllowed"), s.text(QStringLiteral("LBL_OtherIncomeEligible")));
  // The three eligible amounts are positive and change sign here. With 50000 of other income and
  // 135836 of interest, a salary income of 1430000 leads to a gross income of 1344164.
  const double home_loan = -(s.value(QStringLiteral("LBL_EXHomeLoanInterestEligible"))
                             + s.value(QStringLiteral("LBL_EXFirstTimeHomeBuyerEligible"))
                             + s.value(QStringLiteral("LBL_EXHomeImprovementEligible")));
  put(s, QStringLiteral("LBL_HomeLoanInterestAllowed"), home_loan);
  put(s, QStringLiteral("LBL_GrossIncomeAllowed"),
      salary_income + s.value(QStringLiteral("LBL_OtherIncomeAllowed")) + home_loan);
}

void section_80c(TaxWorksheet& s)
{
  // The sixteen rows share a single limit: 72080, 61336 and 100000 add up to 233416, of which
  // 150000 is eligible under a limit of 150000.
  const double sum = sum_normalised(s, group(QStringLiteral("TXT_DEDUS80C"), k80CRows));
  // The limit is the tag of the box whose text receives the result. Reading the text instead would
  // make the last result the next limit.
  const double cap = s.tag(QStringLiteral("LBL_DEDUS80CElegible"));
  const double eligible = sum > cap ? cap : sum;
  put(s, QStringLiteral("LBL_DEDUS80CElegible"), eligible);
  put(s, QStringLiteral("LBL_DEDUS80CAllowed"), -eligible);

  const double nps = normalise(s, QStringLiteral("TXT_DEDUS80CCD"));
  // The fixed 50000 holds even when the tag is set higher; a lower tag takes effect.
  put(s, QStringLiteral("LBL_DEDUS80CCDAllowed"), -min_of({nps, s.tag(QStringLiteral("LBL_DEDUS80CCDAllowed")), 50000}));
  const double rgess = normalise(s, QStringLiteral("TXT_DEDUS80CCG"));
  // Half of the limited amount is allowed, so the limit applies before the division: 60000 is cut
  // to 50000 and gives -25000.
  put(s, QStringLiteral("LBL_DEDUS80CCGAllowed"),
      -round_half_even(min_of({rgess, s.tag(QStringLiteral("LBL_DEDUS80CCGAllowed")), 50000}) / 2));
}

// The cap of a chapter VI-A row: its tag; the savings-interest row allows less below the senior age.
double chapter_via_cap(const TaxWorksheet& s, int row)
{
  const double tag = s.tag(indexed_box(QStringLiteral("LBL_DEDUS6AEligible"), row));
  // Below the senior age the lower of the tag and kSavingsInterestCap applies, and a tag of 0
  // falls back to that constant. From the senior age on the tag alone decides.
  if (row == kSavingsInterestRow && s.value(QStringLiteral("LBL_AGE")) < kSeniorAge)
    return tag > 0 ? std::min(tag, kSavingsInterestCap) : kSavingsInterestCap;
  return tag;
}

void chapter_via(TaxWorksheet& s)
{
  double sum = 0;
  for (int row = 0; row < kChapterVIARows; ++row) {
    const double amount = normalise(s, indexed_box(QStringLiteral("TXT_DEDUS6A"), row));
    const double cap = chapter_via_cap(s, row);
    // Here a limit of 0 means no limit, unlike in section_80c and home_loan, where it allows
    // nothing.
    const double eligible = cap > 0 && amount > cap ? cap : amount;
    put(s, indexed_box(QStringLiteral("LBL_DEDUS6AEligible"), row), eligible);
    sum += round_half_even(eligible);
  }
  put(s, QStringLiteral("LBL_DEDUS6AAllowed"), -sum);
}

void final_deductions(TaxWorksheet& s)
{
  const double employer_nps = normalise(s, QStringLiteral("TXT_DED8CCDNPS"));
  // The employer's contribution is limited to a tenth of the salary before exemptions: with a
  // salary of 1600000 up to 160000 counts, so 100000 passes whole.
  put(s, QStringLiteral("LBL_DED8CCDNPSAllowed"),
      -round_half_even(std::min(employer_nps, s.value(QStringLiteral("LBL_SalaryAllowed")) * 0.1)));
  const double home = normalise(s, QStringLiteral("TXT_DEDUS80EEAHome"));
  const double vehicle = normalise(s, QStringLiteral("TXT_DEDUS80EEAEV"));
  put(s, QStringLiteral("LBL_DEDUS80EEAHomeAllowed"),
      -min_of({home, s.tag(QStringLiteral("LBL_DEDUS80EEAHomeAllowed")), 150000}));
  put(s, QStringLiteral("LBL_DEDUS80EEAEVAllowed"),
      -min_of({vehicle, s.tag(QStringLiteral("LBL_DEDUS80EEAEVAllowed")), 150000}));
  // Every deduction is already negative, so a plain sum does. A new deduction needs its box in
  // this list, or it is shown without lowering the income. The total is not held at zero; band_tax
  // returns 0 for a negative income.
  double total = 0;
  for (const char* box : {"LBL_GrossIncomeAllowed", "LBL_DEDUS80CAllowed", "LBL_DEDUS80CCDAllowed", "LBL_DEDUS80CCGAllowed",
                          "LBL_DEDUS6AAllowed", "LBL_DED8CCDNPSAllowed", "LBL_DEDUS80EEAHomeAllowed",
                          "LBL_DEDUS80EEAEVAllowed"})
    total += s.value(QString::fromLatin1(box));
  put(s, QStringLiteral("LBL_Final_TotalIncomeAllowed"), total);
}

// The thresholds are tested from the highest down, so the first match is the right one. The rate
// applies to the whole tax, not just to the part above the threshold.
double surcharge_rate(double income)
{
  if (income > 50000000)
    return 0.37;
  if (income > 20000000)
    return 0.25;
  if (income > 10000000)
    return 0.15;
  if (income > 5000000)
    return 0.10;
  return 0;
}

// The ratio with at most two decimals and no trailing zeros.
QString ratio_text(double ratio)
{
  QString t = fixed_decimal_text(ratio, 2, Rounding::HalfEven);
  // The test for a point protects the zeros of whole numbers: "10.00" shrinks to "10." and "10"
  // and stops there, while "2.50" becomes "2.5".
  while (t.contains(u'.') && (t.endsWith(u'0') || t.endsWith(u'.')))
    t.chop(1);
  // A tiny negative ratio rounds to "-0.00" and is trimmed to "-0", which is shown as 0.
  return (t == u"-0" ? QStringLiteral("0") : t) + u'%';
}

// Every amount builds on the rounded one before it. For an income of 6000000 in the youngest band
// the tax is 1612500, the surcharge 161250, the cess 70950 and the net tax 1844700.
void final_tax(TaxWorksheet& s)
{
  const double income = s.value(QStringLiteral("LBL_Final_TotalIncomeAllowed"));
  // The rebate is kept negative, with its size in the tag of the result box.
  const double rebate = income < 500000 ? -s.tag(QStringLiteral("LBL_FinalTaxRebate")) : 0;
  put(s, QStringLiteral("LBL_FinalTaxRebate"), rebate);
  // The rebate cannot turn into a refund: a tax of 10000 with a rebate of -12500 gives 0, not
  // -2500.
  const double payable = std::max(0.0, SLAB_TAX(s) + rebate);
  put(s, QStringLiteral("LBL_FinalTaxPayable"), payable);
  const double surcharge = round_half_even(payable * surcharge_rate(income));
  put(s, QStringLiteral("LBL_FinalTaxSurcharge"), surcharge);
  const double cess = round_half_even((payable + surcharge) * 0.04);
  put(s, QStringLiteral("LBL_FinalEduCess"), cess);
  const double net = round_half_even(payable + surcharge + cess);
  put(s, QStringLiteral("LBL_FinalNetTaxPayable"), net);
  const double paid = normalise(s, QStringLiteral("TXT_FinalTaxPaid"));
  // Negative when more has been paid than is due.
  put(s, QStringLiteral("LBL_FinalBalanceTaxPayable"), net - paid);
  // A worksheet without salary or other income has no ratio to speak of: it shows 0 %.
  const double base = s.value(QStringLiteral("LBL_SalaryAllowed")) + s.value(QStringLiteral("LBL_OtherIncomeAllowed"));
  s.set_text(QStringLiteral("LBL_FinalTaxRatio"), ratio_text(base == 0 ? 0 : net / base * 100));
}

// The tax of one band: nothing up to its free limit, then the rate of each slab on the income
// above the slab's start plus the tax of the slabs below (rounded per slab).
struct Slab {
  double from;
  // The full tax on an income of exactly `from`, so it must be recalculated when a lower slab
  // changes: 5 % of 250000 plus 20 % of 500000 make the 112500 at 1000000.
  double base;
  double rate;
};
double band_tax(double income, std::initializer_list<Slab> slabs)
{
  double tax = 0;
  // Slabs must be listed in ascending order, as the last one that matches overwrites those before
  // it. In the youngest band 1200000 ends at 112500 + 60000 = 172500.
  for (const Slab& slab : slabs)
    if (income > slab.from)
      tax = slab.base + round_half_even((income - slab.from) * slab.rate);
  return round_half_even(tax);
}

} // namespace

// Numbers are read back from the text, so a later step sees a value as worksheet_number wrote it,
// with at most two decimals.
double TaxWorksheet::value(const QString& box) const { return Value(text(box)).toDouble(); }

// Gives a sheet with sample amounts and limits. Results stay empty until RECALCULATE_WORKSHEET
// runs.
TaxWorksheet TaxWorksheet::opening()
{
  TaxWorksheet s;
  for (const QString& box : worksheet_amount_boxes())
    s.set_text(box, QString());
  for (const QString& box : worksheet_result_boxes())
    s.set_text(box, QString());
  const QList<QPair<const char*, const char*>> amounts{
    {"TXT_Salary", "1600000"},          {"TXT_HRABasicDa", "300000"},     {"TXT_HRARendPaid", "300000"},
    {"TXT_HRAHraReceived", "160000"},   {"TXT_StandardDeduction", "50000"}, {"TXT_OIBankSaving", "50000"},
    {"TXT_EXHomeLoanInterest", "135836"}, {"TXT_DEDUS80C_0", "72080"},     {"TXT_DEDUS80C_4", "61336"},
    {"TXT_DEDUS80C_7", "100000"},       {"TXT_DEDUS80CCD", "50000"},      {"TXT_DEDUS6A_1", "22251"},
    {"TXT_DEDUS6A_8", "10000"},         {"TXT_DED8CCDNPS", "100000"},     {"TXT_DEDUS80EEAHome", "150000"},
    {"TXT_DEDUS80EEAEV", "160000"}};
  for (const auto& [box, text] : amounts)
    s.set_text(QString::fromLatin1(box), QString::fromLatin1(text));
  // Limits sit on input boxes for the standard deduction and the home loan, and on result boxes
  // elsewhere. The deduction rows 2 and 5 of chapter VI-A are given none.
  const QList<QPair<const char*, double>> caps{
    {"TXT_StandardDeduction", 50000},     {"TXT_EXHomeLoanInterest", 200000},   {"TXT_EXFirstTimeHomeBuyer", 50000},
    {"TXT_EXHomeImprovement", 30000},     {"LBL_DEDUS80CElegible", 150000},     {"LBL_DEDUS80CCDAllowed", 50000},
    {"LBL_DEDUS80CCGAllowed", 50000},     {"LBL_DEDUS6AEligible_0", 50000},     {"LBL_DEDUS6AEligible_1", 50000},
    {"LBL_DEDUS6AEligible_3", 125000},    {"LBL_DEDUS6AEligible_4", 100000},    {"LBL_DEDUS6AEligible_6", 60000},
    {"LBL_DEDUS6AEligible_7", 125000},    {"LBL_DEDUS6AEligible_8", 50000},     {"LBL_DEDUS80EEAHomeAllowed", 150000},
    {"LBL_DEDUS80EEAEVAllowed", 150000},  {"LBL_FinalTaxRebate", 12500}};
  for (const auto& [box, cap] : caps)
    s.set_tag(QString::fromLatin1(box), cap);
  // An age of 100 and an empty city are the starting choices, so the 40 % rent rate applies until
  // a city is set.
  s.set_text(QStringLiteral("LBL_AGE"), QStringLiteral("100"));
  s.set_text(QStringLiteral("CMB_CITY"), QString());
  return s;
}

QString indexed_box(const QString& group, int index) { return group + u'_' + QString::number(index); }

const QStringList& worksheet_amount_boxes()
{
  // Built once at the first call; later calls return the same list, so the reference stays valid
  // for the rest of the program.
  static const QStringList boxes = [] {
    QStringList b{QStringLiteral("TXT_Salary"), QStringLiteral("TXT_HRABasicDa"), QStringLiteral("TXT_HRARendPaid"),
                  QStringLiteral("TXT_HRAHraReceived"), QStringLiteral("TXT_StandardDeduction"),
                  QStringLiteral("TXT_ExemptedAllowance"), QStringLiteral("TXT_ProfessionalTax"),
                  QStringLiteral("TXT_OIBankSaving"), QStringLiteral("TXT_OINSC"), QStringLiteral("TXT_OIPostOfficeMIS"),
                  QStringLiteral("TXT_OIPostOfficeDeposit"), QStringLiteral("TXT_OI1"), QStringLiteral("TXT_OI2"),
                  QStringLiteral("TXT_EXHomeLoanInterest"), QStringLiteral("TXT_EXFirstTimeHomeBuyer"),
                  QStringLiteral("TXT_EXHomeImprovement")};
    b += group(QStringLiteral("TXT_DEDUS80C"), k80CRows);
    b << QStringLiteral("TXT_DEDUS80CCD") << QStringLiteral("TXT_DEDUS80CCG");
    b += group(QStringLiteral("TXT_DEDUS6A"), kChapterVIARows);
    b << QStringLiteral("TXT_DED8CCDNPS") << QStringLiteral("TXT_DEDUS80EEAHome") << QStringLiteral("TXT_DEDUS80EEAEV")
      << QStringLiteral("TXT_FinalTaxPaid");
    return b;
  }();
  return boxes;
}

const QStringList& worksheet_result_boxes()
{
  // opening() empties the boxes named here, so a new result box belongs in this list as well.
  static const QStringList boxes = [] {
    QStringList b{QStringLiteral("LBL_SalaryAllowed"), QStringLiteral("LBL_US10Allowed"),
                  QStringLiteral("LBL_HRAExemptionEligible"), QStringLiteral("LBL_HRABasicDaEligible"),
                  QStringLiteral("LBL_HRARendPaidEligible"), QStringLiteral("LBL_HRAHraReceivedEligible"),
                  QStringLiteral("LBL_StandardDeductionEligible"), QStringLiteral("LBL_ExemptedAllowanceEligible"),
                  QStringLiteral("LBL_ProfessionalTaxEligible"), QStringLiteral("LBL_SalaryIncomellowed"),
                  QStringLiteral("LBL_OtherIncomeEligible"), QStringLiteral("LBL_OtherIncomeAllowed"),
                  QStringLiteral("LBL_HomeLoanInterestAllowed"), QStringLiteral("LBL_EXHomeLoanInterestEligible"),
                  QStringLiteral("LBL_EXFirstTimeHomeBuyerEligible"), QStringLiteral("LBL_EXHomeImprovementEligible"),
                  QStringLiteral("LBL_GrossIncomeAllowed"), QStringLiteral("LBL_DEDUS80CElegible"),
                  QStringLiteral("LBL_DEDUS80CAllowed"), QStringLiteral("LBL_DEDUS80CCDAllowed"),
                  QStringLiteral("LBL_DEDUS80CCGAllowed"), QStringLiteral("LBL_DEDUS6AAllowed")};
    b += group(QStringLiteral("LBL_DEDUS6AEligible"), kChapterVIARows);
    b << QStringLiteral("LBL_DED8CCDNPSAllowed") << QStringLiteral("LBL_DEDUS80EEAHomeAllowed")
      << QStringLiteral("LBL_DEDUS80EEAEVAllowed") << QStringLiteral("LBL_Final_TotalIncomeAllowed")
      << QStringLiteral("LBL_FinalTaxRebate") << QStringLiteral("LBL_FinalTaxPayable")
      << QStringLiteral("LBL_FinalTaxSurcharge") << QStringLiteral("LBL_FinalEduCess")
      << QStringLiteral("LBL_FinalNetTaxPayable") << QStringLiteral("LBL_FinalBalanceTaxPayable")
      << QStringLiteral("LBL_FinalTaxRatio");
    return b;
  }();
  return boxes;
}

// A difference of calendar years, without month or day: a birth on 15 December 1960 and a year
// ending 31 March 2021 give 61.
int worksheet_age(const QDate& birth, const QDate& year_to) { return year_to.year() - birth.year(); }

void RECALCULATE_WORKSHEET(TaxWorksheet& s)
{
  // The salary is rounded into its result box, while the text of TXT_Salary stays as entered,
  // unlike the inputs that pass through normalise.
  put(s, QStringLiteral("LBL_SalaryAllowed"), round_half_even(s.value(QStringLiteral("TXT_Salary"))));
  house_rent(s);
  other_exemptions(s);
  // Must precede income_totals, which copies this box into the allowed column.
  put(s, QStringLiteral("LBL_OtherIncomeEligible"),
      sum_normalised(s, {QStringLiteral("TXT_OIBankSaving"), QStringLiteral("TXT_OINSC"), QStringLiteral("TXT_OIPostOfficeMIS"),
                         QStringLiteral("TXT_OIPostOfficeDeposit"), QStringLiteral("TXT_OI1"), QStringLiteral("TXT_OI2")}));
  home_loan(s);
  // Needs the results of all steps above. final_deductions in turn needs the gross income from
  // here and the deductions of the two steps between.
  income_totals(s);
  section_80c(s);
  chapter_via(s);
  final_deductions(s);
  final_tax(s);
}

double SLAB_TAX(const TaxWorksheet& s)
{
  // Needs the total income from final_deductions. The slabs work on whole numbers, so it is
  // rounded first.
  const double income = round_half_even(s.value(QStringLiteral("LBL_Final_TotalIncomeAllowed")));
  const double age = s.value(QStringLiteral("LBL_AGE"));
  // Above 10,00,000 every band pays 30 % on the excess, on top of the tax up to that amount.
  if (age < kSeniorAge)
    return band_tax(income, {{250000, 0, 0.05}, {500000, 12500, 0.20}, {1000000, 112500, 0.30}});
  if (age < kSuperSeniorAge)
    return band_tax(income, {{300000, 0, 0.05}, {500000, 10000, 0.20}, {1000000, 110000, 0.30}});
  // The oldest band has no 5 % slab: 711913 gives 20 % of 211913, rounded to 42383.
  return band_tax(income, {{500000, 0, 0.20}, {1000000, 100000, 0.30}});
}

QString worksheet_number(double value)
{
  // Also catches the negative zero that arises when an empty deduction changes sign, which could
  // otherwise show a minus sign.
  if (value == 0)
    return QStringLiteral("0");
  // Whole numbers go through an integer, because QString::number on a double would write 1600000
  // as 1.6e+06. Others get two decimals, so 2.5 becomes "2.50".
  if (value == static_cast<double>(static_cast<long long>(value)))
    return QString::number(static_cast<long long>(value));
  return fixed_decimal_text(value, 2, Rounding::HalfEven);
}
