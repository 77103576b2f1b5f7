/*
 * Checks the rules behind employee entry as plain function calls, with no window involved: what a
 * field does with its text when it is left, how service dates move one another, which companion
 * windows are offered next, and how a salary revision is totalled, dated and locked. The larger
 * tests are tables whose rows hold an input and the expected verdict; a loop at the end runs the
 * rows and prints the label or text of one that fails. The checks are non-fatal, so one broken
 * rule does not hide the rows after it. The tests share constant lists and no changing state.
 * Dates that depend on the current day are worked out from a day passed in, so the results do not
 * vary with the clock.
 */
#include "employees/employee_fields.h"
#include "employees/employee_save.h"
#include "employees/revision_entry.h"
#include "employees/open_end.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

ComboState combo(const QStringList& items, const QString& text)
{
  // The third member is the same for each row, so differences between verdicts come from the
  // field, its entries and the typed text.
  return {items, text, -1};
}

// The order matters: ACCOUNTS is expected for an empty department because it stands first.
const QStringList kDepartments = {QStringLiteral("ACCOUNTS"), QStringLiteral("ADMIN"), QStringLiteral("STORES")};
const QStringList kModes = {QStringLiteral("Cheque"), QStringLiteral("Cash"), QStringLiteral("Bank")};
// INR is deliberately not the first entry. An unknown currency must become the company's currency,
// and a fallback to the first entry would give EURO and fail.
const QStringList kCurrencies = {QStringLiteral("EURO"), QStringLiteral("INR"), QStringLiteral("US$")};

