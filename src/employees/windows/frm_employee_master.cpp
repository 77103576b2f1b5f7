/*
 * Runs the employee master: an employee is picked by code or name and shown, then edited, or a new
 * one is entered and saved through SAVE_EMPLOYEE. current_, shown_, adding_ and step_ hold the
 * state, and BTN_Cancel_Click brings all four back to the empty view. After an addition, step_
 * leads through the follow-on windows, the master staying disabled while one is open. The window
 * turns into the casual worker form when its title becomes the casual caption. The list must be
 * loaded again after a save, since code_left and name_left look only in employees_.
 */
#include "employees/windows/frm_employee_master.h"

#include "common/another_workstation.h"
#include "common/app_context.h"
#include "common/company_numbers.h"
#include "common/dates.h"
#include "common/messages.h"
#include "common/install_files.h"
#include "common/user_rights.h"
#include "common/windows/busy_wait.h"
#include "common/windows/recordset_grid.h"
#include "employees/employee_checks.h"
#include "employees/employee_fields.h"
#include "employees/image_module.h"
#include "employees/windows/employee_companion_window.h"
#include "employees/windows/frm_image_change.h"
#include "signin/windows/mdi_start_frm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// changeEvent compares the window title with this text, so it must match the caption the main
// window sets, letter for letter.
const QString kCasualCaption = QStringLiteral("Casual Employee Master");

// The frames that open for entry.
const char* const kEntryFrames[] = {"FRAM_PI",        "FRAM_ADDRESS", "FRAM_IDENTITY", "FRAM_DATES", "FRAM_STATUS",
                                    "FRAM_STATUTORY", "FRAM_PAYMENT", "FRAM_OTHERS",   "FRAM_ACCOUNT"};

} // namespace

FRM_EMPLOYEE_MASTER::FRM_EMPLOYEE_MASTER(AppContext& ctx, std::shared_ptr<const SalaryHeadLists> heads)
  : EntryWindow(ctx, {QStringLiteral("FRM_EMPLOYEE_MASTER"), QStringLiteral("Employee Master"),
                      QStringLiteral("Employee Master"), {0, 0, 10335, 15300}}),
    heads_(std::move(heads))
{
  const QDate work = ctx_.DTP_WRKDT.isValid() ? ctx_.DTP_WRKDT : ctx_.clock->today();
  // The month is written with the English locale, so the title does not change with the
  // workstation's language.
  regular_title_ = QStringLiteral("Employee Master Salary Month  ")
                   + QLocale(QLocale::English).toString(work, QStringLiteral("MMMM-yyyy"));
  setWindowTitle(regular_title_);
  build();
  guarded(QStringLiteral("Form_Load"), [this] {
    // The company settings are read before the first set_fields_enabled, which opens or closes the
    // account lists by company_.accounts_control.
    company_ = company_settings(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER);
    codes_ = code_settings(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER);
    fill_lists();
  });
  country_captions();
  install_checks();
  field<QCheckBox>(QStringLiteral("CHK_CEILING"))->setChecked(true);
  set_mode(Mode::View);
  // The list is loaded before the closing BTN_Cancel_Click, which leaves the window with no
  // employee chosen and the focus on the code.
  guarded(QStringLiteral("Form_Activate"), [this] { load_list(); });
  BTN_Cancel_Click();
}

void FRM_EMPLOYEE_MASTER::changeEvent(QEvent* event)
{
  EntryWindow::changeEvent(event);
  // The main window captions the window as the casual form once it is shown; an entry under way
  // is given up only when the user says so.
  if (event->type() == QEvent::WindowTitleChange && !casual_ && windowTitle() == kCasualCaption)
    guarded(QStringLiteral("Form_Activate"), [this] {
      if (mode() == Mode::View || give_up_entry())
        become_casual();
      else
        setWindowTitle(regular_title_);
    });
}

// Asks before an unfinished entry is lost and returns true only for Yes. No is the default button,
// so Enter keeps the entry.
bool FRM_EMPLOYEE_MASTER::give_up_entry()
{
  const QString question = QStringLiteral("The employee being %1 is not saved. Give up the changes and open the "
                                          "Casual Worker Master?")
                             .arg(adding_ ? QStringLiteral("added") : QStringLiteral("changed"));
  return ctx_.ui->message_box(question, msgbox::YesNo | msgbox::Question | msgbox::DefaultButton2, ctx_.APP_NAME)
         == msgbox::Yes;
}

