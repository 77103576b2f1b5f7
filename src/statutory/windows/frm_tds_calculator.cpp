/*
 * Shows an income tax worksheet as three columns of amount and result boxes and recalculates it as
 * the amounts are left. The row tables name the boxes, and column() turns each name into a widget
 * filed in amounts_ or results_. The same names are the keys under which sheet_ holds the texts,
 * so they tie the screen to the calculation. Leaving an amount box runs amount_left(), which goes
 * on to copy the inputs into sheet_, calculate and write the texts back. Name, PAN, city and birth
 * date have checks of their own, which do not recalculate.
 */
#include "statutory/windows/frm_tds_calculator.h"

#include "common/app_context.h"
#include "common/messages.h"
#include "common/windows/entry_windows.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Gives the name of one box in a numbered series: group TXT_DEDUS80C with index 3 is
// TXT_DEDUS80C_3.
QString box(const char* group, int index) { return indexed_box(QString::fromLatin1(group), index); }

// Rows whose figures stand out: white on red, white on orange, black on yellow, black on green.
QString highlight_for(const QString& result)
{
  // The name tested is that of the result box. column() asks once for the box and again for the
  // caption beside it, so both get the same colours; an empty answer means the ordinary style
  // applies.
  if (result == u"LBL_GrossIncomeAllowed" || result == u"LBL_Final_TotalIncomeAllowed")
    return QStringLiteral("color: white; background: #c00000;");
  if (result == u"LBL_FinalNetTaxPayable")
    return QStringLiteral("color: white; background: #e07000;");
  if (result == u"LBL_FinalBalanceTaxPayable")
    return QStringLiteral("color: black; background: #ffff00;");
  if (result == u"LBL_FinalTaxRatio")
    return QStringLiteral("color: black; background: #00c000;");
  return {};
}

} // namespace

// sheet_ is set up in the initialiser list because person_strip(), reached through lay_out(),
// already reads the age text from it.
FRM_TDS_CALCULATOR::FRM_TDS_CALCULATOR(AppContext& ctx)
  : EntryWindow(ctx, {QStringLiteral("FRM_TDS_CALCULATOR"), QStringLiteral("TDS Calculator"), {}, {0, 0, 10935, 18135}}),
    sheet_(TaxWorksheet::opening())
{
  // This has to come first: it creates the person fields and fills amounts_, which the loop and
  // check_person_fields() below depend on.
  lay_out();
  for (auto it = amounts_.cbegin(); it != amounts_.cend(); ++it) {
    // The amount boxes start with the texts of the opening sheet. The result boxes stay blank
    // until the first recalculation.
    it.value()->setText(sheet_.text(it.key()));
    // The name is copied into the check, because the check outlives the loop and its iterator.
    const QString name = it.key();
    check_on_leave(it.value(), name + QStringLiteral("_LostFocus"), [this, name] { return amount_left(name); });
  }
  check_person_fields();
  guarded(QStringLiteral("Form_Load"), [this] {
    LBL_FY->setText(ctx_.LBL_FY_VAL);
    // Index -1 leaves the box with no city chosen, instead of standing on Metro from the start.
    CMB_CITY->setCurrentIndex(-1);
  });
}

