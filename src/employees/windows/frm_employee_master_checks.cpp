// The employee master's checks as fields are left: the window reads the control, asks the field
// rules and shows their answer.
#include "employees/windows/frm_employee_master.h"

#include "common/app_context.h"
#include "common/company_numbers.h"
#include "common/messages.h"
#include "common/value_format.h"
#include "common/windows/busy_wait.h"
#include "employees/employee_checks.h"
#include "employees/employee_fields.h"
#include "employees/open_end.h"
#include "employees/pay_held.h"
#include "employees/windows/list_field_checks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTabWidget>

namespace {

// The list field behind a combo of the window.
std::optional<ListField> list_field_of(const QString& control)
{
  // Keys are the exact, case-sensitive control names, so "cmb_Mode" has to keep its small letters
  // here. Both addresses share the City and State rules, and the three CMB_Imperest lists share
  // Account. A new list control needs an entry, or check_list lets it go unchecked.
  static const QHash<QString, ListField> fields = {
    {QStringLiteral("CMB_INITIAL"), ListField::Initial},       {QStringLiteral("CMB_RELIGON"), ListField::Religion},
    {QStringLiteral("CMB_SalaryType"), ListField::SalaryType}, {QStringLiteral("cmb_Mode"), ListField::PaymentMode},
    {QStringLiteral("CMB_WDOFF"), ListField::WeekOffCount},    {QStringLiteral("CMB_CURRENCY"), ListField::Currency},
    {QStringLiteral("CMB_OTType"), ListField::OvertimeBasis},  {QStringLiteral("CMB_BANKNAM"), ListField::BankName},
    {QStringLiteral("CMB_CITY_0"), ListField::City},           {QStringLiteral("CMB_CITY_1"), ListField::City},
    {QStringLiteral("CMB_STATE_0"), ListField::State},         {QStringLiteral("CMB_STATE_1"), ListField::State},
    {QStringLiteral("CMB_Imperest_0"), ListField::Account},    {QStringLiteral("CMB_Imperest_1"), ListField::Account},
    {QStringLiteral("CMB_Imperest_2"), ListField::Account},
  };
  if (const auto it = fields.constFind(control); it != fields.constEnd())
    return *it;
  // The prefix is 11 characters long, so "CMB_Status_9" gives 9. A suffix that is not a number
  // would turn into 0 and be taken for the first status list.
  if (control.startsWith(QLatin1String("CMB_Status_")))
    return status_list_field(control.mid(11).toInt());
  // Without a rule, check_list accepts whatever the combo holds.
  return std::nullopt;
}

// The date rule of each picker.
const QHash<QString, DateField>& date_fields()
{
  // The numbers skip 5: DTP_Dates_5 has no rule, and check_date accepts it untouched.
  static const QHash<QString, DateField> fields = {
    {QStringLiteral("DTP_Dates_0"), DateField::Birth},        {QStringLiteral("DTP_Dates_1"), DateField::Joining},
    {QStringLiteral("DTP_Dates_2"), DateField::Probation},    {QStringLiteral("DTP_Dates_3"), DateField::Confirmation},
    {QStringLiteral("DTP_Dates_4"), DateField::Leaving},      {QStringLiteral("DTP_Dates_6"), DateField::GroupJoining},
  };
  return fields;
}

// The permanent address fields whose correspondence twin takes their value when it is empty.
bool is_permanent_address(const QString& control)
{
  // Both tests are needed: TXT_PFPercentage_0 also ends in "_0" but is no address field, and a
  // control ending in "_1" must not be copied onto itself.
  return control.endsWith(QLatin1String("_0"))
         && (control.startsWith(QLatin1String("TXT_Line")) || control.startsWith(QLatin1String("CMB_CITY"))
             || control.startsWith(QLatin1String("CMB_STATE")) || control.startsWith(QLatin1String("TXT_Pin"))
             || control.startsWith(QLatin1String("TXT_Telephone")));
}

} // namespace

