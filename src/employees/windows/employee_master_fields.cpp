/*
 * Holds the field table of the employee master and copies values both ways between its controls
 * and an Employee. An entry names a control and, in most cases, points to the Employee member
 * behind it; show_master_fields() and read_master_fields() walk the same table, find each widget
 * by its control name and handle it by its type. A field added to the table is thus shown and read
 * without further code, provided the table can point to its member. The bank account and the
 * dependents do not fit and are copied separately after each loop.
 */
#include "employees/windows/employee_master_fields.h"

#include "common/value_format.h"
#include "db/value.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

namespace {

using F = MasterField;

// The kind and the type of the member are separate: the telephone fields are F::Number but point
// to a QString, so a number such as 0401234 keeps its leading zero, which a double would drop.
MasterField text(const char* control, const char* caption, const char* frame, int width, QString Employee::*m,
                 F::Case rule = F::AsTyped, F::Kind kind = F::Text)
{
  return {control, caption, frame, kind, width, rule, m};
}
// m may be null, as for the CMB_Imperest lists; the copying functions then leave the box alone,
// and its contents are up to the caller.
MasterField list(const char* control, const char* caption, const char* frame, int width, QString Employee::*m)
{
  return {control, caption, frame, F::List, width, F::AsTyped, m};
}
MasterField number(const char* control, const char* caption, const char* frame, int width, double Employee::*m)
{
  return {control, caption, frame, F::Number, width, F::AsTyped, nullptr, m};
}
// Unlike text and number members, the date is used without a null test, so m must be given; the
// same holds for the flag of check().
MasterField date(const char* control, const char* caption, const char* frame, std::optional<QDate> Employee::*m)
{
  return {control, caption, frame, F::Date, 11, F::AsTyped, nullptr, nullptr, m};
}
MasterField check(const char* control, const char* caption, const char* frame, bool Employee::*m)
{
  return {control, caption, frame, F::Check, 0, F::AsTyped, nullptr, nullptr, nullptr, m};
}

// The dates that show the picker's latest date when the employee has none.
bool latest_when_missing(const QString& control)
{
  // The choice goes by control name: date of birth, leaving and next increment.
  // show_master_fields() gives the other dates today's date when the employee has none.
  return control == QLatin1String("DTP_Dates_0") || control == QLatin1String("DTP_Dates_4")
         || control == QLatin1String("DTP_Dates_5");
}

} // namespace