// The order of the rows is the order on the screen. An empty name makes no box in that cell, so a
// row with three empty names is a plain heading. A name given here is also the key used with
// sheet_, so renaming a box means renaming it in the calculation too.
QList<FRM_TDS_CALCULATOR::Row> FRM_TDS_CALCULATOR::income_rows()
{
  return {
    {"Gross Annual Income/Salary (With all Allowances)", QStringLiteral("TXT_Salary"), {}, QStringLiteral("LBL_SalaryAllowed")},
    {"Less: Allowances exempt u/s 10 (for Service Period)", {}, {}, QStringLiteral("LBL_US10Allowed")},
    {"(i) H.R.A Expemption", {}, QStringLiteral("LBL_HRAExemptionEligible"), {}},
    {"Basic Salary (Basic+DA)", QStringLiteral("TXT_HRABasicDa"), QStringLiteral("LBL_HRABasicDaEligible"), {}},
    {"Rent Paid", QStringLiteral("TXT_HRARendPaid"), QStringLiteral("LBL_HRARendPaidEligible"), {}},
    {"H.R.A Reveived", QStringLiteral("TXT_HRAHraReceived"), QStringLiteral("LBL_HRAHraReceivedEligible"), {}},
    {"(ii) Standard Deduction for Salaried & Pensioner", QStringLiteral("TXT_StandardDeduction"),
     QStringLiteral("LBL_StandardDeductionEligible"), {}},
    {"(iii) Any Other Exempted Receipts / Allowances", QStringLiteral("TXT_ExemptedAllowance"),
     QStringLiteral("LBL_ExemptedAllowanceEligible"), {}},
    {"(iv) Professional Tax", QStringLiteral("TXT_ProfessionalTax"), QStringLiteral("LBL_ProfessionalTaxEligible"), {}},
    {"Income Under the Head Salary", {}, {}, QStringLiteral("LBL_SalaryIncomellowed")},
    {"Add: Any Other Income from Other sources", {}, QStringLiteral("LBL_OtherIncomeEligible"),
     QStringLiteral("LBL_OtherIncomeAllowed")},
    {"1. Interest Received from following Investments", {}, {}, {}},
    {"Bank (Saving / FD / Rec)", QStringLiteral("TXT_OIBankSaving"), {}, {}},
    {"N.S.C (Accrued/Recd)", QStringLiteral("TXT_OINSC"), {}, {}},
    {"Post Office M.I.S (6 Yrs)", QStringLiteral("TXT_OIPostOfficeMIS"), {}, {}},
    {"Post Office Recuring Deposit (5 Yrs)", QStringLiteral("TXT_OIPostOfficeDeposit"), {}, {}},
    {"2. Any Other Income", QStringLiteral("TXT_OI1"), {}, {}},
    {"3. Any Other Income", QStringLiteral("TXT_OI2"), {}, {}},
    {"Less: Exemption on Home Loan interest (sec 24)", {}, {}, QStringLiteral("LBL_HomeLoanInterestAllowed")},
    {"Loss from house property (Section 24)", QStringLiteral("TXT_EXHomeLoanInterest"),
     QStringLiteral("LBL_EXHomeLoanInterestEligible"), {}},
    {"Additional tax exemption for First Time Home Buyers (Budget 2016)", QStringLiteral("TXT_EXFirstTimeHomeBuyer"),
     QStringLiteral("LBL_EXFirstTimeHomeBuyerEligible"), {}},
    {"Interest paid on Home Improvement Loan", QStringLiteral("TXT_EXHomeImprovement"),
     QStringLiteral("LBL_EXHomeImprovementEligible"), {}},
    {"Gross Income", {}, {}, QStringLiteral("LBL_GrossIncomeAllowed")},
  };
}

// Starts with the row for section 80C as a whole, adds its sixteen entries, then three single
// rows, and ends with the nine entries of chapter VI A. The place of a caption in its array gives
// the index in its box name, so inserting one in the middle would shift the boxes of those after
// it.
QList<FRM_TDS_CALCULATOR::Row> FRM_TDS_CALCULATOR::deduction_rows()
{
  QList<Row> rows{{"Less: Deduction Under Section 80C", {}, QStringLiteral("LBL_DEDUS80CElegible"),
                        QStringLiteral("LBL_DEDUS80CAllowed")}};
  // A Row keeps only the pointer to its caption. That works because string literals live as long
  // as the program, unlike this local array.
  const char* const section_80c[] = {
    "A. EPF & VPF Contribution", "B. Public Provident Fund (PPF)", "C. Senior Citizen\u2019s Saving Scheme (SCSS)",
    "D. N.S.C (Investment + accrued Interest before Maturity Year)", "E. Tax Saving Fixed Deposit (5 Years and above)",
    "F. Tax Savings Bonds", "G. E.L.S.S (Tax Saving Mutual Fund)", "H. Life Insurance Premiums",
    "I. New Pension Scheme (NPS) (u/s 80CCC)", "J. Pension Plan from Insurance Companies/Mutual Funds (u/s 80CCC)",
    "K. 80 CCD Central Govt. Employees Pension Plan (u/s 80CCD)", "L. Housing. Loan (Principal Repayment)",
    "N.S.C (Accrued/Recd)", "M. Sukanya Samriddhi Account ", "N. Stamp Duty & Registration Charges",
    "O. Tuition fees for 2 children"};
  // The bound must match the array. The letters are no guide to the index: "L." has index 11, an
  // unlettered row takes 12, and so "M." has index 13, which is TXT_DEDUS80C_13.
  for (int i = 0; i < 16; ++i)
    rows << Row{section_80c[i], box("TXT_DEDUS80C", i), {}, {}};
  rows << Row{"Less: Additional Deduction U/S 80CCD NPS (Max Rs 50,000/-)", QStringLiteral("TXT_DEDUS80CCD"), {},
                   QStringLiteral("LBL_DEDUS80CCDAllowed")}
            << Row{"Less: Deduction under RGESS Sec 80CCG (Max Rs. 50,000/-)", QStringLiteral("TXT_DEDUS80CCG"), {},
                   QStringLiteral("LBL_DEDUS80CCGAllowed")}
            << Row{"Less: Deduction under chapter VI A", {}, {}, QStringLiteral("LBL_DEDUS6AAllowed")};
  const char* const chapter_via[] = {
    "A. 80 D Medical Insurance premiums (for Self )", "B. 80 D Medical Insurance premiums (for Parents)",
    "C. 80 E Int Paid on Education Loan", "D. 80 DD Medical Treatment of handicapped Dependent",
    "E. 80DDB Expenditure on Selected Medical Treatment for self/ dependent",
    "F. 80G, 80GGA, 80GGC Donation to approved funds", "G. 80GG For Rent in case of NO HRA Component (Budget 2016)",
    "H. 80U For Physically Disable Assesse",
    "I. 80TTA (Rs 50,000 for Senior Citizens & Rs 10,000 for others) (Budget 2018)"};
  // These entries each have an eligible box as well as an amount. The 80C entries above have an
  // amount only, as their eligible and allowed figures stand once in the first row.
  for (int i = 0; i < 9; ++i)
    rows << Row{chapter_via[i], box("TXT_DEDUS6A", i), box("LBL_DEDUS6AEligible", i), {}};
  return rows;
}