// Each check answers true to let the focus go and false to hold it in the control. Controls are
// looked up by name as the checks are attached, so they must all exist before this runs.
void FRM_EMPLOYEE_MASTER::install_checks()
{
  check_on_leave(txt_Ecode, QStringLiteral("txt_Ecode_Validate"), [this] { return code_left(); });
  check_on_leave(DC_Ename, QStringLiteral("DC_Ename_Validate"), [this] { return name_left(); });
  // Picking a name from the list acts at once, without waiting for the combo to be left. The
  // answer is dropped because no focus change is there to be held back.
  on(DC_Ename, &QComboBox::activated, QStringLiteral("DC_Ename_Click"), [this] { name_left(); });
  // The lambdas below copy the control name or the field record, since they run long after this
  // loop's variables are gone.
  for (const MasterField& f : master_fields()) {
    const QString control = QString::fromLatin1(f.control);
    QWidget* w = fields_.value(control);
    const QString procedure = control + QStringLiteral("_Validate");
    if (f.kind == MasterField::List)
      check_on_leave(w, procedure, [this, control] { return check_list(control); });
    else if (f.kind == MasterField::Date)
      check_on_leave(w, procedure, [this, control] { return check_date(control); });
    else if (f.kind == MasterField::Check)
      check_on_leave(w, procedure, [this, control] {
        // A check box never holds the focus; ticking the contract box merely changes which dates
        // are open.
        if (control == QLatin1String("CHK_CONTRACT_EMPLOYEE"))
          after_contract();
        return true;
      });
    else
      check_on_leave(w, procedure, [this, f] { return check_text_field(f); });
  }
  check_on_leave(LST_WDOFF, QStringLiteral("LST_WDOFF_Validate"), [this] {
    int ticked = 0;
    for (int day = 0; day < LST_WDOFF->count(); ++day)
      ticked += LST_WDOFF->item(day)->checkState() == Qt::Checked ? 1 : 0;
    // The rule compares the number of days chosen in CMB_WDOFF with the number ticked here, so the
    // days are counted first.
    const FieldVerdict v = check_week_off_days(combo(QStringLiteral("CMB_WDOFF"))->currentText(), ticked);
    // Message and stays are separate answers: a verdict can warn the user and still let the list
    // be left.
    if (!v.message.isEmpty())
      SHOW_MESSAGE(ctx_, 1, v.message);
    return !v.stays;
  });
  check_on_leave(CMB_LOGIN_ID, QStringLiteral("CMB_LOGIN_ID_Validate"),
                 [this] { return check_list_field_on_leave(ctx_, CMB_LOGIN_ID, ListField::LoginId); });
  // The last field of a tab leads to the next tab.
  on_enter(box(QStringLiteral("TXT_ID_4")), QStringLiteral("TXT_ID_KeyPress"), [this] {
    // A duplicate identity number keeps the user on this tab, so the check has to pass before the
    // next tab opens.
    if (check_identity(4))
      next_tab(1);
  });
  on_enter(box(QStringLiteral("TXT_MCNCOD")), QStringLiteral("TXT_MCNCOD_KeyPress"), [this] { next_tab(2); });
  on_enter(combo(QStringLiteral("CMB_Imperest_2")), QStringLiteral("CMB_Imperest_KeyPress"), [this] { next_tab(3); });
}

// Tab 1 starts at date 6 and tab 2 at CMB_Imperest_0. Any other number has no first field here and
// leads to the Update button, which is how Enter on the last list, asking for tab 3, ends the
// entry.
void FRM_EMPLOYEE_MASTER::next_tab(int tab)
{
  QWidget* first = tab == 1 ? static_cast<QWidget*>(date(6))
                   : tab == 2 ? static_cast<QWidget*>(combo(QStringLiteral("CMB_Imperest_0")))
                              : nullptr;
  // The casual form goes straight to Update from any tab, and so does a tab whose first field is
  // disabled, because a disabled control cannot take the focus.
  if (casual_ || !first || !first->isEnabled()) {
    focus_later(BTN_Update);
    return;
  }
  SSTAB_PM->setCurrentIndex(tab);
  focus_later(first);
}

