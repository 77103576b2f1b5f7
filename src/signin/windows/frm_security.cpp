/*
 * Shows and edits what a user may do with the menu options, in a grid of Yes and No cells. rows_
 * describes the grid row by row, while the cell texts hold the rights being edited; grid_rows
 * joins the two for saving. user_validate decides what a name means: a listed user is loaded, and
 * an unknown one becomes a new user on confirmation, with guest rights or rights copied from
 * someone else. new_user_ and user_exists_ carry that decision to the category presets, the
 * password check and the save. A supervisor may choose among users; others see their own entry and
 * cannot toggle its rights.
 */
#include "signin/windows/frm_security.h"

#include "common/another_workstation.h"
#include "common/windows/busy_wait.h"
#include "common/windows/button_strip.h"
#include "common/app_context.h"
#include "reports/excel_export.h"
#include "reports/report_text_writer.h"
#include "common/settings_files.h"
#include "common/texts.h"
#include "common/user_rights.h"
#include "common/value_format.h"
#include "signin/windows/mdi_start_frm.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The cell text is the only record of a right while it is edited: toggle_cell and grid_rows
// compare it with these constants, so whatever writes a cell has to use them.
const QString kYes = QStringLiteral("Yes");
const QString kNo = QStringLiteral("No");
constexpr int kNameLength = 20;
// A letter's position is the index of its option button: M is OPT_SE[0], O is OPT_SE[1] and G is
// OPT_SE[2]. The captions in build have to keep this order.
const char* const kCategories = "MOG";

// A heading as the grid shows it: dots on both sides.
QString dotted(const QString& caption)
{
  // Pads the caption to about 100 characters: "Sales" has 5, and 95 / 2.0 = 47.5 rounds to 48 dots
  // on either side, 101 characters in total.
  const QString dots(qRound((100 - caption.size()) / 2.0), u'.');
  return dots + caption + dots;
}

} // namespace

// lay_out places what build has created, so it comes second. Users are loaded after both, because
// load_user writes into the finished grid.
FRM_SECURITY::FRM_SECURITY(AppContext& ctx)
  : EntryWindow(ctx, {QStringLiteral("FRM_SECURITY"), QStringLiteral("Security Rights"), QStringLiteral("Security Rights"),
                      {0, 60, 10150, 15150}})
{
  build();
  lay_out();
  guarded(QStringLiteral("Form_Load"), [this] {
    if (supervising()) {
      const QStringList users = security_user_names(ctx_);
      for (QComboBox* list : CMB_SE_USER)
        list->addItems(users);
      if (CMB_SE_USER[0]->count() == 0)
        CMB_SE_USER[0]->addItem(QStringLiteral("SUPERVISOR"));
      // Adding items selects the first one; a supervisor starts without a chosen user instead.
      CMB_SE_USER[0]->setCurrentIndex(-1);
      OPT_SE[0]->setChecked(true);
    } else {
      own_user_only();
    }
  });
  FRAM_COPY->hide();
}

bool FRM_SECURITY::supervising() const { return is_supervisor(ctx_.DCMB_USERNAME); }