const QList<MasterField>& master_fields()
{
  // Built once, on the first call, and shared from then on, so references to it stay good. In the
  // address frame the fields come in pairs: _0 is tied to a member beginning with p, _1 to its
  // counterpart beginning with c, and the _1 field has no caption of its own.
  static const QList<MasterField> list_of_fields = {
    list("CMB_INITIAL", "Initial", "FRAM_PI", 4, &Employee::initial),
    text("TXT_Fname", "First Name", "FRAM_PI", 50, &Employee::fname),
    text("TXT_MNAME", "Middle Name", "FRAM_PI", 50, &Employee::mname, F::Proper),
    text("TXT_Lname", "Last Name", "FRAM_PI", 50, &Employee::lname),
    list("CMB_RELIGON", "Religion", "FRAM_PI", 10, &Employee::religon),
    text("TXT_FATHER_NAME", "Relative / Spouse", "FRAM_PI", 50, &Employee::father_name, F::Proper),
    text("TXT_EmergencyPhoneNo", "Emergency Tel.", "FRAM_PI", 15, &Employee::emergencytel, F::AsTyped, F::Number),
    date("DTP_Dates_0", "Date of Birth", "FRAM_PI", &Employee::edob),
    text("TXT_NATIONALITY", "Nationality", "FRAM_PI", 50, &Employee::nationality, F::AsTyped, F::AnyText),
    check("CHK_MS", "Married", "FRAM_PI", &Employee::married),
    check("CHK_CONTRACT_EMPLOYEE", "Contract Employee", "FRAM_PI", &Employee::contract_employee),
    text("TXT_EMAIL", "E-Mail", "FRAM_PI", 50, &Employee::email, F::Lower, F::AnyText),
    list("CMB_Status_4", "Qualification", "FRAM_PI", 20, &Employee::equalification),
    text("TXT_Line1_0", "Address", "FRAM_ADDRESS", 50, &Employee::padd1, F::Upper),
    text("TXT_Line1_1", "", "FRAM_ADDRESS", 50, &Employee::cadd1, F::Upper),
    text("TXT_Line2_0", "", "FRAM_ADDRESS", 50, &Employee::padd2, F::Upper),
    text("TXT_Line2_1", "", "FRAM_ADDRESS", 50, &Employee::cadd2, F::Upper),
    list("CMB_CITY_0", "City", "FRAM_ADDRESS", 20, &Employee::pcity),
    list("CMB_CITY_1", "", "FRAM_ADDRESS", 20, &Employee::ccity),
    list("CMB_STATE_0", "State", "FRAM_ADDRESS", 20, &Employee::pstate),
    list("CMB_STATE_1", "", "FRAM_ADDRESS", 20, &Employee::cstate),
    number("TXT_Pin_0", "Pin", "FRAM_ADDRESS", 10, &Employee::ppin),
    number("TXT_Pin_1", "", "FRAM_ADDRESS", 10, &Employee::cpin),
    text("TXT_Telephone_0", "Telephone", "FRAM_ADDRESS", 15, &Employee::pphone, F::AsTyped, F::Number),
    text("TXT_Telephone_1", "", "FRAM_ADDRESS", 15, &Employee::cphone, F::AsTyped, F::Number),
    text("TXT_ID_0", "Adhar", "FRAM_IDENTITY", 30, &Employee::adhar, F::Upper, F::AnyText),
    text("TXT_ID_1", "PAN", "FRAM_IDENTITY", 20, &Employee::tpin, F::Upper, F::AnyText),
    text("TXT_ID_2", "Passport", "FRAM_IDENTITY", 30, &Employee::ppno, F::Upper, F::AnyText),
    text("TXT_ID_3", "Driving Licence", "FRAM_IDENTITY", 30, &Employee::dlno, F::Upper, F::AnyText),
    text("TXT_ID_4", "Social Security", "FRAM_IDENTITY", 100, &Employee::otherid, F::Upper, F::AnyText),
    date("DTP_Dates_6", "Joining the Group", "FRAM_DATES", &Employee::edojgrp),
    date("DTP_Dates_1", "Joining", "FRAM_DATES", &Employee::edoj),
    date("DTP_Dates_2", "Probation", "FRAM_DATES", &Employee::edop),
    date("DTP_Dates_3", "Confirmation", "FRAM_DATES", &Employee::edoc),
    date("DTP_Dates_4", "Leaving", "FRAM_DATES", &Employee::edol),
    list("CMB_Status_9", "Leaving Reason", "FRAM_DATES", 30, &Employee::leaving_reason),
    date("DTP_Dates_5", "Next Increment", "FRAM_DATES", &Employee::edoi),
    list("CMB_Status_5", "Grade", "FRAM_STATUS", 20, &Employee::egrade),
    list("CMB_Status_6", "Level", "FRAM_STATUS", 20, &Employee::elevel),
    list("CMB_Status_3", "Department", "FRAM_STATUS", 20, &Employee::edepartment),
    list("CMB_Status_0", "Designation", "FRAM_STATUS", 20, &Employee::edesignation),
    list("CMB_Status_2", "Location", "FRAM_STATUS", 20, &Employee::elocation),
    list("CMB_Status_1", "Category", "FRAM_STATUS", 20, &Employee::ecategory),
    list("CMB_Status_7", "Shift", "FRAM_STATUS", 12, &Employee::eshift),
    list("CMB_Status_8", "Time Sheet", "FRAM_STATUS", 20, &Employee::time_sheet),
    text("TXT_PFNUM", "P.F Number", "FRAM_STATUTORY", 20, &Employee::pfno, F::Upper),
    number("TXT_PFPercentage_0", "PF %", "FRAM_STATUTORY", 5, &Employee::pfpcnt),
    check("CHK_CEILING", "As per PF Limit", "FRAM_STATUTORY", &Employee::pfceling),
    number("TXT_PFPercentage_1", "Employer PF %", "FRAM_STATUTORY", 5, &Employee::pf_emplr_pcnt),
    text("TXT_ESINum", "ESI No.", "FRAM_STATUTORY", 20, &Employee::esino, F::Upper),
    number("TXT_ESIPCNT_0", "ESI %", "FRAM_STATUTORY", 5, &Employee::esipcnt),
    number("TXT_ESIPCNT_1", "Employer ESI %", "FRAM_STATUTORY", 5, &Employee::esi_emplr_pcnt),
    {"TXT_DEPENDENTS", "Dependents", "FRAM_STATUTORY", F::Number, 1},
    text("txt_Despensary", "Despensary", "FRAM_STATUTORY", 50, &Employee::despensery),
    number("TXT_GRATUITY_PCNT", "Retirement (Mth/Yr)", "FRAM_STATUTORY", 4, &Employee::gratuity_pcnt),
    list("cmb_Mode", "Payment Mode", "FRAM_PAYMENT", 8, &Employee::epaymentmode),
    number("TXT_BankAcnt", "Bank A/c No.", "FRAM_PAYMENT", 30, nullptr),
    text("TXT_BankAcName", "Name in Bank", "FRAM_PAYMENT", 50, &Employee::bankacname, F::Proper),
    text("TXT_BANKCODE", "IFSC Code", "FRAM_PAYMENT", 30, &Employee::bankcode),
    list("CMB_BANKNAM", "Bank Name", "FRAM_PAYMENT", 30, &Employee::bankname),
    list("CMB_OTType", "O.T Basis", "FRAM_OTHERS", 10, &Employee::ottype),
    number("TXT_OTRate", "O.T Multiplication Factor", "FRAM_OTHERS", 4, &Employee::otrate),
    check("CHK_DBLOT", "Double O.T Applicable", "FRAM_OTHERS", &Employee::dblot),
    list("CMB_WDOFF", "Week Days Off", "FRAM_OTHERS", 2, &Employee::nowd),
    list("CMB_SalaryType", "Salary Type", "FRAM_OTHERS", 8, &Employee::stype),
    list("CMB_CURRENCY", "Currency", "FRAM_OTHERS", 5, &Employee::currency),
    number("TXT_CURRENCY_RATE", "Fixed Exchange Rate", "FRAM_OTHERS", 4, &Employee::currency_rate),
    number("TXT_NIGHT_ALLOWANCE", "Night Allowance", "FRAM_OTHERS", 3, &Employee::night_allowance),
    text("TXT_MCNCOD", "Biometric Code", "FRAM_OTHERS", 5, &Employee::mccode, F::AsTyped, F::Number),
    list("CMB_Imperest_0", "Salary", "FRAM_ACCOUNT", 40, nullptr),
    list("CMB_Imperest_1", "Imprest", "FRAM_ACCOUNT", 40, nullptr),
    list("CMB_Imperest_2", "Advance", "FRAM_ACCOUNT", 40, nullptr),
  };
  return list_of_fields;
}