// Turns the window into the casual form for the rest of its life. casual_ is set first, because
// load_list chooses the kind of employee by it and changeEvent stops reacting to the title once it
// is set.
void FRM_EMPLOYEE_MASTER::become_casual()
{
  casual_ = true;
  txt_Ecode->setMaxLength(kCasualCodeWidth);
  SSTAB_PM->setTabText(0, QStringLiteral("Casual Employee Details"));
  // Only tab 0 stays; tabs 1 to 3 are for regular employees.
  for (int tab = 1; tab <= 3; ++tab)
    SSTAB_PM->setTabVisible(tab, false);
  const QList<QWidget*> regular_only = {fields_.value(QStringLiteral("CHK_CONTRACT_EMPLOYEE")), BTN_SALARY, BTN_FAMILY,
                                        BTN_QUALIFICATION, CMB_LOGIN_ID, LBL_ID[5]};
  for (QWidget* w : regular_only)
    w->hide();
  load_list();
  BTN_Cancel_Click();
}

// Reads the employees of the window's kind, sorted by display name. Each name in the list carries
// its code as item data, by which show_employee finds the entry again.
void FRM_EMPLOYEE_MASTER::load_list()
{
  employees_ = employees_of_kind(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, casual_);
  std::sort(employees_.begin(), employees_.end(),
            [](const Employee& a, const Employee& b) { return a.display_name() < b.display_name(); });
  // Clearing and filling the list moves its current entry; with its signals blocked, nothing takes
  // that for a choice by the user.
  const QSignalBlocker block(DC_Ename);
  DC_Ename->clear();
  for (const Employee& e : std::as_const(employees_))
    DC_Ename->addItem(e.display_name(), e.ecode);
  // The first name added to an empty list becomes current by itself, so the choice is taken back.
  DC_Ename->setCurrentIndex(-1);
  SSTAB_PM->setCurrentIndex(0);
}

QComboBox* FRM_EMPLOYEE_MASTER::combo(const QString& name) const { return field<QComboBox>(name); }
QLineEdit* FRM_EMPLOYEE_MASTER::box(const QString& name) const { return field<QLineEdit>(name); }

QDateEdit* FRM_EMPLOYEE_MASTER::date(int index) const
{
  return field<QDateEdit>(QStringLiteral("DTP_Dates_%1").arg(index));
}

// Opens or closes the entry as a whole, with the code frame always the other way round: an
// employee is picked only while nothing is being entered. Callers that keep a single field closed
// must do so after this call, which would open it again.
void FRM_EMPLOYEE_MASTER::set_fields_enabled(bool on)
{
  for (const char* name : kEntryFrames)
    findChild<QGroupBox*>(QString::fromLatin1(name))->setEnabled(on);
  for (QWidget* w : std::as_const(fields_))
    w->setEnabled(on);
  LST_WDOFF->setEnabled(on);
  CMB_LOGIN_ID->setEnabled(on);
  FRAM_CODE->setEnabled(!on);
  // The account lists stay closed where the company keeps no accounts control.
  for (int i = 0; i < 3; ++i)
    combo(QStringLiteral("CMB_Imperest_%1").arg(i))->setEnabled(on && company_.accounts_control);
  // With the entry closed, tabs 1 to 3 can still be opened to read a shown employee. shown_ must
  // therefore be set before this method is called.
  for (int tab = 1; tab <= 3; ++tab)
    SSTAB_PM->setTabEnabled(tab, on || shown_);
  SSTAB_PM->setCurrentIndex(0);
}

void FRM_EMPLOYEE_MASTER::set_companion_buttons(bool on)
{
  // Either of the two rights is enough to open the follow-on windows.
  const bool may_change = right_granted(rights(), 0) || right_granted(rights(), 1);
  for (QPushButton* b : {BTN_PICTURE, BTN_SALARY, BTN_FAMILY, BTN_QUALIFICATION})
    b->setEnabled(on && may_change);
}