// Tidies the text, picks one rule by control name, then applies the verdict in a shared tail. The
// last name, the identity numbers and the two statutory numbers return from their own checks and
// skip that tail.
bool FRM_EMPLOYEE_MASTER::check_text_field(const MasterField& f)
{
  const QString control = QString::fromLatin1(f.control);
  QLineEdit* b = box(control);
  // The tidied text goes back into the box first, so that the rules judge what will stay on
  // screen.
  b->setText(text_on_leave(f.on_leave, b->text()));
  // Order matters for TXT_OTRate: it is judged against the overtime basis when its text reads as a
  // number, and otherwise falls through to the general number test. A field that matches no branch
  // keeps the default verdict.
  FieldVerdict v;
  if (control == QLatin1String("TXT_Fname"))
    v = check_first_name(b->text());
  else if (control == QLatin1String("TXT_Lname"))
    return last_name_left();
  else if (control == QLatin1String("TXT_NATIONALITY"))
    v = check_nationality(b->text(), company_.country);
  else if (control.startsWith(QLatin1String("TXT_ID_")))
    return check_identity(control.mid(7).toInt());
  else if (control == QLatin1String("TXT_PFNUM"))
    return check_statutory_number(UniqueNumber::PfNumber);
  else if (control == QLatin1String("TXT_ESINum"))
    return check_statutory_number(UniqueNumber::EsiNumber);
  else if (control == QLatin1String("TXT_OTRate") && entry_number(b->text()))
    v = check_overtime_rate(combo(QStringLiteral("CMB_OTType"))->currentText(), *entry_number(b->text()));
  else if (f.kind == MasterField::Number && (f.number || control == QLatin1String("TXT_DEPENDENTS")))
    v = {number_problem(QString::fromLatin1(f.caption), b->text()).isEmpty(), b->text(),
         number_problem(QString::fromLatin1(f.caption), b->text()), {}, !entry_number(b->text())};
  if (!v.message.isEmpty())
    SHOW_MESSAGE(ctx_, 1, v.message);
  // An accepted verdict with empty text means "nothing to change" and leaves the box alone; a
  // refused one is written back even when empty, which clears the box.
  if (!v.text.isEmpty() || !v.accepted)
    b->setText(v.text);
  // Returning here keeps a held value from spreading to the employer's percentage or to the other
  // address.
  if (v.stays)
    return false;
  // The employee's percentage is the employer's too while that one is not given.
  if (control == QLatin1String("TXT_PFPercentage_0") && leading_number(b->text()) > 0
      && leading_number(box(QStringLiteral("TXT_PFPercentage_1"))->text()) == 0)
    box(QStringLiteral("TXT_PFPercentage_1"))->setText(b->text());
  if (is_permanent_address(control))
    copy_address(control);
  return true;
}

// A last name that passes its rule is stored and then looked up together with the first and middle
// names. Without a match, the bank account name is filled from the three parts.
bool FRM_EMPLOYEE_MASTER::last_name_left()
{
  QLineEdit* last = box(QStringLiteral("TXT_Lname"));
  const FieldVerdict v = check_last_name(last->text());
  if (!v.message.isEmpty()) {
    SHOW_MESSAGE(ctx_, 1, v.message);
    return false;
  }
  last->setText(v.text);
  const QString first = box(QStringLiteral("TXT_Fname"))->text();
  const QString middle = box(QStringLiteral("TXT_MNAME"))->text();
  const QString code = same_name_code(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, first, middle, last->text(),
                                      txt_Ecode->text());
  if (!code.isEmpty()) {
    SHOW_MESSAGE(ctx_, 1, same_name_message(code));
    // A name already held by another code gives up the entry through the Cancel handler. The
    // answer is still true, so the focus is not held in a field of an abandoned entry.
    BTN_Cancel_Click();
    return true;
  }
  QLineEdit* bank = box(QStringLiteral("TXT_BankAcName"));
  // A name already typed is kept. The filter drops empty parts, so "Asha", "" and "Rao" join as
  // "Asha Rao" with one space rather than two.
  if (bank->text().trimmed().isEmpty())
    bank->setText(PROPER_CASE(QStringList{first.trimmed(), middle.trimmed(), last->text().trimmed()}
                                .filter(QRegularExpression(QStringLiteral("."))).join(u' ')));
  return true;
}

bool FRM_EMPLOYEE_MASTER::check_identity(int index)
{
  QLineEdit* b = box(QStringLiteral("TXT_ID_%1").arg(index));
  // Capitals are set before the casual test, so casual workers' numbers are upper-cased too, and
  // the duplicate search gets the same spelling that is shown.
  b->setText(b->text().toUpper());
  // A casual worker's first identity number is the code; the others are not checked there.
  if (casual_)
    return true;
  const UniqueNumber number = identity_number(index);
  const QString holders =
    duplicate_holders(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, number, b->text(), txt_Ecode->text());
  if (holders.isEmpty())
    return true;
  SHOW_MESSAGE(ctx_, 1, duplicate_message(number, LBL_ID[index]->text(), b->text(), holders));
  return false;
}

