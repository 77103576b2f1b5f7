#include "signin/windows/frm_login_password.h"

#include "common/another_workstation.h"
#include "common/app_context.h"
#include "common/messages.h"
#include "common/texts.h"
#include "common/windows/busy_wait.h"
#include "common/windows/entry_field_filter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

QLineEdit* password_box(QWidget* parent, const char* name, const QString& tip)
{
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setMaxLength(15);
  box->setEchoMode(QLineEdit::Password);
  box->setToolTip(u'"' + tip + u'"');
  // Printable characters from blank to "~" only; Enter moves on.
  box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[ -~]*")), box));
  EntryFieldRules rules;
  rules.keys = EntryFieldRules::Keys::EnterToTab;
  install_entry_rules(box, rules);
  return box;
}

QLabel* label(QWidget* parent, const char* name, const QString& caption)
{
  auto* l = new QLabel(caption, parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

// A coloured panel. The colour is the panel's palette, not a style sheet, which would keep the
// window's bold font from its labels and boxes.
QFrame* panel(QWidget* parent, const char* name, const QColor& colour)
{
  auto* frame = new QFrame(parent);
  frame->setObjectName(QString::fromLatin1(name));
  frame->setAutoFillBackground(true);
  QPalette palette = frame->palette();
  palette.setColor(QPalette::Window, colour);
  frame->setPalette(palette);
  return frame;
}

} // namespace

FRM_LOGIN_PASSWORD::FRM_LOGIN_PASSWORD(AppContext& ctx, bool forced, QWidget* parent)
  : QDialog(parent), ctx_(ctx), forced_(forced)
{
  setObjectName(QStringLiteral("FRM_LOGIN_PASSWORD"));
  setWindowTitle(QStringLiteral("CHANGE PASSWORD"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_DeleteOnClose);
  QFont f(QStringLiteral("Arial"), 10);
  f.setBold(true);
  setFont(f);
  build();
  resize(360, 207);
}

void FRM_LOGIN_PASSWORD::build()
{
  auto* boxes = panel(this, "PNL_BOXES", QColor(0xd7, 0xeb, 0xff));
  auto* grid = new QGridLayout(boxes);
  TXT_OLDPWD = password_box(boxes, "TXT_OLDPWD", QStringLiteral("Enter Old Password"));
  TXT_NEWPWD = password_box(boxes, "TXT_NEWPWD", QStringLiteral("Enter New Password"));
  TXT_RETYPEPWD = password_box(boxes, "TXT_RETYPEPWD", QStringLiteral("Enter Re-Type New Password"));
  TXT_CHGPW = new QLineEdit(QStringLiteral("99"), boxes);
  TXT_CHGPW->setObjectName(QStringLiteral("TXT_CHGPW"));
  TXT_CHGPW->setMaxLength(2);
  TXT_CHGPW->setAlignment(Qt::AlignCenter);
  TXT_CHGPW->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.-]*")), TXT_CHGPW));
  EntryFieldRules days;
  days.numeric = true;
  // The last field: Enter there goes on to the change, as a user who filled the window expects.
  days.on_enter = [this] {
    BTN_CHANGE->setFocus(Qt::TabFocusReason);
    BTN_CHANGE->click();
  };
  install_entry_rules(TXT_CHGPW, days);
  grid->addWidget(label(boxes, "LBL_OLDPWD", GET_TEXT(ctx_, 2395, QStringLiteral("Old Password"))), 0, 0);
  grid->addWidget(TXT_OLDPWD, 0, 1);
  grid->addWidget(label(boxes, "LBL_NEWPWD", GET_TEXT(ctx_, 2396, QStringLiteral("New Password"))), 1, 0);
  grid->addWidget(TXT_NEWPWD, 1, 1);
  grid->addWidget(label(boxes, "LBL_RETYPEPWD", GET_TEXT(ctx_, 2397, QStringLiteral("Re-Type Password"))), 2, 0);
  grid->addWidget(TXT_RETYPEPWD, 2, 1);
  grid->addWidget(label(boxes, "LBL_PWDAYS", QStringLiteral("Next Change Password After (Days)")), 3, 0);
  grid->addWidget(TXT_CHGPW, 3, 1);
  LBL_USRNAM = label(boxes, "LBL_USRNAM", QString());
  LBL_USRNAM->setFrameShape(QFrame::Box);
  LBL_USRNAM->hide();

  auto* buttons = panel(this, "PNL_BUTTONS", QColor(0xff, 0xe0, 0xb8));
  auto* row = new QHBoxLayout(buttons);
  BTN_CHANGE = new QPushButton(GET_TEXT(ctx_, 2398, QStringLiteral("&Change Password")), buttons);
  BTN_CHANGE->setObjectName(QStringLiteral("BTN_CHANGE"));
  BTN_EXIT = new QPushButton(GET_TEXT(ctx_, 492, QStringLiteral("E&xit")), buttons);
  BTN_EXIT->setObjectName(QStringLiteral("BTN_EXIT"));
  row->addWidget(BTN_CHANGE);
  row->addWidget(BTN_EXIT);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(boxes);
  layout->addWidget(buttons);

  for (QLineEdit* box : {TXT_OLDPWD, TXT_NEWPWD, TXT_RETYPEPWD, TXT_CHGPW})
    box->installEventFilter(this);
  connect(BTN_CHANGE, &QPushButton::clicked, this, &FRM_LOGIN_PASSWORD::on_BTN_CHANGE_clicked);
  connect(BTN_EXIT, &QPushButton::clicked, this, &FRM_LOGIN_PASSWORD::on_BTN_EXIT_clicked);
}

void FRM_LOGIN_PASSWORD::say(int text_number, const QString& default_text)
{
  SHOW_MESSAGE(ctx_, 1, GET_TEXT(ctx_, text_number, default_text));
}

void FRM_LOGIN_PASSWORD::activate()
{
  if (!forced_ && LBL_USRNAM->text().isEmpty())
    LBL_USRNAM->setText(ctx_.DCMB_USERNAME);
  // The days the new password will keep, as the user's password keeps them now (15 unless set
  // otherwise), from the start: not a number that changes once the old password is accepted.
  TXT_CHGPW->setText(QString::number(stored_password_days(ctx_, LBL_USRNAM->text())));
  if (!forced_) {
    BTN_EXIT->setFocus();
    return;
  }
  const QString breaks = QStringLiteral("\r\n\r\n");
  SHOW_MESSAGE(ctx_, 1,
               GET_TEXT(ctx_, 2400, QStringLiteral("Your Password has expired.")) + breaks
                 + GET_TEXT(ctx_, 2401, QStringLiteral("Please Change Password to continue.")) + breaks
                 + GET_TEXT(ctx_, 2402, QStringLiteral("(Last Three Passwords cannot be repeated)")));
}

bool FRM_LOGIN_PASSWORD::on_TXT_OLDPWD_validate()
{
  PasswordHistory history;
  const OldPassword result = check_old_password(ctx_, LBL_USRNAM->text(), TXT_OLDPWD->text(), history);
  if (result == OldPassword::Accepted) {
    accepted_ = true;
    history_ = history;
    TXT_CHGPW->setText(QString::number(history.days));
    return true;
  }
  accepted_ = false;
  if (result == OldPassword::NoUser)
    say(2404, QStringLiteral("Password Mismatch"));
  else
    say(2403, QStringLiteral("Invalid Password"));
  TXT_OLDPWD->clear();
  TXT_OLDPWD->setFocus();
  return false;
}

bool FRM_LOGIN_PASSWORD::on_TXT_NEWPWD_validate()
{
  if (!TXT_NEWPWD->text().isEmpty())
    return true;
  say(2405, QStringLiteral("Password cannot be blank"));
  TXT_NEWPWD->setFocus();
  return false;
}

bool FRM_LOGIN_PASSWORD::on_TXT_RETYPEPWD_validate()
{
  if (TXT_RETYPEPWD->text().isEmpty()) {
    say(2405, QStringLiteral("Password Cannot be Blank"));
  } else if (TXT_RETYPEPWD->text().trimmed() != TXT_NEWPWD->text().trimmed()) {
    say(2404, QStringLiteral("Password Mismatch"));
    TXT_RETYPEPWD->clear();
  } else {
    return true;
  }
  TXT_RETYPEPWD->setFocus();
  return false;
}

void FRM_LOGIN_PASSWORD::on_TXT_CHGPW_validate()
{
  if (TXT_CHGPW->text().toInt() <= 0)
    ctx_.ui->message_box(QStringLiteral("Invalid Days"), msgbox::OkOnly, {});
}

void FRM_LOGIN_PASSWORD::on_BTN_CHANGE_clicked()
{
  // No change without the old password: the history it brings is what the new one is checked
  // against, and a user who walked away must not have the password changed for him.
  if (!accepted_) {
    say(2403, QStringLiteral("Invalid Password"));
    TXT_OLDPWD->setFocus();
    return;
  }
  const int refusal = change_refusal(TXT_NEWPWD->text(), TXT_RETYPEPWD->text(), TXT_OLDPWD->text(), history_);
  static const QHash<int, QString> texts{
    {2406, QStringLiteral("New Password can not be Blank")},
    {2407, QStringLiteral("Retyped Password can not be Blank")},
    {2404, QStringLiteral("Password Mis-match")},
    {2408, QStringLiteral("Cannot Repeat last Three Passwords")},
    {2409, QStringLiteral("Cannot Repeat Current Passwords")},
  };
  if (refusal != 0) {
    say(refusal, texts.value(refusal));
    (refusal == 2407 ? TXT_RETYPEPWD : TXT_NEWPWD)->setFocus();
    return;
  }
  const int days = TXT_CHGPW->text().trimmed().toInt();
  const std::optional<bool> saved = run_tool(
    ctx_, QStringLiteral("Changing the password"), another_workstation_message(QStringLiteral("the user's rights")),
    [](AppContext& own, const QString& user_name, const QString& old_typed, const QString& new_password, int valid,
       const PasswordHistory& history) {
      return save_new_password(own, user_name, old_typed, new_password, valid, history);
    },
    LBL_USRNAM->text(), TXT_OLDPWD->text(), TXT_NEWPWD->text(), days, history_);
  if (!saved || !*saved)
    return;
  say(2410, QStringLiteral("Password changed"));
  changed_ = true;
  on_BTN_EXIT_clicked();
}

void FRM_LOGIN_PASSWORD::on_BTN_EXIT_clicked()
{
  if (forced_ && !changed_) {
    ctx_.CS_START.close();
    ctx_.CS_BRIMVALETTA.close();
  }
  // Closed first, so that what the opener does next is not done under this window.
  exited_ = true;
  close();
  emit exited(changed_);
}

bool FRM_LOGIN_PASSWORD::eventFilter(QObject* watched, QEvent* event)
{
  // A box is checked whenever the focus leaves it, changed or not (an untouched empty box is the
  // blank password), but not for another window coming up, nor on the way to Exit or out of the
  // window.
  if (event->type() != QEvent::FocusOut || exited_ || validating_)
    return QDialog::eventFilter(watched, event);
  const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
  const QWidget* next = QApplication::focusWidget();
  // Nor on the way to Change by its letter: the change checks every box itself, and one press says
  // one thing.
  const bool change_by_letter = reason == Qt::ShortcutFocusReason && next == BTN_CHANGE;
  if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || !next || next == BTN_EXIT
      || change_by_letter || next->window() != this)
    return QDialog::eventFilter(watched, event);
  // A box that is refused takes the focus back; the box the focus was going to is not checked.
  validating_ = true;
  if (watched == TXT_OLDPWD)
    on_TXT_OLDPWD_validate();
  else if (watched == TXT_NEWPWD)
    on_TXT_NEWPWD_validate();
  else if (watched == TXT_RETYPEPWD)
    on_TXT_RETYPEPWD_validate();
  else if (watched == TXT_CHGPW)
    on_TXT_CHGPW_validate();
  validating_ = false;
  return QDialog::eventFilter(watched, event);
}

void FRM_LOGIN_PASSWORD::closeEvent(QCloseEvent* event)
{
  QDialog::closeEvent(event);
  if (!exited_) {
    exited_ = true;
    emit dismissed();
  }
}