void FRM_SECURITY::build()
{
  const auto text = [this](int number, const char* english) { return GET_TEXT(ctx_, number, QString::fromLatin1(english)); };
  setWindowTitle(text(6886, "Security Rights"));
  for (int i = 0; i < 2; ++i) {
    CMB_SE_USER[i] = list_field(QStringLiteral("CMB_SE_USER_%1").arg(i), {}, Field::List);
    CMB_SE_USER[i]->setMinimumContentsLength(kNameLength);
    CMB_SE_USER[i]->setInsertPolicy(QComboBox::InsertAlphabetically);
  }
  TXT_SE_PW = text_field(QStringLiteral("TXT_SE_PW"), 15, Field::AnyText);
  TXT_SE_PW->setEchoMode(QLineEdit::Password);
  TXT_LOCATION = text_field(QStringLiteral("TXT_LOCATION"), kNameLength, Field::AnyText);
  FRM_SE = new QGroupBox(text(6890, "User Category"), this);
  FRM_SE->setObjectName(QStringLiteral("FRM_SE"));
  const char* options[] = {"&Manager", "&Operator", "&Guest"};
  auto* category_layout = new QHBoxLayout(FRM_SE);
  for (int i = 0; i < 3; ++i) {
    OPT_SE[i] = new QRadioButton(text(6891 + i, options[i]), FRM_SE);
    OPT_SE[i]->setObjectName(QStringLiteral("OPT_SE_%1").arg(i));
    install(OPT_SE[i], Field::Check);
    category_layout->addWidget(OPT_SE[i]);
    // `clicked` comes from the user and not from setChecked, so load_user can select a category
    // without the preset touching the rights.
    on(OPT_SE[i], &QRadioButton::clicked, QStringLiteral("OPT_SE_Click"), [this, i] { apply_preset(i); });
  }
  build_grid();
  FRAM_COPY = new QGroupBox(QStringLiteral("Copy Rights From"), this);
  FRAM_COPY->setObjectName(QStringLiteral("FRAM_COPY"));
  BTN_COPY = button(QStringLiteral("BTN_COPY"), QStringLiteral("Copy Rights"), &FRM_SECURITY::BTN_COPY_Click);
  BTN_MANUALLY = button(QStringLiteral("BTN_MANUALLY"), QStringLiteral("Will Allocate Manually"), &FRM_SECURITY::BTN_MANUALLY_Click);
  BTN_SE_SAVE = button(QStringLiteral("BTN_SE_SAVE"), text(6896, "&Save"), &FRM_SECURITY::BTN_SE_SAVE_Click);
  BTN_SE_DELETE = button(QStringLiteral("BTN_SE_DELETE"), text(6895, "&Delete User"), &FRM_SECURITY::BTN_SE_DELETE_Click);
  BTN_SE_CANCEL = button(QStringLiteral("BTN_SE_CANCEL"), text(6897, "&Cancel"), &FRM_SECURITY::BTN_SE_CANCEL_Click);
  BTN_SE_EXIT = button(QStringLiteral("BTN_SE_EXIT"), text(6898, "&Exit"), &EntryWindow::close_window);
  BTN_EXCEL = button(QStringLiteral("BTN_EXCEL"), QStringLiteral("Export to Excel"), &FRM_SECURITY::BTN_EXCEL_Click);
  BTN_CHANGE_PASSWORD = button(QStringLiteral("BTN_CHANGE_PASSWORD"), QStringLiteral("Change My &Password"),
                               &FRM_SECURITY::BTN_CHANGE_PASSWORD_Click);
  // load_user shows it when the user on display is the one signed in.
  BTN_CHANGE_PASSWORD->hide();
  for (QPushButton* b : {BTN_SE_CANCEL, BTN_SE_EXIT, BTN_MANUALLY})
    skips_checks(b);

  check_on_leave(CMB_SE_USER[0], QStringLiteral("CMB_SE_USER_Validate"), [this] { return user_validate(); });
  check_on_leave(TXT_LOCATION, QStringLiteral("TXT_LOCATION_Validate"), [this] {
    QString location = TXT_LOCATION->text().trimmed();
    if (location.isEmpty()) {
      TXT_LOCATION->clear();
      ctx_.ui->message_box(GET_TEXT(ctx_, 6907, QStringLiteral("Location cannot be blank")), msgbox::OkOnly, ctx_.APP_NAME);
      return false;
    }
    TXT_LOCATION->setText(PROPER_CASE(location).left(kNameLength));
    return true;
  });
  check_on_leave(TXT_SE_PW, QStringLiteral("TXT_SE_PW_Validate"), [this] {
    // A user without rows needs a password; for one who has them an empty box keeps his password.
    if (!TXT_SE_PW->text().isEmpty() || user_exists_)
      return true;
    ctx_.ui->message_box(GET_TEXT(ctx_, 6906, QStringLiteral("Password cannot be blank")), msgbox::OkOnly, ctx_.APP_NAME);
    return false;
  });
}