// Each frame named in master_fields() has one entry here; a new frame has to be added in both
// places.
const QList<MasterFrame>& master_frames()
{
  static const QList<MasterFrame> frames = {
    {"FRAM_PI", "Employee Information", 0, -1, 3}, {"FRAM_ADDRESS", "Address", 0, 0, 2},
    {"FRAM_IDENTITY", "Identification", 0, 1, 1},  {"FRAM_DATES", "Dates", 1, 0, 2},
    {"FRAM_STATUS", "Status", 1, 1, 2},            {"FRAM_STATUTORY", "Statutory", 1, 0, 2},
    {"FRAM_PAYMENT", "Payments", 1, 0, 2},         {"FRAM_OTHERS", "Others", 1, 1, 1},
    {"FRAM_ACCOUNT", "Accounts", 2, 0, 1},
  };
  return frames;
}

QString text_on_leave(MasterField::Case rule, const QString& text)
{
  // Only Proper and Lower trim; Upper keeps blanks at the ends. So " ab " becomes " AB " under
  // Upper and "ab" under Lower, while AsTyped returns it untouched.
  switch (rule) {
  case MasterField::Upper: return text.toUpper();
  case MasterField::Proper: return PROPER_CASE(text.trimmed());
  case MasterField::Lower: return text.trimmed().toLower();
  case MasterField::AsTyped: break;
  }
  return text;
}