// The same situation gets a different answer from field to field, so the rules cannot be merged
// into one default. Left empty, a department with entries takes the first one and is accepted, a
// city takes the first one but is refused, an initial is refused and left empty, and an account is
// accepted empty. Unknown texts differ as well: a department leads to a question, a shift to a
// message. Matching ignores case and completes a beginning, so "st" becomes STORES.
TEST(EmployeeListFields, EachFieldTreatsTextsOutsideItsListByItsRule)
{
  struct Case {
    const char* label;
    ListField field;
    QStringList items;
    QString typed;
    // Separate from the message: an empty department is accepted with ACCOUNTS and still reports
    // that the selection was blank.
    bool accepted;
    // What the field holds afterwards, which may differ from what was typed: "sales" comes back as
    // SALES even though it is not yet in the list.
    QString text;
    QString message;
    // Filled where the text could become a new entry. In these rows a question comes without a
    // message, with the text not accepted and the field not left; the reply is then judged by
    // answer_add_question.
    QString question;
    // Not simply the opposite of accepted: an unknown login is refused, yet the field may be left.
    bool stays;
  } cases[] = {
    {"a typed beginning is completed",
     ListField::Department,
     kDepartments,
     QStringLiteral("st"),
     true,
     QStringLiteral("STORES"),
     {},
     {},
     false},
    {"entries compare in any case",
     ListField::Religion,
     {QStringLiteral("HINDU")},
     QStringLiteral("hindu"),
     true,
     QStringLiteral("HINDU"),
     {},
     {},
     false},
    {"a new department is asked for in capitals, naming the list and the text",
     ListField::Department,
     kDepartments,
     QStringLiteral("sales"),
     false,
     QStringLiteral("SALES"),
     {},
     QStringLiteral("Department \"SALES\" is not in the list.\rAdd New ?"),
     true},
    {"a new time sheet is asked for by name too",
     ListField::TimeSheet,
     {QStringLiteral("TS1")},
     QStringLiteral("ts2"),
     false,
     QStringLiteral("TS2"),
     {},
     QStringLiteral("Time Sheet \"TS2\" is not in the list.\rAdd New ?"),
     true},
    {"an empty department takes the first entry and may leave",
     ListField::Department,
     kDepartments,
     {},
     true,
     QStringLiteral("ACCOUNTS"),
     QStringLiteral("Selection Can not be Blank"),
     {},
     false},
    {"an empty department without entries passes blank, as the save keeps it",
     ListField::Department,
     {},
     {},
     true,
     {},
     {},
     {},
     false},
    {"an empty time sheet without entries passes blank too", ListField::TimeSheet, {}, {}, true, {}, {}, {}, false},
    {"empty initial",
     ListField::Initial,
     {QStringLiteral("Mr")},
     {},
     false,
     {},
     QStringLiteral("Initial can not be blank"),
     {},
     true},
    {"unknown initial",
     ListField::Initial,
     {QStringLiteral("Mr")},
     QStringLiteral("Dr"),
     false,
     QStringLiteral("Dr"),
     QStringLiteral("Invalid Initial"),
     {},
     true},
    {"unknown payment mode takes Cheque",
     ListField::PaymentMode,
     kModes,
     QStringLiteral("Card"),
     false,
     QStringLiteral("Cheque"),
     QStringLiteral("Invalid Selection"),
     {},
     true},
    {"empty payment mode takes Cheque",
     ListField::PaymentMode,
     kModes,
     {},
     false,
     QStringLiteral("Cheque"),
     QStringLiteral("Invalid Selection"),
     {},
     true},
    {"unknown currency takes the company's",
     ListField::Currency,
     kCurrencies,
     QStringLiteral("YEN"),
     false,
     QStringLiteral("INR"),
     QStringLiteral("Invalid Selection"),
     {},
     true},
    {"empty overtime basis takes N/A",
     ListField::OvertimeBasis,
     {QStringLiteral("N/A"), QStringLiteral("ACTUAL")},
     {},
     false,
     QStringLiteral("N/A"),
     QStringLiteral("Over Time type Cannot be Blank"),
     {},
     true},
    {"an empty bank name is asked for",
     ListField::BankName,
     {QStringLiteral("SBI")},
     {},
     false,
     {},
     {},
     QStringLiteral("New Bank. Add ?"),
     true},
    {"empty city takes the first entry",
     ListField::City,
     {QStringLiteral("PUNE")},
     {},
     false,
     QStringLiteral("PUNE"),
     QStringLiteral("City Cannot be Blank"),
     {},
     true},
    {"new state",
     ListField::State,
     {QStringLiteral("GOA")},
     QStringLiteral("kerala"),
     false,
     QStringLiteral("KERALA"),
     {},
     QStringLiteral("New State. Add ?"),
     true},
    {"an empty account is allowed", ListField::Account, {QStringLiteral("Cash")}, {}, true, {}, {}, {}, false},
    {"unknown login may leave",
     ListField::LoginId,
     {QStringLiteral("CLERK")},
     QStringLiteral("BOSS"),
     false,
     QStringLiteral("BOSS"),
     QStringLiteral("Invalid Login ID"),
     {},
     false},
    {"unknown shift",
     ListField::Shift,
     {QStringLiteral("1ST")},
     QStringLiteral("4TH"),
     false,
     QStringLiteral("4TH"),
     QStringLiteral("Invalid Shift"),
     {},
     true},
    {"empty leaving reason",
     ListField::LeavingReason,
     {QStringLiteral(".")},
     {},
     false,
     {},
     QStringLiteral("Invalid Reason"),
     {},
     true},
    {"week-off count",
     ListField::WeekOffCount,
     {QStringLiteral("1"), QStringLiteral("2")},
     QStringLiteral("3"),
     false,
     QStringLiteral("3"),
     QStringLiteral("Please specity the number of days the empoyee is eligible for Week Day Off"),
     {},
     true},
    {"new qualification of the qualification window",
     ListField::QualificationEntry,
     {QStringLiteral("B.COM")},
     QStringLiteral("m.com"),
     false,
     QStringLiteral("M.COM"),
     {},
     QStringLiteral("New Qualification. Add ?"),
     true},
    {"empty institution stays",
     ListField::Institution,
     {QStringLiteral("IIT")},
     {},
     false,
     {},
     QStringLiteral("Selection Can not be Blank"),
     {},
     true},
    {"relationship outside the list",
     ListField::Relationship,
     {QStringLiteral("Son")},
     QStringLiteral("Cousin"),
     false,
     QStringLiteral("Cousin"),
     QStringLiteral("Invalid Selection"),
     {},
     true},
  };
  for (const Case& k : cases) {
    // INR is handed over as the company's currency for every row, although it is the currency
    // field whose expected text depends on it.
    const FieldVerdict v = check_list_field(k.field, combo(k.items, k.typed), QStringLiteral("INR"));
    EXPECT_EQ(v.accepted, k.accepted) << k.label;
    EXPECT_EQ(v.text, k.text) << k.label;
    // Qt treats a null and an empty QString as equal, so {} in a row matches either.
    EXPECT_EQ(v.message, k.message) << k.label;
    EXPECT_EQ(v.question, k.question) << k.label;
    EXPECT_EQ(v.stays, k.stays) << k.label;
  }
}