// Empties text boxes, lists and ticks; date fields in the map are passed over and keep their dates
// until show_master_fields sets them.
void FRM_EMPLOYEE_MASTER::clear_fields()
{
  for (QWidget* w : std::as_const(fields_)) {
    if (auto* b = qobject_cast<QLineEdit*>(w))
      b->clear();
    else if (auto* c = qobject_cast<QComboBox*>(w)) {
      // An editable list keeps typed text apart from its choice, so both are cleared.
      c->setCurrentIndex(-1);
      c->setEditText(QString());
    } else if (auto* t = qobject_cast<QCheckBox*>(w))
      t->setChecked(false);
  }
  CMB_LOGIN_ID->setCurrentIndex(-1);
  CMB_LOGIN_ID->setEditText(QString());
  IMG_EMP->clear();
  const auto [from, to] = default_totals_period(ctx_.YEAR_FROM, ctx_.clock->today());
  DTP_MIS[0]->setDate(from);
  DTP_MIS[1]->setDate(to);
  // Button 3 is the monthly grouping by salary type, the same one BTN_MIS_Click falls back on.
  OPT_MIS[3]->setChecked(true);
  // The totals are closed before the grid reloads, so no figures of the employee before stay on
  // screen.
  totals_.Close();
  DBG_MIS->reload();
}

// Looks up the code left in the box and shows its employee. Both sides go through normal_code, so
// different spellings of one code still meet. An empty code passes; an unknown one is cleared and
// returns false.
bool FRM_EMPLOYEE_MASTER::code_left()
{
  const QString code = normal_code(txt_Ecode->text());
  txt_Ecode->setText(code);
  if (code.isEmpty())
    return true;
  const auto it = std::find_if(employees_.cbegin(), employees_.cend(),
                               [&code](const Employee& e) { return normal_code(e.ecode) == code; });
  if (it == employees_.cend()) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Invalid Employee Code"));
    shown_ = false;
    txt_Ecode->clear();
    DC_Ename->setCurrentIndex(-1);
    DC_Ename->setEditText(QString());
    return false;
  }
  show_employee(*it);
  // BTN_Edit may be hidden, and then Cancel takes the focus.
  focus_later(BTN_Edit->isVisible() ? BTN_Edit : BTN_Cancel);
  return true;
}

bool FRM_EMPLOYEE_MASTER::name_left()
{
  const QString name = DC_Ename->currentText();
  // Leaving the name of the employee already shown does nothing, so the record is not loaded again
  // over the fields.
  if (name.trimmed().isEmpty() || (shown_ && name == current_.display_name()))
    return true;
  const auto it = std::find_if(employees_.cbegin(), employees_.cend(),
                               [&name](const Employee& e) { return e.display_name() == name; });
  if (it == employees_.cend()) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Invalid Employee"));
    // Cancel clears the window and moves the focus to the code itself, so the check passes rather
    // than holding the user in the name.
    BTN_Cancel_Click();
    return true;
  }
  show_employee(*it);
  focus_later(BTN_Edit->isVisible() ? BTN_Edit : BTN_Cancel);
  return true;
}