// Any value other than PfNumber is handled as the insurance number, so callers should pass just
// those two. A number held by someone else keeps the focus in the box.
bool FRM_EMPLOYEE_MASTER::check_statutory_number(UniqueNumber number)
{
  const bool pf = number == UniqueNumber::PfNumber;
  QLineEdit* b = box(pf ? QStringLiteral("TXT_PFNUM") : QStringLiteral("TXT_ESINum"));
  b->setText(b->text().toUpper());
  if (pf) {
    const FieldVerdict given = check_pf_number_given(b->text(), LBL_PFNum->text());
    // A message about the number not being given is a warning only: the field may be left, and the
    // duplicate search is skipped.
    if (!given.message.isEmpty()) {
      SHOW_MESSAGE(ctx_, 1, given.message);
      return true;
    }
  } else if (home_country(ctx_.mCOMPANY_NUMBER)) {
    // Insurance percentages and the dispensary go with an insurance number, and are entered next.
    QWidget* first = fields_.value(QStringLiteral("TXT_ESIPCNT_0"));
    // Worked out before the loop enables the fields. The focus therefore jumps to the percentages
    // when a number first opens them, not each time the number is left again.
    const bool opens = !first->isEnabled() && !b->text().trimmed().isEmpty();
    // Clearing the number closes the three fields but leaves their contents as they are.
    for (const char* name : {"TXT_ESIPCNT_0", "TXT_ESIPCNT_1", "txt_Despensary"})
      fields_.value(QString::fromLatin1(name))->setEnabled(!b->text().trimmed().isEmpty());
    if (opens)
      focus_later(first);
  }
  const QString holders = duplicate_holders(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, number, b->text(), txt_Ecode->text());
  if (holders.isEmpty())
    return true;
  SHOW_MESSAGE(ctx_, 1, duplicate_message(number, QString(), b->text(), holders));
  return false;
}

bool FRM_EMPLOYEE_MASTER::check_list(const QString& control)
{
  const std::optional<ListField> kind = list_field_of(control);
  QComboBox* c = combo(control);
  // A disabled combo is not checked, as the user could not correct it.
  if (!kind || !c->isEnabled())
    return true;
  const QString company_value = *kind == ListField::Currency ? company_.currency : QString();
  const bool left = check_list_field_on_leave(ctx_, c, *kind, company_value);
  // The follow-up steps below read the combo again, so they run only once its value has been
  // accepted.
  if (!left)
    return false;
  if (control == QLatin1String("cmb_Mode"))
    after_payment_mode(true);
  else if (control == QLatin1String("CMB_OTType"))
    after_overtime_basis();
  else if (control == QLatin1String("CMB_CURRENCY")) {
    // The company's own currency has the rate 1.
    const bool own = c->currentText() == company_.currency;
    QLineEdit* rate = box(QStringLiteral("TXT_CURRENCY_RATE"));
    if (own)
      rate->setText(QStringLiteral("1"));
    // For a foreign currency the rate is opened for typing and keeps its present value until
    // changed.
    rate->setEnabled(!own);
  } else if (control == QLatin1String("CMB_WDOFF")) {
    focus_later(LST_WDOFF);
  } else if (is_permanent_address(control)) {
    copy_address(control);
  }
  // A city or state added in one address is offered in the other one too.
  if (control.startsWith(QLatin1String("CMB_CITY")) || control.startsWith(QLatin1String("CMB_STATE"))) {
    // The last digit is swapped, so CMB_CITY_0 finds CMB_CITY_1 and the reverse. Unlike the
    // address copy, this works in both directions.
    QComboBox* twin = combo(control.left(control.size() - 1) + (control.endsWith(u'0') ? u'1' : u'0'));
    // This match ignores case: "delhi" is not added beside "Delhi".
    if (twin->findText(c->currentText(), Qt::MatchFixedString) < 0)
      twin->addItem(c->currentText());
  }
  return true;
}

// Expects a control ending in "_0" and changes that digit to 1 to find its twin. Only an empty
// twin is filled, so a different correspondence address survives later changes to the permanent
// one.
void FRM_EMPLOYEE_MASTER::copy_address(const QString& control)
{
  const QString twin = control.left(control.size() - 1) + u'1';
  if (QLineEdit* from = box(control)) {
    if (box(twin)->text().isEmpty())
      box(twin)->setText(from->text());
  } else if (QComboBox* from_list = combo(control)) {
    if (combo(twin)->currentText().isEmpty())
      combo(twin)->setEditText(from_list->currentText());
  }
}