// Grid row r stands for rows_[r], and the other methods index both with the same number, so rows
// must not be sorted, inserted or removed on one side alone. Columns 1 to 4 hold rights[0] to
// rights[3]; 0 is the caption, 5 the ndx number and 6 the plain option text.
void FRM_SECURITY::build_grid()
{
  FLX_SE = new QTableWidget(this);
  FLX_SE->setObjectName(QStringLiteral("FLX_SE"));
  FLX_SE->setColumnCount(7);
  // One text carries the seven headings, split at the bars. The first character of a part may be
  // an alignment mark, which is taken off: "^Allow Delete" shows as "Allow Delete".
  const QStringList headings =
    GET_TEXT(ctx_, 6899,
             QStringLiteral(">Menu Option|^Allow Option View|^Allow Data Add / Print Report|^Allow Data Modify / Export to "
                            "Excel|^Allow Delete|^NDX|<Alias"))
      .split(u'|');
  for (int c = 0; c < 7 && c < headings.size(); ++c) {
    QString heading = headings[c];
    if (heading.startsWith(u'>') || heading.startsWith(u'^') || heading.startsWith(u'<'))
      heading.remove(0, 1);
    auto* item = new QTableWidgetItem(heading);
    FLX_SE->setHorizontalHeaderItem(c, item);
  }
  FLX_SE->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter) | Qt::Alignment(Qt::TextWordWrap));
  FLX_SE->horizontalHeader()->setMinimumHeight(FLX_SE->horizontalHeader()->fontMetrics().height() * 2 + 8);
  FLX_SE->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FLX_SE->setSelectionMode(QAbstractItemView::SingleSelection);
  FLX_SE->verticalHeader()->hide();
  FLX_SE->setColumnHidden(5, true);
  const bool english = ctx_.LANGUAGE_NAME.isEmpty() || ctx_.LANGUAGE_NAME == QLatin1String("English");
  FLX_SE->setColumnHidden(6, english);
  FLX_SE->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int c = 1; c <= 4; ++c)
    FLX_SE->setColumnWidth(c, 1600 / 15 + 30);

  rows_ = rights_grid_rows(ctx_.mCOMPANY_NUMBER);
  FLX_SE->setRowCount(static_cast<int>(rows_.size()));
  for (int r = 0; r < rows_.size(); ++r) {
    const RightsRow& row = rows_[r];
    auto* caption = new QTableWidgetItem(row.heading ? dotted(row.option) : row.option);
    if (row.heading) {
      caption->setBackground(QColor(128, 0, 0));
      caption->setForeground(Qt::white);
      caption->setTextAlignment(Qt::AlignCenter);
      // The heading covers columns 0 to 4. The cells beneath still get empty items, so that code
      // reading the row finds an item in each column.
      FLX_SE->setSpan(r, 0, 1, 5);
    }
    FLX_SE->setItem(r, 0, caption);
    for (int c = 1; c <= 4; ++c) {
      auto* cell = new QTableWidgetItem(row.heading ? QString() : kNo);
      cell->setTextAlignment(Qt::AlignCenter);
      FLX_SE->setItem(r, c, cell);
    }
    FLX_SE->setItem(r, 5, new QTableWidgetItem(QString::number(row.ndx)));
    FLX_SE->setItem(r, 6, new QTableWidgetItem(row.option));
  }
  FLX_SE->verticalHeader()->setDefaultSectionSize(FLX_SE->fontMetrics().height() + 8);
  on(FLX_SE, &QTableWidget::cellClicked, QStringLiteral("FLX_SE_Click"), [this](int row, int column) { toggle_cell(row, column); });
  on_enter(FLX_SE, QStringLiteral("FLX_SE_KeyPress"), [this] { focusNextChild(); });
}