// Fills the window from one employee and leaves it in view mode. The order counts: the fields are
// cleared first, shown_ is set before set_fields_enabled reads it, and the code is in its box
// before BTN_MIS_Click takes it from there.
void FRM_EMPLOYEE_MASTER::show_employee(const Employee& e)
{
  clear_fields();
  current_ = e;
  shown_ = true;
  adding_ = false;
  txt_Ecode->setText(normal_code(e.ecode));
  {
    const QSignalBlocker block(DC_Ename);
    DC_Ename->setCurrentIndex(DC_Ename->findData(e.ecode));
    DC_Ename->setEditText(e.display_name());
  }
  show_photograph(e.ecode);
  // The fill-ins go into a copy, so current_ keeps the record as it was read. A week-off count of
  // blank or 0, for example, is shown as 1.
  Employee shown = e;
  if (shown.nowd.trimmed().isEmpty() || shown.nowd.trimmed() == QLatin1String("0"))
    shown.nowd = QStringLiteral("1");
  if (shown.currency.trimmed().isEmpty())
    shown.currency = company_.currency;
  if (shown.leaving_reason.isEmpty())
    shown.leaving_reason = QStringLiteral(".");
  show_master_fields(fields_, shown, ctx_.clock->today());
  const QList<int> days = week_off_days(e.wdoff.isEmpty() ? QStringLiteral("0") : e.wdoff);
  for (int day = 0; day < LST_WDOFF->count(); ++day)
    LST_WDOFF->item(day)->setCheckState(days.contains(day) ? Qt::Checked : Qt::Unchecked);
  LBL_GRATUITY->setText(e.contract_employee ? QStringLiteral("Gratuity %") : QStringLiteral("Retirement (Mth/Yr)"));
  const QString login = login_of_employee(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, e.ecode);
  CMB_LOGIN_ID->setEditText(login);
  // The record holds account codes and the lists show names; an empty code skips the lookup and
  // shows nothing.
  const QString accounts[] = {e.salaryac, e.imprestac, e.advanceac};
  for (int i = 0; i < 3; ++i)
    combo(QStringLiteral("CMB_Imperest_%1").arg(i))
      ->setEditText(accounts[i].isEmpty() ? QString() : account_name(ctx_.CS_BRIMVALETTA, accounts[i]));
  set_mode(Mode::View);
  BTN_Add->hide();
  set_fields_enabled(false);
  // A linked login cannot be changed here.
  CMB_LOGIN_ID->setProperty("linked", !login.isEmpty());
  set_companion_buttons(true);
  BTN_MIS_Click();
}

void FRM_EMPLOYEE_MASTER::show_photograph(const QString& code)
{
  IMG_EMP->clear();
  if (code.trimmed().isEmpty())
    return;
  IMAGE_MODULE store(ctx_);
  const QString file = IMAGE_MODULE::temporary_file(normal_code(code));
  // The picture is loaded into memory from the temporary file, which can then be removed at once.
  // Without a stored picture the placeholder is shown, if it exists.
  if (store.SetImage(normal_code(code), QStringLiteral("PAY"))) {
    IMG_EMP->setPixmap(QPixmap(file));
    QFile::remove(file);
    return;
  }
  const QString placeholder = placeholder_photograph();
  if (QFile::exists(placeholder))
    IMG_EMP->setPixmap(QPixmap(placeholder));
}

// Starts a new employee from the company's settings. set_fields_enabled runs before the single
// fields are closed again, and the values are shown before the zeros among them are cleared.
void FRM_EMPLOYEE_MASTER::BTN_Add_Click()
{
  txt_Ecode->clear();
  clear_fields();
  DC_Ename->setCurrentIndex(-1);
  DC_Ename->setEditText(QString());
  adding_ = true;
  shown_ = false;
  set_mode(Mode::Add);
  set_fields_enabled(true);
  // The leaving date and CMB_Status_9 stay closed while an employee is being added.
  for (QWidget* w : {static_cast<QWidget*>(date(4)), fields_.value(QStringLiteral("CMB_Status_9"))})
    w->setEnabled(false);
  // A new employee starts from the company's settings, never from the employee shown before.
  NewEmployeeSettings settings{company_.pf_pcnt, company_.employee_esi_pcnt, company_.employer_esi_pcnt};
  Employee e = new_employee(settings, ctx_.clock->today(), ctx_.mCOMPANY_NUMBER, casual_);
  // The first bank in the list is proposed; with an empty list the name is empty.
  e.bankname = combo(QStringLiteral("CMB_BANKNAM"))->itemText(0);
  show_master_fields(fields_, e, ctx_.clock->today());
  // Numbers a new employee has not been given yet show empty; the percentages are the company's.
  for (const MasterField& f : master_fields())
    if (f.kind == MasterField::Number && !QByteArray(f.control).contains("PCNT") && !QByteArray(f.control).contains("Percentage"))
      if (QLineEdit* b = box(QString::fromLatin1(f.control)); b->text() == QLatin1String("0"))
        b->clear();
  for (const char* open : {"cmb_Mode", "CMB_OTType", "CMB_CURRENCY", "CMB_Status_9"})
    combo(QString::fromLatin1(open))->setEditText(QString());
  for (int day = 0; day < LST_WDOFF->count(); ++day)
    LST_WDOFF->item(day)->setCheckState(day == 0 ? Qt::Checked : Qt::Unchecked);
  if (home_country(ctx_.mCOMPANY_NUMBER))
    for (const char* closed : {"TXT_PFPercentage_1", "TXT_ESIPCNT_0", "TXT_ESIPCNT_1", "txt_Despensary"})
      fields_.value(QString::fromLatin1(closed))->setEnabled(false);
  // read_employee starts from current_, so the new record must replace the old one here, or
  // members without a field would come from the employee shown before.
  current_ = e;
  // With no step under way, the next Update saves the employee before it asks any question.
  step_ = CompanionStep::None;
  set_companion_buttons(false);
  focus_later(combo(QStringLiteral("CMB_INITIAL")));
}