// Covers the step after a question: Yes accepts the text, cut to what the field can store, and No
// turns the question into a plain refusal that keeps the user in the field.
TEST(EmployeeListFields, AnsweringTheAddQuestion)
{
  const FieldVerdict yes = answer_add_question(ListField::TimeSheet, QStringLiteral("NIGHT SHIFT PACKING LINE 2"), true);
  EXPECT_TRUE(yes.accepted);
  // The cut is by length alone: NIGHT SHIFT PACKING is 19 characters, so the twentieth is the
  // space after it, and that space is kept.
  EXPECT_EQ(yes.text, QStringLiteral("NIGHT SHIFT PACKING ")); // a time sheet keeps 20 characters
  EXPECT_EQ(answer_add_question(ListField::Department, QStringLiteral("SALES"), true).text, QStringLiteral("SALES"));
  const FieldVerdict no = answer_add_question(ListField::City, QStringLiteral("OOTY"), false);
  EXPECT_FALSE(no.accepted);
  EXPECT_TRUE(no.stays);
  EXPECT_EQ(no.message, QStringLiteral("Invalid Selection"));
  EXPECT_EQ(lookup_type(ListField::City), QStringLiteral("H"));
  // Two mappings in a row, number to field and field to letter, so a shift in the numbering shows
  // up here as a wrong letter.
  EXPECT_EQ(lookup_type(status_list_field(3)), QStringLiteral("D"));
  EXPECT_EQ(lookup_type(status_list_field(8)), QString()); // time sheets live in the employee rows
}