// The eligible name is empty in each of these rows, and has to be: the column is built without
// eligible boxes, so one would land in the same cell as the allowed box.
QList<FRM_TDS_CALCULATOR::Row> FRM_TDS_CALCULATOR::final_tax_rows()
{
  return {
    {"Less: Deduction under Sec 80CCD(2) NPS (Employer Contribution)", QStringLiteral("TXT_DED8CCDNPS"), {},
     QStringLiteral("LBL_DED8CCDNPSAllowed")},
    {"Less: Deduction U/S 80EEA (Home Loan Interest for Affordable Home) (Budget 2019)",
     QStringLiteral("TXT_DEDUS80EEAHome"), {}, QStringLiteral("LBL_DEDUS80EEAHomeAllowed")},
    {"Less: Deduction U/S 80EEA (EV Auto Loan Interest) (Budget 2019)", QStringLiteral("TXT_DEDUS80EEAEV"), {},
     QStringLiteral("LBL_DEDUS80EEAEVAllowed")},
    {"Total Income", {}, {}, QStringLiteral("LBL_Final_TotalIncomeAllowed")},
    {"Tax Rebate of Rs. 12,500 (For Income of less than 5 lakhs) (Budget 2019)", {}, {}, QStringLiteral("LBL_FinalTaxRebate")},
    {"Total Tax Payable", {}, {}, QStringLiteral("LBL_FinalTaxPayable")},
    {"Tax Surcharge @ 10%/15%/25%/37% (Income more than 50 Lakhs/1 cr/2 cr/5 cr respectively) (Budget 2019)", {}, {},
     QStringLiteral("LBL_FinalTaxSurcharge")},
    {"Add: Edn Cess + Health Cess @ 4%", {}, {}, QStringLiteral("LBL_FinalEduCess")},
    {"Net Tax Payable", {}, {}, QStringLiteral("LBL_FinalNetTaxPayable")},
    {"Advance Tax Paid", QStringLiteral("TXT_FinalTaxPaid"), {}, {}},
    {"Tax Remianing to be Paid", {}, {}, QStringLiteral("LBL_FinalBalanceTaxPayable")},
    {"Tax to Total Income Ratio", {}, {}, QStringLiteral("LBL_FinalTaxRatio")},
  };

}

// The person strip above the three columns of the worksheet, scrolled together.
void FRM_TDS_CALCULATOR::lay_out()
{
  // Made without a parent, because setWidget() below hands it to the scroll area, which then owns
  // it.
  auto* content = new QWidget;
  auto* columns = new QHBoxLayout;
  const QStringList deduction_headings{QStringLiteral("Deduction Head"), QStringLiteral("Amount"),
                                       QStringLiteral("Elegible"), QStringLiteral("Allowed")};
  // The columns differ in length; aligned at the top, a shorter one keeps its rows close together
  // instead of spreading them over the full height.
  columns->addWidget(column(QStringLiteral("FRAM_INCOME"),
                            {QStringLiteral("Income Head"), QStringLiteral("Amount"), QStringLiteral("Elegible"),
                             QStringLiteral("Allowed")},
                            income_rows(), true),
                     0, Qt::AlignTop);
  columns->addWidget(column(QStringLiteral("FRAM_DEDUCTION"), deduction_headings, deduction_rows(), true), 0, Qt::AlignTop);
  columns->addWidget(column(QStringLiteral("FRAM_Final"),
                            {QStringLiteral("Deduction Head"), QStringLiteral("Amount"), QStringLiteral("Allowed")},
                            final_tax_rows(), false),
                     0, Qt::AlignTop);
  auto* content_layout = new QVBoxLayout(content);
  content_layout->addWidget(person_strip());
  content_layout->addLayout(columns);
  content_layout->addStretch();
  auto* scroll = new QScrollArea(this);
  scroll->setWidget(content);
  // The content follows the size of the window, and scroll bars come in once the window is smaller
  // than the content needs.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);

}