void FRM_SECURITY::lay_out()
{
  auto* fields = new QGridLayout;
  const auto text = [this](int number, const char* english) { return GET_TEXT(ctx_, number, QString::fromLatin1(english)); };
  fields->addWidget(label(text(6887, "User Name"), CMB_SE_USER[0]), 0, 0);
  fields->addWidget(CMB_SE_USER[0], 0, 1, Qt::AlignLeft);
  fields->addWidget(label(text(6888, "Pass Word"), TXT_SE_PW), 1, 0);
  auto* password = new QHBoxLayout;
  password->addWidget(TXT_SE_PW);
  password->addWidget(BTN_CHANGE_PASSWORD);
  password->addStretch();
  fields->addLayout(password, 1, 1);
  fields->addWidget(label(text(6889, "Location"), TXT_LOCATION), 2, 0);
  fields->addWidget(TXT_LOCATION, 2, 1, Qt::AlignLeft);
  auto* copy = new QHBoxLayout(FRAM_COPY);
  copy->addWidget(CMB_SE_USER[1]);
  copy->addWidget(BTN_COPY);
  copy->addWidget(BTN_MANUALLY);
  FRM_SE->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  FLX_SE->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* top = new QHBoxLayout;
  top->addLayout(fields);
  top->addWidget(FRM_SE, 0, Qt::AlignTop);
  top->addWidget(FRAM_COPY, 0, Qt::AlignTop);
  top->addStretch();
  auto* buttons = button_strip({BTN_SE_SAVE, BTN_SE_DELETE, BTN_SE_CANCEL, BTN_EXCEL, BTN_SE_EXIT}, FreeRoom::None);
  buttons->insertStretch(3);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 0);
  layout->addWidget(FLX_SE, 1);
  layout->addLayout(buttons);
}

// Fixes the window on the signed-in user. The grid stays enabled, but toggle_cell ignores clicks
// from anyone who is not a supervisor.
void FRM_SECURITY::own_user_only()
{
  CMB_SE_USER[0]->addItem(ctx_.DCMB_USERNAME);
  CMB_SE_USER[0]->setCurrentIndex(0);
  CMB_SE_USER[0]->setEnabled(false);
  FRM_SE->setEnabled(false);
  BTN_SE_DELETE->setEnabled(false);
  BTN_SE_CANCEL->setEnabled(false);
  load_user(ctx_.DCMB_USERNAME);
}

bool FRM_SECURITY::user_listed(const QString& name) const
{
  // MatchFixedString ignores case: "raj" finds "RAJ".
  return CMB_SE_USER[0]->findText(name, Qt::MatchFixedString) >= 0;
}

// Decides between loading a listed user and starting a new one. False refuses the name: when it is
// blank, or when the question about adding it is not answered with Yes.
bool FRM_SECURITY::user_validate()
{
  // Cleared first, so that a new user begun earlier does not let presets overwrite the rights of
  // the one named now.
  new_user_ = false;
  QString name = CMB_SE_USER[0]->currentText().trimmed().left(kNameLength);
  if (name.isEmpty())
    return false;
  if (user_listed(name)) {
    // The name is passed on as the list spells it, not as typed.
    load_user(CMB_SE_USER[0]->itemText(CMB_SE_USER[0]->findText(name, Qt::MatchFixedString)));
    return true;
  }
  name = name.toUpper();
  CMB_SE_USER[0]->setCurrentText(name);
  if (ctx_.ui->message_box(GET_TEXT(ctx_, 6901, QStringLiteral("Add New User ?")),
                           msgbox::YesNo | msgbox::Question | msgbox::DefaultButton2, ctx_.APP_NAME)
      != msgbox::Yes) {
    ctx_.ui->message_box(GET_TEXT(ctx_, 6905, QStringLiteral("Invalid User")), msgbox::OkOnly, ctx_.APP_NAME);
    return false;
  }
  // Has to be set before apply_preset, which changes the grid only for a new user. Index 2 below
  // is the guest category, where a new user starts until other rights are chosen or copied.
  new_user_ = true;
  user_exists_ = false;
  interval_ = 15;
  TXT_SE_PW->clear();
  TXT_LOCATION->clear();
  OPT_SE[2]->setChecked(true);
  apply_preset(2);
  if (ctx_.ui->message_box(GET_TEXT(ctx_, 6902, QStringLiteral("Copy Security from Other user ?")),
                           msgbox::YesNo | msgbox::Question | msgbox::DefaultButton2, ctx_.APP_NAME)
      == msgbox::Yes) {
    FRAM_COPY->show();
    // The fields and the Save button stay locked until BTN_COPY_Click or BTN_MANUALLY_Click opens
    // them again, so the entry cannot be saved from here before that choice is made.
    set_entry_enabled(false);
    focus_later(CMB_SE_USER[1]);
  }
  return true;
}