// First names are trimmed and capitalised, also after an apostrophe: " anil o'brien " becomes Anil
// O'Brien. A name of blanks is refused and handed back unchanged, whereas a blank nationality is
// refused but replaced by the company's country. For week days the number ticked must equal the
// count, so both too few and too many are refused, and the message follows the count in using
// "day" or "days".
TEST(EmployeeTextFields, NamesNationalityWeekOffOvertimeAndPfNumber)
{
  struct Case {
    const char* label;
    // Holds the finished result instead of the input, because the functions take different
    // arguments. The calls therefore run while the table is being built, before the loop starts.
    FieldVerdict verdict;
    bool accepted;
    QString text;
    QString message;
  } cases[] = {
    {"first name blank", check_first_name(QStringLiteral("  ")), false, QStringLiteral("  "),
     QStringLiteral("Name can not be blank")},
    {"first name in proper case", check_first_name(QStringLiteral(" anil o'brien ")), true,
     QStringLiteral("Anil O'Brien"), {}},
    {"last name blank", check_last_name({}), false, {}, QStringLiteral("Last Name can not be blank")},
    {"nationality blank takes the company's country", check_nationality(QStringLiteral(" "), QStringLiteral("INDIA")),
     false, QStringLiteral("INDIA"), QStringLiteral("Nationality can not be blank")},
    {"one weekday ticked of two", check_week_off_days(QStringLiteral("2"), 1), false, QStringLiteral("2"),
     QStringLiteral("Please select 2 week days")},
    {"two ticked of one", check_week_off_days(QStringLiteral("1"), 2), false, QStringLiteral("1"),
     QStringLiteral("Please select 1 week day")},
    {"as many as the count", check_week_off_days(QStringLiteral("2"), 2), true, QStringLiteral("2"), {}},
    {"actual overtime without rate", check_overtime_rate(QStringLiteral("ACTUAL"), 0), false, QStringLiteral("0"),
     QStringLiteral("Please specify Over Time Rate in Multiples of Basic salary")},
    {"fixed overtime without rate", check_overtime_rate(QStringLiteral("FIXED RATE"), 0), false, QStringLiteral("0"),
     QStringLiteral("Please specify Fixed Value at which Over Time is to be calculated")},
    {"stored per-day basis", check_overtime_rate(QStringLiteral("PERDAY"), 0), false, QStringLiteral("0"),
     QStringLiteral("Please specify Per Day Rate at which Over Time is to be calculated")},
    {"no overtime", check_overtime_rate(QStringLiteral("N/A"), 0), true, QStringLiteral("0"), {}},
    {"pf number blank may leave", check_pf_number_given({}, QStringLiteral("P.F  Number    PF %")), true, {},
     QStringLiteral("P.F  Numbe cannot be Blank")},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(k.verdict.accepted, k.accepted) << k.label;
    EXPECT_EQ(k.verdict.text, k.text) << k.label;
    EXPECT_EQ(k.verdict.message, k.message) << k.label;
  }
}

// Blank text counts as 0 and spaces around a number are dropped, but the rest must be one complete
// number. A leading minus and a leading point are accepted; a plus sign, an inner space, a second
// point, trailing characters, or a sign or point standing alone are refused.
TEST(EmployeeNumberFields, OnlyPlainNumbersAreStored)
{
  struct Case {
    const char* text;
    // Empty means the text is not a number, which has to stay distinct from 0, the value of a
    // blank field.
    std::optional<double> value;
  } cases[] = {
    {"", 0.0},        {"  ", 0.0},         {" 12 ", 12.0},      {"1.5", 1.5},          {"-3", -3.0},
    {".5", 0.5},      {"400001", 400001.0}, {"1-1", std::nullopt}, {"5--", std::nullopt}, {"1.2.3", std::nullopt},
    {"12a", std::nullopt}, {"-", std::nullopt}, {".", std::nullopt},  {"1 2", std::nullopt}, {"+91", std::nullopt},
  };
  // Exact comparison works here because values such as 1.5, 0.5 and 400001 have an exact binary
  // form.
  for (const Case& k : cases)
    EXPECT_EQ(entry_number(QString::fromLatin1(k.text)), k.value) << k.text;
  EXPECT_EQ(number_problem(QStringLiteral("Pin"), QStringLiteral("5--")), QStringLiteral("Pin must be a number: 5--"));
  // An empty text is the sign that there is no problem, so callers can test the result with
  // isEmpty().
  EXPECT_TRUE(number_problem(QStringLiteral("Pin"), QStringLiteral("560001")).isEmpty());
}