void show_master_fields(const FieldMap& fields, const Employee& e, const QDate& today)
{
  for (const MasterField& f : master_fields()) {
    // A control that is not in the map gives a null widget; every cast below then fails and the
    // field is skipped.
    QWidget* w = fields.value(QString::fromLatin1(f.control));
    if (auto* box = qobject_cast<QLineEdit*>(w)) {
      if (f.text)
        box->setText(e.*f.text);
      else if (f.number)
        box->setText(number_text(e.*f.number));
      box->setCursorPosition(0); // a long text shows its beginning
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      if (f.text) {
        // MatchFixedString ignores case, so a stored SALES selects the entry Sales; the edit text
        // is then set to the stored spelling, so in an editable box SALES is what shows and what
        // read_master_fields() takes back. A value that is not in the list gives -1 and still
        // appears there as text.
        const int at = combo->findText(e.*f.text, Qt::MatchFixedString);
        combo->setCurrentIndex(at);
        combo->setEditText(e.*f.text);
      }
    } else if (auto* picker = qobject_cast<QDateEdit*>(w)) {
      // A missing or invalid date needs something to show: DTP_Dates_4 without a date gets the
      // picker's maximumDate(), DTP_Dates_1 gets today.
      const std::optional<QDate>& d = e.*f.date;
      picker->setDate(d && d->isValid() ? *d
                      : latest_when_missing(QString::fromLatin1(f.control)) ? picker->maximumDate()
                                                                             : today);
    } else if (auto* tick = qobject_cast<QCheckBox*>(w)) {
      tick->setChecked(e.*f.flag);
    }
  }
  // An account number can have more digits than the 15 or so a double keeps exactly, and may begin
  // with zeros, so it is copied as text.
  if (auto* box = qobject_cast<QLineEdit*>(fields.value(QStringLiteral("TXT_BankAcnt"))))
    box->setText(e.bankac);
  if (auto* box = qobject_cast<QLineEdit*>(fields.value(QStringLiteral("TXT_DEPENDENTS"))))
    box->setText(QString::number(e.dependents));
}

// Only members tied to a control are overwritten; everything else in e stays as passed in, so it
// should hold the employee being edited. Texts are taken as they stand: the case rules are not
// applied here, so text_on_leave() must have run before.
void read_master_fields(const FieldMap& fields, Employee& e)
{
  for (const MasterField& f : master_fields()) {
    QWidget* w = fields.value(QString::fromLatin1(f.control));
    if (auto* box = qobject_cast<QLineEdit*>(w)) {
      if (f.text)
        e.*f.text = box->text();
      else if (f.number)
        e.*f.number = leading_number(box->text());
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      // The text, not the index, is taken, so an entry typed by hand that is not in the list is
      // kept.
      if (f.text)
        e.*f.text = combo->currentText();
    } else if (auto* picker = qobject_cast<QDateEdit*>(w)) {
      // A picker has a date at all times, so an employee shown without one gets the date that was
      // displayed in its place.
      e.*f.date = picker->date();
    } else if (auto* tick = qobject_cast<QCheckBox*>(w)) {
      e.*f.flag = tick->isChecked();
    }
  }
  if (auto* box = qobject_cast<QLineEdit*>(fields.value(QStringLiteral("TXT_BankAcnt"))))
    e.bankac = box->text();
  // The cast cuts a fraction instead of rounding it: 2.9 becomes 2.
  if (auto* box = qobject_cast<QLineEdit*>(fields.value(QStringLiteral("TXT_DEPENDENTS"))))
    e.dependents = static_cast<int>(leading_number(box->text()));
}