void FRM_EMPLOYEE_MASTER::BTN_Edit_Click()
{
  if (!shown_)
    return;
  adding_ = false;
  set_mode(Mode::Edit);
  set_fields_enabled(true);
  // A casual worker's identity number is the code.
  if (casual_)
    box(QStringLiteral("TXT_ID_0"))->setEnabled(false);
  // This follows set_fields_enabled, which has just opened the login whether it is linked or not.
  CMB_LOGIN_ID->setEnabled(!CMB_LOGIN_ID->property("linked").toBool());
  after_payment_mode();
  set_companion_buttons(true);
  focus_later(combo(QStringLiteral("CMB_INITIAL")));
}

void FRM_EMPLOYEE_MASTER::BTN_Delete_Click()
{
  // Employees are never deleted: their rows carry the salary history.
  SHOW_MESSAGE(ctx_, 1, QStringLiteral("CANNOT Delete Employee"));
}

// Returns to the empty view from any state. shown_ is cleared before set_fields_enabled, so tabs 1
// to 3 close with the rest.
void FRM_EMPLOYEE_MASTER::BTN_Cancel_Click()
{
  IMG_EMP->clear();
  shown_ = false;
  adding_ = false;
  step_ = CompanionStep::None;
  current_ = Employee();
  set_mode(Mode::View);
  set_companion_buttons(false);
  set_fields_enabled(false);
  clear_fields();
  txt_Ecode->clear();
  txt_Ecode->setEnabled(true);
  {
    const QSignalBlocker block(DC_Ename);
    DC_Ename->setCurrentIndex(-1);
    DC_Ename->setEditText(QString());
  }
  SSTAB_PM->setCurrentIndex(0);
  focus_later(txt_Ecode);
}

// Builds the record to save from current_ with the fields written over it, so members no field
// shows keep their values.
Employee FRM_EMPLOYEE_MASTER::read_employee() const
{
  Employee e = current_;
  read_master_fields(fields_, e);
  e.company = ctx_.mCOMPANY_NUMBER;
  // This must come after read_master_fields. The picker shows its latest date when there is no
  // leaving date, so what it holds goes through stored_leaving_date first.
  e.edol = stored_leaving_date(date(4)->date());
  QList<int> days;
  for (int day = 0; day < LST_WDOFF->count(); ++day)
    if (LST_WDOFF->item(day)->checkState() == Qt::Checked)
      days << day;
  e.wdoff = week_off_text(days);
  // An empty currency rate counts as 1, which leaves amounts unchanged when multiplied by it.
  if (box(QStringLiteral("TXT_CURRENCY_RATE"))->text().trimmed().isEmpty())
    e.currency_rate = 1;
  return e;
}

// Returns the first number field's problem and takes the user to that field; an empty text means
// there is none.
QString FRM_EMPLOYEE_MASTER::number_fields_problem()
{
  for (const MasterField& f : master_fields()) {
    // TXT_DEPENDENTS has no number member to write to, yet its text is checked like the others.
    if (f.kind != MasterField::Number || (!f.number && QLatin1String(f.control) != QLatin1String("TXT_DEPENDENTS")))
      continue;
    QLineEdit* b = box(QString::fromLatin1(f.control));
    if (const QString problem = number_problem(QString::fromLatin1(f.caption), b->text()); !problem.isEmpty()) {
      // The box sits in a frame and the frame in a tab page, so the page is two parents up. It is
      // brought to the front first, as a box on a hidden page cannot take the focus.
      SSTAB_PM->setCurrentIndex(SSTAB_PM->indexOf(b->parentWidget()->parentWidget()));
      b->setFocus();
      return problem;
    }
  }
  return {};
}