// A date that breaks the order is handled in one of two ways. Probation falls back to the joining
// day and confirmation to the probation day, while a joining day before the group's, or a leaving
// day before joining, stays as entered; all four hold the user in the field. The age rule compares
// calendar years: born 31 December 2005 and joining 1 January 2019 passes, as 2019 - 2005 = 14,
// but birth one day later gives 13 and is refused.
TEST(EmployeeDateFields, ServiceDatesKeepTheirOrder)
{
  // Fixes the limit for birth dates: fourteen years back is 15 March 2010, the day that later
  // birth dates are set to.
  const QDate today(2024, 3, 15);
  // A consistent starting set: joined 1 January 2020, probation six months later, confirmation six
  // months after that, no end date and no contract. Each row disturbs just the dates it is about.
  const ServiceDates base{QDate(1990, 5, 10), QDate(2020, 1, 1), QDate(2020, 1, 1), QDate(2020, 7, 1),
                          QDate(2021, 1, 1), kOpenEndDate, false};
  struct Case {
    const char* label;
    DateField field;
    // Plays the user's entry by writing into the dates before the check; it may set several at
    // once, such as birth and both joining days.
    std::function<void(ServiceDates&)> change;
    QString message;
    bool stays;
    // Looks at the dates after the check, since a correction may land on another date than the one
    // left. Joining on 1 February 2022 moves probation to 1 August 2022 and confirmation to 1
    // February 2023; a contract joined on 1 March 2020 ends on 28 February 2022, two years less a
    // day.
    std::function<bool(const ServiceDates&)> expect;
  } cases[] = {
    {"birth less than 14 years back becomes 14 years back", DateField::Birth,
     [](ServiceDates& d) { d.birth = QDate(2015, 6, 1); }, {}, false,
     [](const ServiceDates& d) { return d.birth == QDate(2010, 3, 15); }},
    {"birth in the future likewise", DateField::Birth, [](ServiceDates& d) { d.birth = QDate(2030, 1, 1); }, {}, false,
     [](const ServiceDates& d) { return d.birth == QDate(2010, 3, 15); }},
    {"fourteen calendar years suffice", DateField::Joining,
     [](ServiceDates& d) { d.birth = QDate(2005, 12, 31); d.group_joining = d.joining = QDate(2019, 1, 1); }, {}, false,
     [](const ServiceDates& d) { return d.joining == QDate(2019, 1, 1); }},
    {"too young to join", DateField::Joining,
     [](ServiceDates& d) { d.birth = QDate(2006, 1, 1); d.group_joining = d.joining = QDate(2019, 1, 1); },
     QStringLiteral("Employee should be atleast 14 Years old to work\""), false,
     [](const ServiceDates& d) { return d.joining == QDate(2020, 1, 1); }},
    {"joining before the group", DateField::Joining,
     [](ServiceDates& d) { d.group_joining = QDate(2020, 6, 1); },
     QStringLiteral("Date Of Joining (Company / Contract Start Date) Cannot be before the Date of Joining the Group"),
     true, [](const ServiceDates& d) { return d.joining == QDate(2020, 6, 1); }},
    {"joining moves probation and confirmation that lie before it", DateField::Joining,
     [](ServiceDates& d) { d.joining = QDate(2022, 2, 1); },
     {}, false,
     [](const ServiceDates& d) { return d.probation == QDate(2022, 8, 1) && d.confirmation == QDate(2023, 2, 1); }},
    {"a contract gets its end two years on", DateField::Joining,
     [](ServiceDates& d) { d.contract = true; d.joining = QDate(2020, 3, 1); }, {}, false,
     [](const ServiceDates& d) { return d.leaving == QDate(2022, 2, 28); }},
    {"probation before joining", DateField::Probation, [](ServiceDates& d) { d.probation = QDate(2019, 12, 1); },
     QStringLiteral("Date Of Probation cannot be before date for Joining the Company"), true,
     [](const ServiceDates& d) { return d.probation == QDate(2020, 1, 1); }},
    {"probation sets confirmation six months on", DateField::Probation,
     [](ServiceDates& d) { d.probation = QDate(2020, 4, 1); }, {}, false,
     [](const ServiceDates& d) { return d.confirmation == QDate(2020, 10, 1); }},
    {"confirmation before probation", DateField::Confirmation,
     [](ServiceDates& d) { d.confirmation = QDate(2020, 6, 30); },
     QStringLiteral("Date Of Confirmation cannot be before date for Probation"), true,
     [](const ServiceDates& d) { return d.confirmation == QDate(2020, 7, 1); }},
    {"leaving before joining", DateField::Leaving, [](ServiceDates& d) { d.leaving = QDate(2019, 12, 31); },
     QStringLiteral("Date Of Leaving Cannot be less than Date of Joining"), true,
     [](const ServiceDates& d) { return d.leaving == QDate(2019, 12, 31); }},
    {"group joining after joining moves joining", DateField::GroupJoining,
     [](ServiceDates& d) { d.group_joining = QDate(2020, 2, 1); }, {}, false,
     [](const ServiceDates& d) { return d.joining == QDate(2020, 2, 1); }},
  };
  for (const Case& k : cases) {
    // A fresh copy per row is needed because both the change and leave_date write into it;
    // otherwise one row's corrections would carry over into the next.
    ServiceDates d = base;
    k.change(d);
    // The verdict carries the message and whether to stay, while corrected dates come back through
    // d, so d must be examined after this call.
    const FieldVerdict v = leave_date(k.field, d, today);
    EXPECT_EQ(v.message, k.message) << k.label;
    EXPECT_EQ(v.stays, k.stays) << k.label;
    EXPECT_TRUE(k.expect(d)) << k.label;
  }
}

