/*
 * Runs the sign-in from the company list to the main window. The constructor sets up the fields
 * and folders, and activate() fills the list. Leaving the list or clicking a row opens that
 * company and unlocks the user fields; OK then has the user checked and opens the main window,
 * asks for a new password, or ends the program. eventFilter() turns focus changes and keys into
 * these steps, so moving the focus in code can set one off. chosen_item_ and company_open_ record
 * which company was tried and whether it opened, and once ended_ is set the window takes no
 * further choice or sign-in.
 */
#include "signin/windows/frm_login.h"

#include "signin/windows/sign_in_tools.h"
#include "signin/windows/sign_time_tool.h"

#include "common/app_context.h"
#include "common/dates.h"
#include "common/windows/form_resizing.h"
#include "common/windows/list_widgets.h"
#include "common/messages.h"
#include "common/program_version.h"
#include "common/settings_files.h"
#include "common/texts.h"
#include "signin/company_choice.h"
#include "signin/company_list.h"
#include "schema/windows/schema_runs.h"
#include "signin/windows/frm_login_password.h"
#include "signin/windows/mdi_start_frm.h"
#include "signin/user_check.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTextStream>
#include <QVBoxLayout>

namespace {

// Folder names relative to the install folder. load() makes sure they exist before it looks for
// files in DATA and FONTS.
const QStringList kInstallFolders{
  QStringLiteral("DOWNLOAD"), QStringLiteral("UPLOAD"), QStringLiteral("REPORTS"), QStringLiteral("PICTURES"),
  QStringLiteral("PT"), QStringLiteral("FONTS"), QStringLiteral("DATA"), QStringLiteral("EMPLOYEE"),
  QStringLiteral("TEMP"), QStringLiteral("LOG"), QStringLiteral("TAX RETURN"), QStringLiteral("BACKUP"),
  QStringLiteral("EWayBill"), QStringLiteral("EInvoice"),
};

// Hands back the same pointer with its own type, so build() can create, name and store a widget in
// one statement.
template <typename W>
W* named(W* widget, const char* name)
{
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// A file that cannot be opened and one with an empty first line both give an empty string, so the
// caller cannot tell them apart.
QString first_line(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    return {};
  return QTextStream(&file).readLine().trimmed();
}

} // namespace

// build() must run before load(), which writes translated captions into the labels and locks the
// user fields. The company list stays empty until activate() is called.
FRM_LOGIN::FRM_LOGIN(AppContext& ctx, const WindowRegistry& registry, QWidget* parent)
  : QWidget(parent), ctx_(ctx), registry_(registry)
{
  setObjectName(QStringLiteral("FRM_LOGIN"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
  QFont f(QStringLiteral("Arial"), 8);
  f.setBold(true);
  setFont(f);
  build();
  load();
}

FRM_LOGIN::~FRM_LOGIN()
{
  // The main window is created without a parent, so it is deleted here if still open. If it has
  // already deleted itself on closing, the QPointer is null and the delete does nothing.
  delete main_.data();
}

// The order of creation matters: Qt takes it as the tab order, which Enter follows through
// focusNextChild(). From the list it leads to the work date, the user name and the password,
// passing over the group box while that is hidden.
void FRM_LOGIN::build()
{
  LBL_COMPANY = named(new QLabel(QStringLiteral("Company List"), this), "LBL_COMPANY");
  LBL_COMPANY->setAlignment(Qt::AlignCenter);
  LBL_COMPANY->setStyleSheet(QStringLiteral("font: bold 12pt 'Arial';"));
  LST_COMPANY = list_box(this, QStringLiteral("LST_COMPANY"));
  LST_COMPANY->setStyleSheet(QStringLiteral("font: bold 9pt 'Arial';"));
  CMB_GROUP = named(new QComboBox(this), "CMB_GROUP");
  CMB_GROUP->setEditable(true);
  CMB_GROUP->hide();
  CMB_GROUP->setEnabled(false);
  LBL_WORKDATE = named(new QLabel(QStringLiteral("&Work Date"), this), "LBL_WORKDATE");
  DTP_WRKDT = named(new QDateEdit(this), "DTP_WRKDT");
  DTP_WRKDT->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  DTP_WRKDT->setCalendarPopup(true);
  LBL_WORKDATE->setBuddy(DTP_WRKDT);
  LBL_USERNAME = named(new QLabel(QStringLiteral("&User Name"), this), "LBL_USERNAME");
  DCMB_USERNAME = named(new QComboBox(this), "DCMB_USERNAME");
  DCMB_USERNAME->setEditable(true);
  LBL_USERNAME->setBuddy(DCMB_USERNAME);
  LBL_PASSWORD = named(new QLabel(QStringLiteral("&Password"), this), "LBL_PASSWORD");
  TXT_PASSWORD = named(new QLineEdit(this), "TXT_PASSWORD");
  TXT_PASSWORD->setMaxLength(15);
  TXT_PASSWORD->setEchoMode(QLineEdit::Password);
  LBL_PASSWORD->setBuddy(TXT_PASSWORD);
  BTN_OK = named(new QPushButton(QStringLiteral("&OK"), this), "BTN_OK");
  BTN_OK->setDefault(true);
  BTN_EXIT = named(new QPushButton(QStringLiteral("&Exit"), this), "BTN_EXIT");
  IMG_LAN = named(new QLabel(this), "IMG_LAN");
  IMG_LAN->setFixedSize(24, 24);
  LBL_DRUV = named(new QLabel(QStringLiteral("Brimvaletta payroll - support: your supplier"), this), "LBL_DRUV");
  LBL_DRUV->setFrameShape(QFrame::Box);
  LBL_DRUV->setAlignment(Qt::AlignCenter);
  LBL_DRUV->setMargin(2);
  CHK_KillSound = named(new QCheckBox(QStringLiteral("Kill Sound"), this), "CHK_KillSound");

  auto* fields = new QGridLayout;
  fields->addWidget(LBL_WORKDATE, 0, 1);
  fields->addWidget(DTP_WRKDT, 0, 2);
  fields->addWidget(IMG_LAN, 1, 0);
  fields->addWidget(LBL_USERNAME, 1, 1);
  fields->addWidget(DCMB_USERNAME, 1, 2);
  fields->addWidget(LBL_PASSWORD, 2, 1);
  fields->addWidget(TXT_PASSWORD, 2, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(CHK_KillSound);
  buttons->addStretch();
  buttons->addWidget(BTN_OK);
  buttons->addWidget(BTN_EXIT);
  auto* content = new QVBoxLayout;
  content->addWidget(LBL_COMPANY);
  content->addWidget(LST_COMPANY, 1);
  content->addWidget(CMB_GROUP);
  content->addLayout(fields);
  content->addLayout(buttons);
  // The supplier's line is the window's status line: it runs along the whole foot, edge to edge,
  // where inside the margins it looked like a strip cut off a wider line. The rest keeps the
  // window's own margins and spacing.
  auto* layout = new QVBoxLayout(this);
  // The margins and spacing are read from the outer layout here, before the lines below set them
  // to zero. The other way round, the fields would lose theirs too.
  content->setContentsMargins(layout->contentsMargins());
  content->setSpacing(layout->spacing());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(content, 1);
  layout->addWidget(LBL_DRUV);
  resize(393, 434);

  // These five fields report to eventFilter(). They are hooked up only after all the widgets
  // exist, because its branches use several of them.
  LST_COMPANY->installEventFilter(this);
  DTP_WRKDT->installEventFilter(this);
  CMB_GROUP->installEventFilter(this);
  DCMB_USERNAME->installEventFilter(this);
  TXT_PASSWORD->installEventFilter(this);
  // A double click runs the whole choice even for the company already open; a single click goes
  // through company_clicked(), which does not open it again.
  connect(LST_COMPANY, &QListWidget::itemDoubleClicked, this, [this] { on_LST_COMPANY_lostFocus(); });
  connect(LST_COMPANY, &QListWidget::itemClicked, this, &FRM_LOGIN::company_clicked);
  connect(BTN_OK, &QPushButton::clicked, this, &FRM_LOGIN::on_BTN_OK_clicked);
  connect(BTN_EXIT, &QPushButton::clicked, this, &FRM_LOGIN::on_BTN_EXIT_clicked);
  connect(CHK_KillSound, &QCheckBox::toggled, this, [this](bool on) { ctx_.CHK_KillSound = on; });
  // Enter in the password field needs this connection: the window is a plain QWidget, and a
  // default button answers Enter by itself only in a QDialog.
  connect(TXT_PASSWORD, &QLineEdit::returnPressed, this, &FRM_LOGIN::on_BTN_OK_clicked);
}

// Each caption from build() is passed along as the default for its translated text, and stays
// untouched when INIT_LANGUAGE() returns false.
void FRM_LOGIN::load()
{
  if (INIT_LANGUAGE(ctx_)) {
    setWindowTitle(GET_TEXT(ctx_, 101, QStringLiteral("Brimvaletta Login")));
    LBL_COMPANY->setText(GET_TEXT(ctx_, 102, LBL_COMPANY->text()));
    LBL_WORKDATE->setText(GET_TEXT(ctx_, 103, LBL_WORKDATE->text()));
    LBL_USERNAME->setText(GET_TEXT(ctx_, 104, LBL_USERNAME->text()));
    LBL_PASSWORD->setText(GET_TEXT(ctx_, 105, LBL_PASSWORD->text()));
    LBL_DRUV->setText(GET_TEXT(ctx_, 127, LBL_DRUV->text()));
  }
  ctx_.mSystemName = COMPUTER_NAME(ctx_);
  QDir().mkpath(install_folder());
  // mkpath() also succeeds for a folder that is already there, so this can run at each start.
  for (const QString& folder : kInstallFolders)
    QDir(install_folder()).mkpath(folder);
  ctx_.PDF_READER_PATH = first_line(install_path(QStringLiteral("DATA/ADOBEPATH.TXT")));
  // Only a path that is given but leads to no file brings the message; a missing or empty
  // ADOBEPATH.TXT passes silently. Neither this nor the font message stops the sign-in.
  if (!ctx_.PDF_READER_PATH.isEmpty() && !QFile::exists(ctx_.PDF_READER_PATH))
    ctx_.ui->message_box(QStringLiteral("Wrong Adobe Reader Path Defined in file %1.")
                           .arg(QDir::toNativeSeparators(install_path(QStringLiteral("DATA/AdobePath.TXT")))),
                         msgbox::OkOnly, {});
  if (!QFile::exists(install_path(QStringLiteral("FONTS/Courier.afm"))))
    ctx_.ui->message_box(QStringLiteral("Adobe FONT Files Missing IN %1 Folder")
                           .arg(QDir::toNativeSeparators(install_path(QStringLiteral("FONTS")))),
                         msgbox::OkOnly, {});
  set_user_fields_enabled(false);
}

// The three are switched together. on_BTN_OK_clicked() looks at the button's state, so while they
// are off a sign-in cannot start.
void FRM_LOGIN::set_user_fields_enabled(bool enabled)
{
  DCMB_USERNAME->setEnabled(enabled);
  TXT_PASSWORD->setEnabled(enabled);
  BTN_OK->setEnabled(enabled);
}

void FRM_LOGIN::show_lamp()
{
  IMG_LAN->setToolTip(ctx_.IMG_LAN.tool_tip);
  // Pictures 1 to 204 count as connected: 204 gives green, while 0 and 205 give red. The radius of
  // 12 is half the label's fixed 24, which makes the lamp round.
  const bool connected = ctx_.IMG_LAN.picture > 0 && ctx_.IMG_LAN.picture < 205;
  IMG_LAN->setStyleSheet(connected ? QStringLiteral("background: #2ecc40; border-radius: 12px;")
                                   : QStringLiteral("background: #c0392b; border-radius: 12px;"));
}

// The work date is set in both the field and the context, so a date from an earlier sign-in does
// not carry over. Loading the list may end the program, so code that goes on after this call must
// look at ended_.
void FRM_LOGIN::activate()
{
  CMB_GROUP->hide();
  CMB_GROUP->setEnabled(false);
  SET_APPLICATION(ctx_);
  CHECK_DATE_SETTING(ctx_);
  DTP_WRKDT->setDate(ctx_.clock->today());
  ctx_.DTP_WRKDT = ctx_.clock->today();
  LOAD_COMPANY_LIST();
}

// Forgets the open company and builds the list anew. A failure to open the list, find groups, read
// the head row or list the companies ends the program and returns early, leaving ended_ set for
// the callers.
void FRM_LOGIN::LOAD_COMPANY_LIST()
{
  ctx_.CTR = 1;
  LST_COMPANY->clear();
  chosen_item_.clear();
  // With this cleared, leaving the list runs the full choice again, even for the company that was
  // open before.
  company_open_ = false;
  set_user_fields_enabled(false);
  if (!open_company_list(ctx_)) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Problem Loading Company List\r\n\r\nPlease check Server/Internet Connection"));
    end_program();
    return;
  }
  // The groups are read once, on the first load, and kept for later ones. Adding items to an empty
  // combo box selects the first, so the selection and text are cleared afterwards to leave no
  // group picked.
  if (CMB_GROUP->count() == 0) {
    const QStringList groups = company_groups(ctx_);
    if (groups.isEmpty()) {
      SHOW_MESSAGE(ctx_, 1, QStringLiteral("Problem locating Company/Type"));
      end_program();
      return;
    }
    CMB_GROUP->addItems(groups);
    CMB_GROUP->model()->sort(0);
    CMB_GROUP->setCurrentIndex(-1);
    CMB_GROUP->clearEditText();
  }
  const std::optional<CompanyRow> head = company_list_head(ctx_);
  if (!head) {
    ctx_.ui->message_box(GET_TEXT(ctx_, 114, QStringLiteral("Missing / Invalid Brimvaletta data")), msgbox::OkOnly, {});
    end_program();
    return;
  }
  GREET_USER(ctx_, head->psound);
  if (ctx_.mCOMPANY_NUMBER == 0 && head->version > program_version_text())
    SHOW_MESSAGE(ctx_, 1,
                 GET_TEXT(ctx_, 111, QStringLiteral("Your software version is out of date.")) + QStringLiteral("\r\n")
                   + GET_TEXT(ctx_, 112, QStringLiteral("Please ask your supervisor to update the software")),
                 QStringLiteral("64"));

  const std::optional<QStringList> listed = listed_companies(ctx_, group_);
  // A group counts for one load only. It is cleared even if the listing failed, so the next load
  // passes an empty group unless another is picked.
  group_.clear();
  if (!listed) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Problem Connecting to Server"));
    end_program();
    return;
  }
  LST_COMPANY->addItems(*listed);
  ctx_.CTR += static_cast<int>(listed->size());
  if (LST_COMPANY->count() > 0) {
    // Selecting the first row gives the user something to choose by simply leaving the list. An
    // empty list has no current row, and leaving it then does nothing.
    LST_COMPANY->setCurrentRow(0);
    run_upgrade_gate(ctx_);
  }
  ctx_.mLITM = sign_in_stamp(ctx_.clock->now());
  TXT_PASSWORD->clear();
  // Giving the list the focus also keeps the user fields locked, through the FocusIn branch of
  // eventFilter().
  LST_COMPANY->setFocus();
}

// Opens the current row's company, then fills the user names from the recordset the context holds.
// A successful choice ends on the work date, wherever the focus was heading.
void FRM_LOGIN::on_LST_COMPANY_lostFocus()
{
  const QListWidgetItem* item = LST_COMPANY->currentItem();
  if (!item || ended_)
    return;
  chosen_item_ = item->text();
  const CompanyChoice choice = choose_company(ctx_, chosen_item_, &write_company_opening_from_window);
  // chosen_item_ is kept even when the choice fails, so this flag alone tells whether that company
  // is open. After a database that was not found it is false, and leaving the list again makes a
  // new attempt.
  company_open_ = choice == CompanyChoice::Chosen;
  show_lamp();
  if (choice == CompanyChoice::EndProgram) {
    end_program();
    return;
  }
  if (choice == CompanyChoice::DatabaseNotFound) {
    DTP_WRKDT->setEnabled(true);
    SHOW_MESSAGE(ctx_, 1, GET_TEXT(ctx_, 212, QStringLiteral("Database not found.")), QStringLiteral("16"));
    set_user_fields_enabled(false);
    DTP_WRKDT->setFocus();
    return;
  }
  // Cleared first, or the users of the company chosen before would stay in the box.
  DCMB_USERNAME->clear();
  Recordset& users = ctx_.ADO_USER;
  for (users.MoveFirst(); !users.eof(); users.MoveNext())
    DCMB_USERNAME->addItem(users.Fields(QStringLiteral("USERNAME")).toString());
  // Adding the first item has already selected it, so the name from the context is set afterwards.
  // If that name is empty the box shows blank, and eventFilter() picks the first user when the box
  // gets the focus.
  DCMB_USERNAME->setCurrentText(ctx_.DCMB_USERNAME);
  set_user_fields_enabled(true);
  DTP_WRKDT->setEnabled(true);
  DTP_WRKDT->setFocus();
}

// Sorts real departures from the list from passing ones. Going back to the list locks the user
// fields, so a user who returns and leaves on the same row gets them unlocked without the company
// being opened a second time.
void FRM_LOGIN::leave_company_list(Qt::FocusReason reason)
{
  // Another window coming up over this one (a message, a list dropping down) is no choice.
  if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || choosing_by_click_)
    return;
  const QListWidgetItem* item = LST_COMPANY->currentItem();
  if (!item)
    return;
  // The company already open needs no second choice; its user fields come back as they were.
  if (company_open_ && item->text() == chosen_item_)
    set_user_fields_enabled(true);
  else
    on_LST_COMPANY_lostFocus();
}

// Choosing moves the focus to the work date, which would make leave_company_list() act as well.
// choosing_by_click_ holds it off, and the scoped rollback resets the flag on each way out of the
// choice.
void FRM_LOGIN::company_clicked()
{
  const QListWidgetItem* item = LST_COMPANY->currentItem();
  if (!item || ended_)
    return;
  if (company_open_ && item->text() == chosen_item_) {
    DTP_WRKDT->setFocus(Qt::MouseFocusReason); // leaving the list brings its user fields back
    return;
  }
  // The focus leaves the list on the way: that is no second choice.
  const QScopedValueRollback<bool> clicked(choosing_by_click_, true);
  on_LST_COMPANY_lostFocus();
}

void FRM_LOGIN::start_again()
{
  raise();
  activateWindow();
  activate();
}

void FRM_LOGIN::sign_in_again()
{
  // Both values are copied before the restart: loading the list clears chosen_item_, and the name
  // must outlast the new company choice.
  const QString company = chosen_item_;
  const QString user = ctx_.DCMB_USERNAME;
  start_again();
  const QList<QListWidgetItem*> found = LST_COMPANY->findItems(company, Qt::MatchExactly);
  if (found.isEmpty() || ended_)
    return;
  LST_COMPANY->setCurrentItem(found.first());
  // Called directly, because selecting a row in code chooses nothing by itself.
  on_LST_COMPANY_lostFocus();
  if (!company_open_)
    return;
  // Comes after the choice, which refills the box and sets its own name.
  DCMB_USERNAME->setCurrentText(user);
  TXT_PASSWORD->setFocus();
}

void FRM_LOGIN::show_group_box()
{
  CMB_GROUP->show();
  // Enabled before the focus is set, since a disabled widget does not accept it.
  CMB_GROUP->setEnabled(true);
  CMB_GROUP->setFocus();
}

void FRM_LOGIN::on_CMB_GROUP_lostFocus()
{
  const QString text = CMB_GROUP->currentText().trimmed();
  // The typed text must match a group, letter case and outer blanks aside. Otherwise the focus
  // comes back and the box stays open.
  if (text.isEmpty() || CMB_GROUP->findText(text, Qt::MatchFixedString) < 0) {
    CMB_GROUP->setFocus();
    return;
  }
  CMB_GROUP->hide();
  CMB_GROUP->setEnabled(false);
  // The group is taken as the list spells it, not as typed: " north " becomes "North" if that is
  // the entry. It must be stored before the load below, which uses it and clears it.
  group_ = CMB_GROUP->itemText(CMB_GROUP->findText(text, Qt::MatchFixedString));
  CMB_GROUP->setCurrentIndex(-1);
  CMB_GROUP->clearEditText();
  LOAD_COMPANY_LIST();
  // Must follow the load, which sets CTR to 1 and adds the number of companies; set earlier, the 0
  // would be overwritten.
  ctx_.CTR = 0;
}

// Typing "smith " leaves "SMITH " in the box, and "SMITH" is what is looked up, so an entry
// "Smith" matches. A blank name passes without a message. eventFilter() does not use the result,
// so a refusal shows the message but does not hold the focus.
bool FRM_LOGIN::on_DCMB_USERNAME_validate()
{
  const QString name = DCMB_USERNAME->currentText().toUpper();
  DCMB_USERNAME->setCurrentText(name);
  // Names compare as the user check compares them: trimmed, letter case aside.
  const QString bare = name.trimmed();
  if (bare.isEmpty() || bare == QLatin1String("ADMIN.") || DCMB_USERNAME->findText(bare, Qt::MatchFixedString) >= 0)
    return true;
  ctx_.ui->message_box(GET_TEXT(ctx_, 123, QStringLiteral("Invalid User Name")), msgbox::OkOnly, {});
  return false;
}

void FRM_LOGIN::on_BTN_OK_clicked()
{
  if (ended_ || !BTN_OK->isEnabled())
    return;
  // Stored before the check, so that check_user() and later START_WORK() are given a context with
  // the date on the screen.
  ctx_.DTP_WRKDT = DTP_WRKDT->date();
  switch (check_user(ctx_, DCMB_USERNAME->currentText(), TXT_PASSWORD->text(), &record_sign_time_from_window,
                     &store_password_hash_from_window)) {
  case UserCheck::NoUsers:
  case UserCheck::UnknownUser:
    DCMB_USERNAME->setFocus();
    return;
  case UserCheck::WrongPassword:
    TXT_PASSWORD->setFocus();
    // The rejected password is selected, so typing replaces it.
    TXT_PASSWORD->selectAll();
    return;
  case UserCheck::TooManyAttempts:
    end_program();
    return;
  case UserCheck::ForcedChange:
    open_forced_password_window();
    return;
  case UserCheck::SignedIn:
    start_work();
    return;
  }
}

void FRM_LOGIN::open_forced_password_window()
{
  // The window deletes itself on closing, and password_ then becomes null.
  password_ = new FRM_LOGIN_PASSWORD(ctx_, true, this);
  password_->setWindowFlag(Qt::Window);
  // Must be set before activate(), which looks up the password days by this name; a forced window
  // does not fill it in by itself.
  password_->LBL_USRNAM->setText(ctx_.DCMB_USERNAME);
  connect(password_, &FRM_LOGIN_PASSWORD::exited, this, [this](bool changed) {
    if (!changed) {
      end_program();
      return;
    }
    // The user signs in anew, now with the new password.
    sign_in_again();
  });
  // Closed from its title bar, the window leaves the sign-in to start again.
  connect(password_, &FRM_LOGIN_PASSWORD::dismissed, this, &FRM_LOGIN::start_again);
  // Qt applies a change of modality only when the window is next shown, so it is set before
  // show().
  password_->setWindowModality(Qt::ApplicationModal);
  password_->show();
  CENTER_FORM(password_);
  // Comes after show(), because it brings up the message about the expired password, which belongs
  // over a visible window.
  password_->activate();
}

// The sign-in window is only hidden and serves the next sign-in too. The main window deletes
// itself on closing, which sets main_ to null.
void FRM_LOGIN::start_work()
{
  QString caption;
  MDI_START_FRM* main = new MDI_START_FRM(ctx_, registry_);
  main_ = main;
  main->setAttribute(Qt::WA_DeleteOnClose);
  main->apply_rights(true);
  // START_WORK() receives caption to fill in, so the window title can be set only after it.
  locations_ = START_WORK(ctx_, chosen_item_, caption);
  DTP_WRKDT->setDate(ctx_.DTP_WRKDT);
  hide();
  main->load();
  main->setWindowTitle(caption);
  main->show_labels();
  connect(main, &MDI_START_FRM::signed_off, this, &FRM_LOGIN::main_window_closed);
  connect(main, &MDI_START_FRM::program_end_requested, this, &FRM_LOGIN::end_program);
  if (const QScreen* screen = main->screen())
    main->setGeometry(screen->availableGeometry());
  main->showMaximized();
}

// activate() clears the password and the open company, so the next user starts from the list.
void FRM_LOGIN::main_window_closed()
{
  show();
  activate();
}

void FRM_LOGIN::on_BTN_EXIT_clicked()
{
  end_program();
}

void FRM_LOGIN::end_program()
{
  if (ended_)
    return;
  // Set before the message and the hiding, so that a further call, such as the one from
  // closeEvent(), returns at once and the farewell and the signal come a single time.
  ended_ = true;
  ctx_.CS_BRIMVALETTA.close();
  ctx_.CS_START.close();
  SHOW_MESSAGE(ctx_, 0, GET_TEXT(ctx_, 110, QStringLiteral("Thank you for patronizing Brimvaletta!")));
  hide();
  emit program_ended();
}

void FRM_LOGIN::closeEvent(QCloseEvent* event)
{
  // Closing the sign-in window is leaving the program, as Exit is.
  QWidget::closeEvent(event);
  end_program();
}

bool FRM_LOGIN::eventFilter(QObject* watched, QEvent* event)
{
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && (watched == LST_COMPANY || watched == DTP_WRKDT || watched == CMB_GROUP || watched == DCMB_USERNAME)) {
      // Moving the focus sets off the FocusOut branches below: Enter on the list thus chooses the
      // company, and on the user name checks the name. The password field is left out, as Enter
      // there signs in.
      focusNextChild();
      return true;
    }
  }
  if (watched == LST_COMPANY && event->type() == QEvent::FocusIn) {
    // The user fields wait until the company is chosen by leaving the list.
    set_user_fields_enabled(false);
  } else if (watched == LST_COMPANY && event->type() == QEvent::FocusOut) {
    leave_company_list(static_cast<QFocusEvent*>(event)->reason());
  } else if (watched == DTP_WRKDT && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F12 && !(key->modifiers() & Qt::ShiftModifier)) {
      show_group_box();
      return true;
    }
  } else if (watched == CMB_GROUP && event->type() == QEvent::FocusOut && CMB_GROUP->isVisible()) {
    // Reached only while the box is visible, so a loss of focus after it has been hidden is not
    // taken for a pick.
    on_CMB_GROUP_lostFocus();
  } else if (watched == DCMB_USERNAME && event->type() == QEvent::FocusIn) {
    BTN_OK->setEnabled(DCMB_USERNAME->isEnabled());
    if (DCMB_USERNAME->currentText().isEmpty() && DCMB_USERNAME->count() > 0)
      DCMB_USERNAME->setCurrentIndex(0);
  } else if (watched == TXT_PASSWORD && event->type() == QEvent::FocusIn) {
    // Reached with the mouse as well as from the user name: Enter here must be able to sign in.
    BTN_OK->setEnabled(TXT_PASSWORD->isEnabled());
  } else if (watched == DCMB_USERNAME && event->type() == QEvent::FocusOut) {
    // Runs each time the focus leaves the name, and also puts the text in capitals.
    on_DCMB_USERNAME_validate();
  }
  // Focus events are passed on after the work above, so the fields still handle them as usual;
  // only Enter and F12 are swallowed.
  return QWidget::eventFilter(watched, event);
}