void FRM_SECURITY::load_user(const QString& name)
{
  const SecurityUser user = load_security_user(ctx_, name);
  user_exists_ = user.found;
  TXT_SE_PW->clear();
  if (!user.found)
    return;
  interval_ = user.interval;
  TXT_LOCATION->setText(user.location);
  // indexOf turns the stored letter into the button's index: "O" gives 1.
  OPT_SE[QString::fromLatin1(kCategories).indexOf(user.usertype)]->setChecked(true);
  // The rights shown are the user's alone: rows he has none for show "No".
  show_rights(user.rows);
  const bool own = name.compare(ctx_.DCMB_USERNAME, Qt::CaseInsensitive) == 0;
  // One's own password is changed through the button beside the box, not in the box.
  TXT_SE_PW->setEnabled(!own);
  BTN_CHANGE_PASSWORD->setVisible(own);
}

// Works in two passes, because the list need not name each option: first the grid goes back to
// "No", then the given rows are written in. Headings have no rights and stay empty.
void FRM_SECURITY::show_rights(const QList<RightsRow>& rows)
{
  for (int r = 0; r < rows_.size(); ++r)
    if (!rows_[r].heading)
      for (int c = 1; c <= 4; ++c)
        FLX_SE->item(r, c)->setText(kNo);
  for (const RightsRow& row : rows) {
    // An option that is not in this company's grid gives -1 and is passed over.
    const int at = grid_row_of(row.option);
    if (at < 0)
      continue;
    for (int c = 1; c <= 4; ++c)
      FLX_SE->item(at, c)->setText(row.rights[c - 1] ? kYes : kNo);
  }
}

// Finds an option by its text, ignoring case and the argument's outer blanks. Headings are
// skipped, so an option with the same text as a heading is still found.
int FRM_SECURITY::grid_row_of(const QString& option) const
{
  for (int r = 0; r < rows_.size(); ++r)
    if (!rows_[r].heading && rows_[r].option.compare(option.trimmed(), Qt::CaseInsensitive) == 0)
      return r;
  return -1;
}

// Starts from a copy of rows_, so headings, options and numbers come along, and replaces the
// rights by what the cells say.
QList<RightsRow> FRM_SECURITY::grid_rows() const
{
  QList<RightsRow> rows = rows_;
  for (int r = 0; r < rows.size(); ++r)
    for (int c = 1; c <= 4 && !rows[r].heading; ++c)
      rows[r].rights[c - 1] = FLX_SE->item(r, c)->text() == kYes;
  return rows;
}

// For an existing user just the category changes and his rights stay as they are; for a new one
// the grid is filled with the rights of the category.
void FRM_SECURITY::apply_preset(int category)
{
  OPT_SE[category]->setChecked(true);
  if (!new_user_)
    return;
  const std::array<bool, 4> rights = category_rights(QString(QLatin1Char(kCategories[category])));
  for (int r = 0; r < rows_.size(); ++r)
    for (int c = 1; c <= 4 && !rows_[r].heading; ++c)
      FLX_SE->item(r, c)->setText(rights[c - 1] ? kYes : kNo);
}