TEST(EmployeeDateFields, NewEmployeesAndLeavingDates)
{
  // The proposals all count from the given day: probation after six months, confirmation after a
  // year, increment after two years.
  const NewEmployeeDates n = new_employee_dates(QDate(2024, 3, 15));
  EXPECT_EQ(n.joining, QDate(2024, 3, 15));
  EXPECT_EQ(n.probation, QDate(2024, 9, 15));
  EXPECT_EQ(n.confirmation, QDate(2025, 3, 15));
  EXPECT_EQ(n.increment, QDate(2026, 3, 15));
  EXPECT_EQ(n.leaving, kOpenEndDate);

  const QDate march(2024, 3, 10);
  // The limit is the end of the month of the second date, not the day itself: with 10 March given,
  // 31 March still leaves the reason open and 1 April closes it.
  EXPECT_FALSE(leaving_date_effects(QDate(2024, 3, 31), march).reason_closed);
  EXPECT_TRUE(leaving_date_effects(QDate(2024, 4, 1), march).reason_closed);
  EXPECT_TRUE(leaving_date_effects(QDate(1900, 1, 1), march).shown_blank);
  // This date is stored as no value at all, whereas kOpenEndDate is stored as it is; the two must
  // not be treated alike.
  EXPECT_EQ(stored_leaving_date(QDate(9999, 12, 31)), std::nullopt);
  EXPECT_EQ(stored_leaving_date(kOpenEndDate), kOpenEndDate);
  EXPECT_EQ(stored_leaving_reason(QStringLiteral(".")), QString());

  // Reading and writing both put the days in ascending order, so 6+0 and 0+6 mean the same set.
  // The outer parentheses keep the macro from splitting the list at its comma.
  EXPECT_EQ(week_off_days(QStringLiteral("6+0")), (QList<int>{0, 6}));
  EXPECT_EQ(week_off_text({6, 0}), QStringLiteral("0+6"));
  EXPECT_TRUE(week_off_days(QString()).isEmpty());
}