void FRM_TDS_CALCULATOR::check_person_fields()
{
  // A name of blanks alone counts as empty. The trimming is for the test only and leaves the text
  // in the box unchanged.
  check_on_leave(TXT_NAME, QStringLiteral("TXT_NAME_Validate"), [this] {
    if (!TXT_NAME->text().trimmed().isEmpty())
      return true;
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Employee Name Cannot be Blank"));
    return false;
  });
  check_on_leave(TXT_PAN, QStringLiteral("TXT_PAN_Validate"), [this] {
    if (!TXT_PAN->text().trimmed().isEmpty())
      return true;
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("PAN Number Cannot be Blank"));
    return false;
  });
  // A newly chosen city is only checked here; it enters the figures when an amount box is next
  // left and accepted.
  check_on_leave(CMB_CITY, QStringLiteral("CMB_CITY_Validate"), [this] {
    QString city = CMB_CITY->currentText();
    if (CHECK_COMBO_TEXT(CMB_CITY, city, false, {}))
      return true;
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Invalid City"));
    return false;
  });
  check_on_leave(DTP_DOB, QStringLiteral("DTP_DOB_LostFocus"), [this] { return birth_date_left(); });
}

QWidget* FRM_TDS_CALCULATOR::person_strip()
{
  auto* frame = new QGroupBox(this);
  frame->setObjectName(QStringLiteral("FRAM_EMPLOYEE"));
  LBL_FY = new QLabel(frame);
  LBL_FY->setObjectName(QStringLiteral("LBL_FY"));
  LBL_FY->setFrameShape(QFrame::Panel);
  TXT_NAME = text_field(QStringLiteral("TXT_NAME"), 40, Field::AnyText);
  TXT_PAN = text_field(QStringLiteral("TXT_PAN"), 10, Field::AnyText);
  TXT_PAN->setAlignment(Qt::AlignCenter);
  CMB_CITY = list_field(QStringLiteral("CMB_CITY"), {QStringLiteral("Metro"), QStringLiteral("Non-Metro")}, Field::DataList);
  // With YEAR_TO in 2025 the picker opens on 1 January 1995, and without a valid YEAR_TO on 1
  // January 1990.
  DTP_DOB = date_field(QStringLiteral("DTP_DOB"));
  // The picker opens on a birth date of a working age rather than today, which no one can have.
  DTP_DOB->setDate(QDate(ctx_.YEAR_TO.isValid() ? ctx_.YEAR_TO.year() - 30 : 1990, 1, 1));
  // Shows the age of the opening sheet until the birth date field is left; setting the picker's
  // date above does not work out an age.
  LBL_AGE = new QLabel(sheet_.text(QStringLiteral("LBL_AGE")), frame);
  LBL_AGE->setObjectName(QStringLiteral("LBL_AGE"));
  LBL_AGE->setFrameShape(QFrame::Panel);
  LBL_AGE->setMinimumWidth(40);
  auto* strip = new QHBoxLayout(frame);
  const QList<QPair<const char*, QWidget*>> fields{{"Financial Year", LBL_FY}, {"Employee Name", TXT_NAME},
                                                   {"PAN Number", TXT_PAN},    {"City of Residence", CMB_CITY},
                                                   {"Date of Birth", DTP_DOB}, {"Age", LBL_AGE}};
  for (const auto& [caption, field] : fields) {
    add_captioned(strip, QString::fromLatin1(caption), field);
  }
  strip->addStretch();
  return frame;
}