void FRM_SECURITY::toggle_cell(int row, int column)
{
  // The sign of the row is tested before rows_ is indexed, and || stops there, so the order of
  // these tests matters.
  if (!supervising() || column < 1 || column > 4 || row < 0 || rows_[row].heading)
    return;
  QTableWidgetItem* cell = FLX_SE->item(row, column);
  if (cell->text() == kYes)
    cell->setText(kNo);
  else if (cell->text() == kNo)
    cell->setText(kYes);
}

QString FRM_SECURITY::category() const
{
  for (int i = 0; i < 3; ++i)
    if (OPT_SE[i]->isChecked())
      return QString(QLatin1Char(kCategories[i]));
  return QStringLiteral("G");
}

// Locks what belongs to the entry; Cancel, Exit and the copy box stay usable.
void FRM_SECURITY::set_entry_enabled(bool enabled)
{
  for (QWidget* w : std::initializer_list<QWidget*>{TXT_SE_PW, TXT_LOCATION, FRM_SE, FLX_SE, BTN_SE_SAVE, BTN_SE_DELETE})
    w->setEnabled(enabled);
}

// Takes over category, location, interval and rights of another user; the password is left to be
// typed. As new_user_ is cleared, a later click on a category does not replace the copied rights.
void FRM_SECURITY::BTN_COPY_Click()
{
  const QString source = CMB_SE_USER[1]->currentText().trimmed();
  if (source.isEmpty())
    return;
  const SecurityUser user = load_security_user(ctx_, source);
  if (!user.found) {
    ctx_.ui->message_box(GET_TEXT(ctx_, 6900, QStringLiteral("Invalid User")), msgbox::OkOnly, ctx_.APP_NAME);
    return;
  }
  // The copy counts as a user entered with a password of his own, not a new one made by hand.
  new_user_ = false;
  interval_ = user.interval;
  TXT_LOCATION->setText(user.location);
  OPT_SE[QString::fromLatin1(kCategories).indexOf(user.usertype)]->setChecked(true);
  show_rights(user.rows);
  BTN_MANUALLY_Click();
}

void FRM_SECURITY::BTN_MANUALLY_Click()
{
  set_entry_enabled(true);
  FRAM_COPY->hide();
  focus_later(TXT_SE_PW);
}

// Collects the entry, has it checked and writes it. Afterwards a supervisor is taken back to
// SUPERVISOR, while for another user the window closes.
void FRM_SECURITY::BTN_SE_SAVE_Click()
{
  SecuritySave save;
  save.name = CMB_SE_USER[0]->currentText().trimmed().left(kNameLength);
  if (save.name.isEmpty())
    return;
  save.usertype = category();
  save.location = TXT_LOCATION->text().trimmed();
  save.interval = interval_;
  save.new_password = TXT_SE_PW->text();
  save.new_user = new_user_;
  save.rows = grid_rows();
  // An empty text means there is no objection; otherwise the reason is shown and nothing is
  // written.
  if (const QString problem = security_save_problem(ctx_, save, user_exists_); !problem.isEmpty()) {
    ctx_.ui->message_box(problem, msgbox::OkOnly, ctx_.APP_NAME);
    return;
  }
  // The user's rows are replaced in one transaction, which may wait for another workstation
  // saving the same user: on a connection of its own.
  try {
    const std::optional<bool> saved = run_tool(
      ctx_, QStringLiteral("Saving the user's rights"),
      another_workstation_message(QStringLiteral("the rights of %1").arg(save.name)),
      [](AppContext& own, const SecuritySave& entry) {
        save_security_user(own, entry);
        return true;
      },
      save);
    if (!saved)
      return;
  } catch (const db::Error& e) {
    ctx_.ui->message_box(QStringLiteral("The user's rights were not saved; nothing was changed.\n") + e.message(),
                         msgbox::Critical, ctx_.APP_NAME);
    return;
  }
  // A menu option captioned "1" was a sign of a damaged menu: the row is shown for a report, its
  // password never.
  for (const RightsRow& row : save.rows)
    if (!row.heading && row.option == QLatin1String("1"))
      ctx_.ui->message_box(QStringLiteral("!! IMPORTANT !!\nTake Screen Shot and send to Vembro\n\n")
                             + saved_row_text(ctx_.mCOMPANY_NUMBER, save, row),
                           msgbox::OkOnly, ctx_.APP_NAME);
  // A new name goes into both lists, so the user can be opened or copied from without reopening
  // the window; the test avoids a second entry.
  if (!user_listed(save.name)) {
    CMB_SE_USER[0]->addItem(save.name);
    CMB_SE_USER[1]->addItem(save.name);
  }
  if (!supervising()) {
    close_window();
    return;
  }
  new_user_ = false;
  TXT_SE_PW->clear();
  CMB_SE_USER[0]->setCurrentText(QStringLiteral("SUPERVISOR"));
  load_user(QStringLiteral("SUPERVISOR"));
  focus_later(CMB_SE_USER[0]);
}