// "Bank" opens the account number, bank code and bank name. The account name is open for every
// mode except "Cash", so a third mode leaves it as the one open field of the four.
void FRM_EMPLOYEE_MASTER::after_payment_mode(bool leaving)
{
  const QString mode = combo(QStringLiteral("cmb_Mode"))->currentText();
  const bool bank = mode == QLatin1String("Bank");
  for (const char* name : {"TXT_BankAcnt", "TXT_BANKCODE", "CMB_BANKNAM"})
    fields_.value(QString::fromLatin1(name))->setEnabled(bank);
  fields_.value(QStringLiteral("TXT_BankAcName"))->setEnabled(mode != QLatin1String("Cash"));
  // Without `leaving` the fields are just opened or closed, and the focus stays where it is. A
  // mode other than Bank or Cash moves no focus either.
  if (leaving && bank)
    focus_later(box(QStringLiteral("TXT_BankAcnt")));
  else if (leaving && mode == QLatin1String("Cash"))
    focus_later(combo(QStringLiteral("CMB_OTType")));
}

void FRM_EMPLOYEE_MASTER::after_overtime_basis()
{
  QLineEdit* rate = box(QStringLiteral("TXT_OTRate"));
  const bool none = combo(QStringLiteral("CMB_OTType"))->currentText() == QLatin1String("N/A");
  // The rate is zeroed as well as closed, so no earlier rate remains behind a disabled box. Any
  // other basis reopens it with its present value.
  if (none)
    rate->setText(QStringLiteral("0"));
  rate->setEnabled(!none);
}

void FRM_EMPLOYEE_MASTER::after_contract()
{
  const bool contract = field<QCheckBox>(QStringLiteral("CHK_CONTRACT_EMPLOYEE"))->isChecked();
  LBL_GRATUITY->setText(contract ? QStringLiteral("Gratuity %") : QStringLiteral("Retirement (Mth/Yr)"));
  // A contract closes dates 2, 3 and 5 and makes sure the leaving date, 4, is open. Unticking
  // reopens the three but does not touch date 4.
  for (int i : {2, 3, 5})
    date(i)->setEnabled(!contract);
  if (contract)
    date(4)->setEnabled(true);
}

bool FRM_EMPLOYEE_MASTER::check_date(const QString& control)
{
  const auto it = date_fields().constFind(control);
  if (it == date_fields().constEnd())
    return true;
  // The values follow the order of ServiceDates, not the picker numbers: group joining, picker 6,
  // comes second, right after birth.
  ServiceDates d{date(0)->date(), date(6)->date(), date(1)->date(), date(2)->date(), date(3)->date(),
                 date(4)->date(), field<QCheckBox>(QStringLiteral("CHK_CONTRACT_EMPLOYEE"))->isChecked()};
  const FieldVerdict v = leave_date(*it, d, ctx_.clock->today());
  // Here the position is the picker number, so entry 5 is an empty placeholder that the loop
  // skips. Dates that are not valid are skipped too, leaving their pickers unchanged.
  const QDate moved[] = {d.birth, d.joining, d.probation, d.confirmation, d.leaving, QDate(), d.group_joining};
  for (int i = 0; i <= 6; ++i)
    if (i != 5 && moved[i].isValid())
      date(i)->setDate(moved[i]);
  if (!v.message.isEmpty())
    SHOW_MESSAGE(ctx_, 1, v.message);
  // A held leaving date must stop here, before it can close the reason or offer to delete salary.
  if (v.stays)
    return false;
  if (*it == DateField::Leaving) {
    const LeavingDateEffects effects = leaving_date_effects(d.leaving, ctx_.DTP_WRKDT);
    QComboBox* reason = combo(QStringLiteral("CMB_Status_9"));
    // A closed reason gets "." as its text before the combo is disabled.
    if (effects.reason_closed)
      reason->setEditText(QStringLiteral("."));
    reason->setEnabled(!effects.reason_closed);
    const QString code = txt_Ecode->text();
    // The tests run from left to right: no search without a code, no question unless unpaid salary
    // is found after the leaving date, and no deletion unless the answer is Yes.
    if (!code.isEmpty() && !unpaid_salary_after(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, code, d.leaving).isEmpty()
        && SHOW_MESSAGE(ctx_, 1, QStringLiteral("Salary Processed after Date of Leaving\rDelete Future Salary Records ?"),
                        QStringLiteral("20"))
             == msgbox::Yes)
      // Asked first; the months go once none of them is being worked out, waited for on a
      // connection of its own.
      run_tool(ctx_, QStringLiteral("Deleting the salary of %1 after the leaving date").arg(code),
               employee_pay_held_message(code), &delete_unpaid_salary_after, code, d.leaving);
  }
  // Answering No still accepts the leaving date; the later salary records simply stay.
  return true;
}