// Asks for a code until one is accepted or the user cancels. Each answer, cut to kCodeWidth
// characters, is put in the code box even when it is then refused.
std::optional<QString> FRM_EMPLOYEE_MASTER::typed_code()
{
  for (;;) {
    const std::optional<QString> answer = ctx_.ui->ask_input(QStringLiteral("Employee Code (Max 10 Digits)"),
                                                             QStringLiteral("Manually Assign Employee Code"), QString());
    // Cancel gives up the save; the entry stays for the user to change or cancel.
    if (!answer)
      return std::nullopt;
    QString code = *answer;
    const QString problem = typed_code_problem(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, code);
    txt_Ecode->setText(code.left(kCodeWidth));
    if (problem.isEmpty())
      return code;
    SHOW_MESSAGE(ctx_, 1, problem);
  }
}

// Checks the names and numbers, then saves, and returns true only once the employee is stored. On
// success the code box and current_ hold the code and rowpos the save gave, which the follow-on
// windows depend on.
bool FRM_EMPLOYEE_MASTER::save()
{
  const Employee e = read_employee();
  if (e.fname.trimmed().isEmpty() || e.lname.trimmed().isEmpty()) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("First & Last Name Cannot be blank"));
    SSTAB_PM->setCurrentIndex(0);
    box(QStringLiteral("TXT_Fname"))->setFocus();
    return false;
  }
  if (const QString problem = number_fields_problem(); !problem.isEmpty()) {
    SHOW_MESSAGE(ctx_, 1, problem);
    return false;
  }
  SaveOptions options;
  options.adding = adding_;
  options.casual = casual_;
  options.codes = codes_;
  options.company_currency = company_.currency;
  options.identity_caption = LBL_ID[0]->text();
  options.may_link_login = may_link_logins(ctx_);
  EmployeeEntry entry{e, {}, {}};
  for (int i = 0; i < 3; ++i)
    entry.account_texts[i] = combo(QStringLiteral("CMB_Imperest_%1").arg(i))->currentText();
  // A closed list means the login is already linked, so none is sent; a casual worker has none to
  // send.
  if (CMB_LOGIN_ID->isEnabled() && !casual_)
    entry.login = CMB_LOGIN_ID->currentText().trimmed();
  // The loop goes round again only when a typed code was taken; every other outcome leaves it.
  for (;;) {
    if (adding_ && !casual_ && !codes_.automatic) {
      const std::optional<QString> code = typed_code();
      if (!code)
        return false;
      options.typed_code = *code;
    }
    // An automatic code is taken under its prefix's lock, which a save on another workstation may
    // hold: on a connection of its own.
    const std::optional<SaveResult> saved = run_tool(
      ctx_, QStringLiteral("Saving the employee"),
      another_workstation_message(QStringLiteral("the employee codes (saving another employee)")),
      [](AppContext& own, const EmployeeEntry& asked, const SaveOptions& how, const AuditStamp& stamp) {
        return SAVE_EMPLOYEE(own.CS_BRIMVALETTA, asked, how, stamp);
      },
      entry, options, audit_stamp(ctx_));
    if (!saved)
      return false;
    const SaveResult& result = *saved;
    if (result.status == SaveResult::Status::Refused) {
      SHOW_MESSAGE(ctx_, 1, result.message);
      return false;
    }
    if (result.status == SaveResult::Status::CodeTaken) {
      // Another workstation took the typed code meanwhile: another one is asked for.
      SHOW_MESSAGE(ctx_, 1, result.message);
      if (adding_ && !casual_ && !codes_.automatic)
        continue;
      return false;
    }
    // The employee is already stored at this point, so a message about the login does not stop the
    // rest.
    if (!result.link_message.isEmpty())
      SHOW_MESSAGE(ctx_, 1, result.link_message);
    txt_Ecode->setText(result.code);
    current_ = e;
    current_.ecode = result.code;
    current_.rowpos = result.rowpos;
    // Each new account is added to all three lists, not just to the one it was typed in: i runs
    // over the accounts, k over the lists.
    for (int i = 0; i < 3 && i < result.created_accounts.size(); ++i)
      for (int k = 0; k < 3; ++k)
        combo(QStringLiteral("CMB_Imperest_%1").arg(k))->addItem(result.created_accounts[i]);
    return true;
  }
}