// The questions returned are those after the step already reached, in a fixed order: picture,
// salary, qualification, family. With the second argument true, the picture is the one question
// offered, and nothing follows it.
TEST(EmployeeCompanions, NewEmployeesAreLedThroughTheCompanionWindowsInTurn)
{
  // Reduces the questions to their wording, so that number and order are compared in one go.
  auto texts = [](const QList<CompanionQuestion>& list) {
    QStringList t;
    for (const CompanionQuestion& q : list)
      t << q.text;
    return t;
  };
  const QString picture = QStringLiteral("Update Employee Picture ?");
  const QString salary = QStringLiteral("Add Salary Details?");
  const QString qualification = QStringLiteral("Add Qualification Details?");
  const QString family = QStringLiteral("Add Family Details?");
  EXPECT_EQ(texts(companion_questions(CompanionStep::None, false)), (QStringList{picture, salary, qualification, family}));
  EXPECT_EQ(texts(companion_questions(CompanionStep::None, true)), QStringList{picture});
  EXPECT_EQ(texts(companion_questions(CompanionStep::Picture, true)), QStringList());
  EXPECT_EQ(texts(companion_questions(CompanionStep::Salary, false)), (QStringList{qualification, family}));
  EXPECT_EQ(texts(companion_questions(CompanionStep::Family, false)), QStringList());
  // Each question carries its own step, which can be passed back in to get the ones after it.
  // Calling first() needs a list that is not empty, which holds here since salary follows the
  // picture.
  EXPECT_EQ(companion_questions(CompanionStep::Picture, false).first().step, CompanionStep::Salary);
}

// Amounts are added up by the letter of their head, so the two B heads give 1000 + 500 = 1500 in
// allowances. X belongs to no total, and its 999 would show up in any sum that let it through.
TEST(RevisionEntry, TotalsByHeadTypeWithContributionsAdded)
{
  const CtcTotals t = ctc_totals({{QStringLiteral("A"), 10000}, {QStringLiteral("B"), 1000}, {QStringLiteral("B"), 500},
                                  {QStringLiteral("D"), 200}, {QStringLiteral("C"), 300}, {QStringLiteral("E"), 50},
                                  {QStringLiteral("X"), 999}});
  EXPECT_DOUBLE_EQ(t.allowances, 1500);
  EXPECT_DOUBLE_EQ(t.allowances * 12, 18000);
  EXPECT_DOUBLE_EQ(t.contribution, 200);
  // 10000 from A, 1500 from B and the contribution of 200 from D; C and E are left out.
  EXPECT_DOUBLE_EQ(t.salary(), 11700);
  // The salary of 11700 plus 300 from C and 50 from E.
  EXPECT_DOUBLE_EQ(t.total(), 12050);
}

// With no earlier date the proposal is the first of the working month; with an ordinary earlier
// date it is the day after, also across a year's end; an open end date gives today instead.
TEST(RevisionEntry, ProposedEffectiveDate)
{
  const QDate today(2024, 3, 15);
  // Lies in another month than today, so the expected 1 February shows that the working date
  // decides and not the current day.
  const QDate work(2024, 2, 20);
  EXPECT_EQ(proposed_effective_date(std::nullopt, work, today), QDate(2024, 2, 1));
  EXPECT_EQ(proposed_effective_date(kOpenEndDate, work, today), today);
  EXPECT_EQ(proposed_effective_date(QDate(2024, 3, 15), work, today), QDate(2024, 3, 16));
  EXPECT_EQ(proposed_effective_date(QDate(2023, 12, 31), work, today), QDate(2024, 1, 1));
  // Never before the joining day: an employee joining within the month starts on it.
  EXPECT_EQ(proposed_effective_date(std::nullopt, work, today, QDate(2024, 2, 12)), QDate(2024, 2, 12));
  // A joining day before the month has no effect: the later of 1 April 2020 and 1 February 2024 is
  // taken.
  EXPECT_EQ(proposed_effective_date(std::nullopt, work, today, QDate(2020, 4, 1)), QDate(2024, 2, 1));
}

// Row 0 is the current revision and may be edited or deleted, which an empty text signals. Later
// rows are history and give the reason for the refusal, with the second argument choosing between
// the wording for editing and for deleting.
TEST(RevisionEntry, OnlyTheCurrentRevisionMayChange)
{
  EXPECT_TRUE(revision_row_lock(0, false).isEmpty());
  EXPECT_TRUE(revision_row_lock(0, true).isEmpty());
  EXPECT_EQ(revision_row_lock(1, false), QStringLiteral("Can not Edit History Record"));
  EXPECT_EQ(revision_row_lock(2, true), QStringLiteral("Can not Delete History Record"));
}

} // namespace