void FRM_SECURITY::BTN_SE_DELETE_Click()
{
  const QString name = CMB_SE_USER[0]->currentText().trimmed();
  const std::optional<bool> deleted = run_tool(
    ctx_, QStringLiteral("Deleting the user"), another_workstation_message(QStringLiteral("the rights of %1").arg(name)),
    [](AppContext& own, const QString& user_name) {
      delete_security_user(own, user_name);
      return true;
    },
    name);
  if (!deleted)
    return;
  // The lookup ignores case, so the item goes even if the name was typed differently.
  const int at = CMB_SE_USER[0]->findText(name, Qt::MatchFixedString);
  if (at >= 0)
    CMB_SE_USER[0]->removeItem(at);
  focus_later(CMB_SE_USER[0]);
}

void FRM_SECURITY::BTN_SE_CANCEL_Click()
{
  if (supervising())
    focus_later(CMB_SE_USER[0]);
  else
    close_window();
}

// Climbs from parent to parent until it meets the main window, which is asked to run the menu
// item. Without such a parent nothing happens.
void FRM_SECURITY::BTN_CHANGE_PASSWORD_Click()
{
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* main = qobject_cast<MDI_START_FRM*>(w))
      return main->choose_item(QStringLiteral("MENU_CHANGE_PASSWORD"));
}

void FRM_SECURITY::BTN_EXCEL_Click()
{
  const QString user = CMB_SE_USER[0]->currentText().trimmed();
  // The user's name becomes part of a file name: only characters a name may hold pass.
  static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_.-]"));
  // "R&D Head" gives Security_R_D_Head.TXT. The replacement works on a copy, since the export
  // below still gets the name as it is.
  const QString file = QDir(install_path(QStringLiteral("REPORTS")))
                         .filePath(QStringLiteral("Security_%1.TXT").arg(QString(user).replace(unsafe, QStringLiteral("_"))));
  ReportTextWriter out(file);
  if (!out.open())
    return;
  QList<ReportCell> cells;
  // The seven columns go out with the hidden ones included.
  for (int c = 0; c < 7; ++c)
    cells << ReportCell::text_of(FLX_SE->horizontalHeaderItem(c)->text());
  out.header(cells);
  for (int r = 0; r < rows_.size(); ++r) {
    cells.clear();
    for (int c = 0; c < 7; ++c)
      cells << ReportCell::text_of(FLX_SE->item(r, c)->text());
    if (rows_[r].heading)
      out.heading(1, cells);
    else
      out.data(cells);
  }
  // The export is given the finished file, so it starts after the file has been closed
  // successfully.
  if (out.close())
    EXPORT_TO_EXCEL(ctx_, file, QStringLiteral("|"), user);
}