void FRM_EMPLOYEE_MASTER::BTN_Update_Click()
{
  // Once a follow-on step has begun the employee is already stored, so Update goes straight on to
  // the questions. Saving here again would add the employee a second time.
  if (step_ == CompanionStep::None && !save())
    return;
  FRAM_CODE->setEnabled(false);
  if (adding_) {
    companions();
    return;
  }
  end_update();
}

void FRM_EMPLOYEE_MASTER::end_update()
{
  load_list();
  BTN_Cancel_Click();
}

// Asks the questions that remain after step_. No goes on to the next question; Yes opens that
// window and returns, and companion_closed takes up the chain when it closes. When all are
// answered No, the entry ends.
void FRM_EMPLOYEE_MASTER::companions()
{
  for (const CompanionQuestion& q : companion_questions(step_, casual_)) {
    if (SHOW_MESSAGE(ctx_, 1, q.text, QStringLiteral("4")) != msgbox::Yes)
      continue;
    // The step is noted before the window opens, so that its closing, or another Update if it does
    // not open, continues after it.
    step_ = q.step;
    switch (q.step) {
    case CompanionStep::Picture: BTN_PICTURE_Click(); break;
    case CompanionStep::Salary: BTN_SALARY_Click(); break;
    case CompanionStep::Qualification: BTN_QUALIFICATION_Click(); break;
    case CompanionStep::Family: BTN_FAMILY_Click(); break;
    case CompanionStep::None: break;
    }
    return;
  }
  end_update();
}

// Gives the master back when a follow-on window is gone. A window opened from its button during a
// view or an edit ends here, with no further question.
void FRM_EMPLOYEE_MASTER::companion_closed()
{
  setEnabled(true);
  if (!adding_ || step_ == CompanionStep::None)
    return;
  // The next question follows; after the family window (or in the casual form) the entry ends.
  if (!casual_ && step_ != CompanionStep::Family)
    BTN_Update_Click();
  else
    end_update();
}

// Opens a follow-on window and disables the master until it closes. Returns null, with the master
// still enabled, when there is no code, the main window is not found or the window does not open.
QWidget* FRM_EMPLOYEE_MASTER::open_companion(const QString& window_name)
{
  if (txt_Ecode->text().trimmed().isEmpty()) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Employee not selected"));
    return nullptr;
  }
  auto* main = qobject_cast<MDI_START_FRM*>(window());
  QWidget* companion = main ? main->show_module_window(window_name) : nullptr;
  if (!companion)
    return nullptr;
  setEnabled(false);
  companion_ = companion;
  // The master may open many such windows in its life; the unique connection keeps frame_activated
  // from being called several times for one activation.
  if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()); frame && frame->mdiArea())
    connect(frame->mdiArea(), &QMdiArea::subWindowActivated, this, &FRM_EMPLOYEE_MASTER::frame_activated,
            Qt::UniqueConnection);
  // The signal comes while the window is still being destroyed, so the rest is queued until that
  // is over. Tying it to this drops the call if the master goes first.
  connect(companion, &QObject::destroyed, this, [this] {
    QMetaObject::invokeMethod(this, [this] { guarded(QStringLiteral("SSTAB_PM_GotFocus"), [this] { companion_closed(); }); },
                              Qt::QueuedConnection);
  });
  return companion;
}