// Builds one group box with the headings in grid row 0 and one grid row for each Row below. Box
// names must be unique across the three columns, because a second insert under the same name would
// replace the first widget in the hash, and the first would no longer be updated.
QWidget* FRM_TDS_CALCULATOR::column(const QString& name, const QStringList& headings, const QList<Row>& rows,
                                    bool with_eligible)
{
  auto* frame = new QGroupBox(this);
  frame->setObjectName(name);
  auto* grid = new QGridLayout(frame);
  grid->setVerticalSpacing(1);
  for (int c = 0; c < headings.size(); ++c) {
    auto* heading = new QLabel(headings[c], frame);
    heading->setFrameShape(QFrame::Panel);
    heading->setAlignment(Qt::AlignCenter);
    grid->addWidget(heading, 0, c);
  }
  // Makes a result label and files it in results_, so that a recalculation can find it. A
  // highlight replaces the style passed in and is not added to it.
  const auto result = [&](const QString& box, const QString& style) {
    auto* l = new QLabel(frame);
    l->setObjectName(box);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for a minus sign and eight digits is reserved, since the label starts blank and the
    // column would otherwise widen as figures come in.
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("-00000000")));
    const QString highlight = highlight_for(box);
    l->setStyleSheet(highlight.isEmpty() ? style : highlight);
    results_.insert(box, l);
    return l;
  };
  int at = 1;
  for (const Row& row : rows) {
    // Captions are decoded as UTF-8 because one of them holds a typographic apostrophe.
    auto* caption = new QLabel(QString::fromUtf8(row.caption), frame);
    caption->setWordWrap(true);
    // Long captions wrap at the width of 44 letters "n", so they do not push the boxes far to the
    // right.
    caption->setMaximumWidth(caption->fontMetrics().horizontalAdvance(QString(44, u'n')));
    if (!highlight_for(row.allowed).isEmpty())
      caption->setStyleSheet(highlight_for(row.allowed));
    grid->addWidget(caption, at, 0);
    if (!row.amount.isEmpty()) {
      QLineEdit* edit = text_field(row.amount, 10, Field::Number);
      edit->setAlignment(Qt::AlignRight);
      amounts_.insert(row.amount, edit);
      grid->addWidget(edit, at, 1);
    }
    if (!row.eligible.isEmpty())
      grid->addWidget(result(row.eligible, QStringLiteral("color: #000080;")), at, 2);
    // Allowed is the fourth heading when there is an eligible column and the third when there is
    // none, hence grid column 3 or 2.
    if (!row.allowed.isEmpty())
      grid->addWidget(result(row.allowed, QStringLiteral("color: #800000;")), at, with_eligible ? 3 : 2);
    ++at;
  }
  return frame;
}

bool FRM_TDS_CALCULATOR::amount_left(const QString& box)
{
  // The name must be a key of amounts_: value() gives a null pointer for an unknown one, and it is
  // used here without a test.
  const double value = Value(amounts_.value(box)->text()).toDouble();
  // Zero is refused only for the box being left. A refusal returns before the recalculation, so
  // sheet_ and the results keep their earlier figures.
  if (box == u"TXT_Salary" && value == 0) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Gross Salary Cannot be Zero"));
    return false;
  }
  if (box == u"TXT_HRABasicDa" && value == 0) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Basic Salary+DA Cannot be Zero"));
    return false;
  }
  RECALCULATE_WORKSHEET();
  return true;
}

bool FRM_TDS_CALCULATOR::birth_date_left()
{
  // The whole year of YEAR_TO is refused: with YEAR_TO in 2025, a birth in 2025 fails and one in
  // December 2024 passes.
  if (DTP_DOB->date().year() >= ctx_.YEAR_TO.year()) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Invalid Date of Birth"));
    return false;
  }
  // Only the label changes here. The sheet picks the age up from the label's text at the next
  // recalculation.
  LBL_AGE->setText(QString::number(worksheet_age(DTP_DOB->date(), ctx_.YEAR_TO)));
  return true;
}

void FRM_TDS_CALCULATOR::RECALCULATE_WORKSHEET()
{
  // Amounts from the whole screen are copied, not just the one that was left, so the calculation
  // works on what the user sees. The call further down needs its leading "::", because the plain
  // name would find this method and not the free function.
  for (auto it = amounts_.cbegin(); it != amounts_.cend(); ++it)
    sheet_.set_text(it.key(), it.value()->text());
  // City and age are in neither hash, so they are copied separately, under the names of their
  // widgets.
  sheet_.set_text(QStringLiteral("CMB_CITY"), CMB_CITY->currentText());
  sheet_.set_text(QStringLiteral("LBL_AGE"), LBL_AGE->text());
  ::RECALCULATE_WORKSHEET(sheet_);
  // The amounts are written back as well, so a text that the sheet holds differently after the
  // calculation shows in its box.
  for (auto it = amounts_.cbegin(); it != amounts_.cend(); ++it)
    it.value()->setText(sheet_.text(it.key()));
  for (auto it = results_.cbegin(); it != results_.cend(); ++it)
    it.value()->setText(sheet_.text(it.key()));
}