void FRM_EMPLOYEE_MASTER::frame_activated(QMdiSubWindow* frame)
{
  // Acts only when the disabled master's own frame comes to the front while a follow-on window is
  // open, and then brings that window forward.
  if (!frame || frame != parentWidget() || isEnabled() || !companion_)
    return;
  // Queued: the area is still activating the master's frame.
  QMetaObject::invokeMethod(
    this,
    [this] {
      // A follow-on window that is closing gives the master back instead.
      if (!companion_ || !companion_->isVisible() || isEnabled())
        return;
      if (auto* front = qobject_cast<QMdiSubWindow*>(companion_->parentWidget()); front && front->mdiArea())
        front->mdiArea()->setActiveSubWindow(front);
    },
    Qt::QueuedConnection);
}

void FRM_EMPLOYEE_MASTER::BTN_SALARY_Click()
{
  // The cast of a null window is null as well, so nothing is chosen when the window did not open.
  if (auto* w = qobject_cast<EmployeeCompanionWindow*>(open_companion(QStringLiteral("FRM_EMPLOYEE_CHANGE"))))
    w->choose(txt_Ecode->text(), this);
}

void FRM_EMPLOYEE_MASTER::BTN_FAMILY_Click()
{
  if (auto* w = qobject_cast<EmployeeCompanionWindow*>(open_companion(QStringLiteral("FRM_EMPLOYEE_FAMILY"))))
    w->choose(txt_Ecode->text(), this);
}

void FRM_EMPLOYEE_MASTER::BTN_QUALIFICATION_Click()
{
  if (auto* w = qobject_cast<EmployeeCompanionWindow*>(open_companion(QStringLiteral("FRM_EMPLOYEE_QUALIFICATION"))))
    w->choose(txt_Ecode->text(), this);
}

void FRM_EMPLOYEE_MASTER::BTN_PICTURE_Click()
{
  // A picture window of another employee gives way to this one.
  if (auto* main = qobject_cast<MDI_START_FRM*>(window()))
    if (QWidget* open = main->open_window(QStringLiteral("FRM_IMAGE_CHANGE")))
      open->close();
  auto* w = qobject_cast<FRM_IMAGE_CHANGE*>(open_companion(QStringLiteral("FRM_IMAGE_CHANGE")));
  if (!w)
    return;
  const QString code = normal_code(txt_Ecode->text());
  const bool alter = right_granted(rights(), 0) || right_granted(rights(), 1);
  IMAGE_MODULE store(ctx_);
  const QString file = IMAGE_MODULE::temporary_file(code);
  const bool stored = store.SetImage(code, QStringLiteral("PAY"));
  // The label names whose picture it is, also while there is none.
  w->set_item(code, QStringLiteral("PAY"), alter, read_employee().full_name(),
              stored ? file : placeholder_photograph());
  // The temporary file is removed only after set_item has been given its name.
  if (stored)
    QFile::remove(file);
  // A picture saved there appears in the master at once, without loading the employee again.
  connect(w, &FRM_IMAGE_CHANGE::picture_saved, this, [this](const QString& saved) { IMG_EMP->setPixmap(QPixmap(saved)); });
}

// Fills the totals grid for the code in the box over the chosen period. Without a code or salary
// heads it leaves the grid as it is.
void FRM_EMPLOYEE_MASTER::BTN_MIS_Click()
{
  const QString code = txt_Ecode->text();
  if (code.isEmpty() || !heads_)
    return;
  TotalsGrouping grouping = TotalsGrouping::MonthlyBySalaryType;
  // The groupings stand in the order of the option buttons: with button 1 ticked, the totals are
  // grouped by salary type.
  const TotalsGrouping groupings[] = {TotalsGrouping::Whole, TotalsGrouping::BySalaryType, TotalsGrouping::Monthly,
                                      TotalsGrouping::MonthlyBySalaryType};
  for (int i = 0; i < 4; ++i)
    if (OPT_MIS[i]->isChecked())
      grouping = groupings[i];
  db::Connection& conn = ctx_.CS_BRIMVALETTA;
  const QString sql = salary_totals_sql(grouping, heads_->leave_total_items(conn, ctx_.mCOMPANY_NUMBER),
                                        heads_->head_total_items(conn, ctx_.mCOMPANY_NUMBER));
  totals_.Open(conn, sql, ado::LockReadOnly,
               salary_totals_params(ctx_.mCOMPANY_NUMBER, code, DTP_MIS[0]->date(), DTP_MIS[1]->date()));
  DBG_MIS->reload();
}
