#include "signin/windows/mdi_start_frm.h"

#include "signin/windows/sign_time_tool.h"

#include "common/alt_letters.h"
#include "common/app_context.h"
#include "common/windows/busy_wait.h"
#include "common/windows/entry_window.h"
#include "common/windows/form_resizing.h"
#include "common/messages.h"
#include "common/self_sign_out.h"
#include "common/settings_files.h"
#include "common/system_log.h"
#include "common/window_registry.h"
#include "signin/windows/frm_login_password.h"
#include "signin/main_menu.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

QLabel* status_label(QWidget* parent, const char* name, const QString& caption, bool white = true)
{
  auto* l = new QLabel(caption, parent);
  l->setObjectName(QString::fromLatin1(name));
  if (white)
    l->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
  return l;
}

QString day_text(const QDate& d) { return QLocale::c().toString(d, QStringLiteral("dd-MMM-yyyy")); }

// Esc on a menu of the menu bar closes it and gives the keyboard back to the field that had it.
// Left to itself the menu bar would keep the keyboard with the menu's title lit, and the Alt
// letters of the window in front would not reach it until a click.
class MenuEscape final : public QObject {
public:
  explicit MenuEscape(QMenuBar* bar) : QObject(bar), bar_(bar) {}

protected:
  bool eventFilter(QObject*, QEvent* event) override
  {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
      QMetaObject::invokeMethod(
        this,
        [this] {
          // The menu bar's own Esc leaves its keyboard mode and gives the focus back.
          if (bar_->hasFocus() && !QApplication::activePopupWidget()) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(bar_, &escape);
          }
        },
        Qt::QueuedConnection);
    return false;
  }

private:
  QMenuBar* bar_;
};

} // namespace

MDI_START_FRM::MDI_START_FRM(AppContext& ctx, const WindowRegistry& registry, QWidget* parent)
  : QMainWindow(parent), ctx_(ctx), registry_(registry)
{
  setObjectName(QStringLiteral("MDI_START_FRM"));
  setWindowTitle(QStringLiteral("Salary Package"));
  mdi_ = new QMdiArea(this);
  mdi_->setObjectName(QStringLiteral("MDI_AREA"));
  mdi_->setBackground(QColor(0x80, 0x80, 0x80));
  build_status_panel();
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(PIC_LOGIN, 1);
  layout->addWidget(mdi_, 1);
  setCentralWidget(central);
  menu_escape_ = new MenuEscape(menuBar());
  build_menus();
  ctx_.on_pic_login_visibility = [this](bool visible) {
    PIC_LOGIN->setVisible(visible);
    update_work_area();
  };
  update_work_area();
  resize(1024, 720);
}

MDI_START_FRM::~MDI_START_FRM()
{
  // The salary date loses the focus while the window is being destroyed; its check must not run on
  // a half-destroyed window.
  disconnect(DTP_SalDate, nullptr, this, nullptr);
  // A closed main window may go only after the next sign-in's window has taken the panel over.
  if (!closed_)
    ctx_.on_pic_login_visibility = nullptr;
  // The module windows go with the main window; their items need no restoring then.
  for (const QPointer<QWidget>& window : std::as_const(open_))
    if (window)
      disconnect(window, nullptr, this, nullptr);
}

QMenu* MDI_START_FRM::menu_for(const QString& name)
{
  if (QMenu* existing = menus_.value(name))
    return existing;
  for (const MenuDef& def : main_menus()) {
    if (def.name != name)
      continue;
    QMenu* menu = def.parent.isEmpty() ? menuBar()->addMenu(def.caption) : menu_for(def.parent)->addMenu(def.caption);
    menu->setObjectName(def.name);
    if (def.parent.isEmpty())
      menu->installEventFilter(menu_escape_);
    // The items the system has no window for say so when pointed at.
    menu->setToolTipsVisible(true);
    menu->menuAction()->setObjectName(def.name);
    menu->menuAction()->setVisible(!def.hidden);
    menu->menuAction()->setEnabled(!def.disabled);
    menus_.insert(name, menu);
    return menu;
  }
  return nullptr;
}

void MDI_START_FRM::build_menus()
{
  for (const MenuItemDef& def : main_menu_items()) {
    QAction* action = def.menu.isEmpty() ? menuBar()->addAction(def.caption) : menu_for(def.menu)->addAction(def.caption);
    action->setObjectName(def.name);
    if (!def.shortcut.isEmpty())
      action->setShortcut(QKeySequence(def.shortcut));
    action->setVisible(!def.hidden);
    if (def.disabled) {
      action->setStatusTip(kNoWindowTip);
      action->setToolTip(kNoWindowTip);
    }
    items_.insert(def.name, action);
    allowed_.insert(def.name, !def.disabled);
    const QString name = def.name;
    if (name == kSignOutItem)
      connect(action, &QAction::triggered, this, &MDI_START_FRM::on_MENU_SIGN_OUT_clicked);
    else
      connect(action, &QAction::triggered, this, [this, name] { choose_item(name); });
    refresh_item(name);
  }
  mark_menu_bar_letters();
}

void MDI_START_FRM::mark_menu_bar_letters()
{
  QList<QObject*> shown;
  for (QAction* action : menuBar()->actions())
    if (action->isVisible())
      shown << action;
  give_alt_letters(shown);
}

void MDI_START_FRM::build_status_panel()
{
  PIC_LOGIN = new QWidget(this);
  PIC_LOGIN->setObjectName(QStringLiteral("PIC_LOGIN"));
  PIC_LOGIN->setAutoFillBackground(true);
  auto* grid = new QGridLayout(PIC_LOGIN);
  LBL_COMPANY_NAME = status_label(PIC_LOGIN, "LBL_COMPANY_NAME", QStringLiteral("COMPANY NAME"), false);
  LBL_COMPANY_NAME->setAlignment(Qt::AlignCenter);
  LBL_COMPANY_NAME->setFrameShape(QFrame::Box);
  LBL_COMPANY_NAME->setStyleSheet(QStringLiteral("background: white; font: bold 20pt 'Arial';"));
  IMG_COMPANY_LOGO = status_label(PIC_LOGIN, "IMG_COMPANY_LOGO", QString(), false);
  IMG_COMPANY_LOGO->setScaledContents(true);
  IMG_COMPANY_LOGO->setFixedSize(160, 120);
  IMG_COMPANY_LOGO->hide();
  LBL_SalDate = status_label(PIC_LOGIN, "LBL_SalDate", QStringLiteral("Salary Computation For the Month of"));
  LBL_SalDate->setStyleSheet(QStringLiteral("color: white; font: bold 12pt 'Arial';"));
  LBL_SalDate->setAlignment(Qt::AlignCenter);
  DTP_SalDate = new QDateEdit(PIC_LOGIN);
  DTP_SalDate->setObjectName(QStringLiteral("DTP_SalDate"));
  DTP_SalDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  DTP_SalDate->setCalendarPopup(true);
  LBL_FY_VAL = status_label(PIC_LOGIN, "LBL_FY_VAL", QString());
  LBL_VER_VAL = status_label(PIC_LOGIN, "LBL_VER_VAL", QString());
  LBL_USER_VAL = status_label(PIC_LOGIN, "LBL_USER_VAL", QString());

  grid->addWidget(LBL_COMPANY_NAME, 0, 0, 1, 3);
  grid->addWidget(IMG_COMPANY_LOGO, 1, 0, Qt::AlignLeft | Qt::AlignTop);
  grid->setRowStretch(2, 1);
  grid->addWidget(LBL_SalDate, 3, 0, 1, 3);
  grid->addWidget(DTP_SalDate, 4, 0, 1, 3, Qt::AlignHCenter);
  grid->setRowStretch(5, 1);
  grid->addWidget(status_label(PIC_LOGIN, "LBL_FY", QStringLiteral(" Financial Year")), 6, 0);
  grid->addWidget(LBL_FY_VAL, 6, 1);
  grid->addWidget(status_label(PIC_LOGIN, "LBL_VER", QStringLiteral("Version")), 7, 0);
  grid->addWidget(LBL_VER_VAL, 7, 1);
  grid->addWidget(status_label(PIC_LOGIN, "LBL_USER", QStringLiteral("User Name")), 8, 0);
  grid->addWidget(LBL_USER_VAL, 8, 1);
  grid->setColumnStretch(2, 1);

  connect(DTP_SalDate, &QDateEdit::editingFinished, this, &MDI_START_FRM::on_DTP_SalDate_validate);
}

bool MDI_START_FRM::available(const QString& item_name) const
{
  const MenuItemDef* def = find_menu_item(item_name);
  if (!def)
    return false;
  return def->window.isEmpty() || def->window == kPasswordWindow || registry_.contains(def->window);
}

void MDI_START_FRM::refresh_item(const QString& item_name)
{
  if (QAction* action = items_.value(item_name))
    action->setEnabled(allowed_.value(item_name) && available(item_name) && held_.value(item_name) == 0);
}

void MDI_START_FRM::apply_rights(bool user_has_rows)
{
  QList<MenuSecurityItem> items;
  for (const MenuItemDef& def : main_menu_items()) {
    const QAction* action = items_.value(def.name);
    items << MenuSecurityItem{def.name, def.caption, 0, action->isVisible(), allowed_.value(def.name)};
  }
  SET_MENU_SECURITY(ctx_, user_has_rows, ctx_.DCMB_USERNAME, items);
  for (const MenuSecurityItem& item : items) {
    allowed_[item.name] = item.enabled;
    items_.value(item.name)->setText(item.caption);
    refresh_item(item.name);
  }
  mark_menu_bar_letters();
}

void MDI_START_FRM::load()
{
  for (const VariantChange& change : country_variant_changes(ctx_.mCOMPANY_NUMBER)) {
    QAction* action = items_.contains(change.name) ? items_.value(change.name) : menus_.value(change.name)->menuAction();
    if (change.hide)
      action->setVisible(false);
    if (!change.caption.isEmpty())
      action->setText(change.caption);
  }
  mark_menu_bar_letters();
  // The windows were laid out for a 1024 x 768 screen; from now on each is scaled to this one.
  ctx_.resize.DESIGN_WIDTH = 1024;
  ctx_.resize.DESIGN_HEIGHT = 768;
  ctx_.resize.RESIZE_ENABLED = true;
  DTP_SalDate->setDate(ctx_.DTP_WRKDT);
  ctx_.DTP_SalDate = ctx_.DTP_WRKDT;
  SYSTEM_LOG_ENTRY(ctx_, QStringLiteral("NEW"), ctx_.DCMB_USERNAME, ctx_.mLITM, QString(), QStringLiteral("MAIN MENU"));
}

void MDI_START_FRM::show_labels()
{
  LBL_COMPANY_NAME->setText(ctx_.LBL_COMPANY_NAME);
  LBL_VER_VAL->setText(ctx_.LBL_VER_VAL);
  LBL_USER_VAL->setText(ctx_.LBL_USER_VAL);
  LBL_FY_VAL->setText(ctx_.LBL_FY_VAL);
}

void MDI_START_FRM::resizeEvent(QResizeEvent* event)
{
  QMainWindow::resizeEvent(event);
  const QString logo = install_path(QStringLiteral("PICTURES/LOGO%1.JPG").arg(ctx_.mCOMPANY_NUMBER));
  const QPixmap picture(logo);
  IMG_COMPANY_LOGO->setVisible(QFile::exists(logo) && !picture.isNull());
  if (IMG_COMPANY_LOGO->isVisible())
    IMG_COMPANY_LOGO->setPixmap(picture);
  background_ = background_bitmap(width(), height());
  // The pictures are ours to choose: a shade per screen size, darker on larger screens.
  const int shade = 0x30 + (113 - background_) * 6;
  QPalette palette = PIC_LOGIN->palette();
  palette.setColor(QPalette::Window, QColor(0x10, shade, 0x60 + shade / 2));
  PIC_LOGIN->setPalette(palette);
}

bool MDI_START_FRM::on_DTP_SalDate_validate()
{
  // The message box takes the focus from the date, which ends its editing once more: that end is
  // the same refusal, not a second one to show.
  if (checking_month_)
    return false;
  const QScopedValueRollback<bool> checking(checking_month_, true);
  const QDate date = DTP_SalDate->date();
  if (ctx_.YEAR_FROM.isValid() && ctx_.YEAR_TO.isValid() && (date < ctx_.YEAR_FROM || date > ctx_.YEAR_TO)) {
    SHOW_MESSAGE(ctx_, 1,
                 QStringLiteral("Date Should be Between %1 AND %2").arg(day_text(ctx_.YEAR_FROM), day_text(ctx_.YEAR_TO)));
    DTP_SalDate->setFocus();
    return false;
  }
  ctx_.DTP_SalDate = date;
  ctx_.DTP_WRKDT = date;
  return true;
}

void MDI_START_FRM::choose_item(const QString& item_name)
{
  const MenuItemDef* def = find_menu_item(item_name);
  if (!def || def->window.isEmpty() || !items_.value(item_name)->isEnabled())
    return;
  if (def->window == kPasswordWindow) {
    open_password_window();
    return;
  }
  QWidget* window = show_module_window(def->window, item_name);
  if (!window)
    return;
  if (!def->window_caption.isEmpty())
    window->setWindowTitle(def->window_caption);
  if (!def->heading.isEmpty())
    if (auto* heading = window->findChild<QLabel*>(QStringLiteral("LBL_HD")))
      heading->setText(def->heading);
  for (const QString& name : def->hide_controls)
    if (auto* control = window->findChild<QWidget*>(name))
      control->hide();
  for (const QString& name : def->disable_controls)
    if (auto* control = window->findChild<QWidget*>(name))
      control->setEnabled(false);
}

QWidget* MDI_START_FRM::show_module_window(const QString& window_name, const QString& item_name)
{
  // One window of a kind at a time: choosing it again brings the open one forward.
  if (QWidget* open = open_.value(window_name)) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(open->parentWidget()))
      mdi_->setActiveSubWindow(sub);
    open->show();
    return open;
  }
  QWidget* window = nullptr;
  {
    // A window reads what it shows as it is made: on a large company that takes a while.
    const MenuItemDef* item = find_menu_item(item_name);
    const BusyWait wait(*ctx_.ui, QStringLiteral("Opening %1").arg(item ? item->caption : window_name));
    window = registry_.create(window_name, ctx_, item_name);
  }
  if (!window)
    return nullptr;
  window->setAttribute(Qt::WA_DeleteOnClose);
  QMdiSubWindow* sub = mdi_->addSubWindow(window);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  open_.insert(window_name, window);
  for (const QString& item : items_disabled_while_open(window_name)) {
    ++held_[item];
    refresh_item(item);
  }
  connect(window, &QObject::destroyed, this, [this, window_name] { window_closed(window_name); });
  update_work_area();
  sub->show();
  mdi_->setActiveSubWindow(sub);
  // A new window opens at its own size, also when the one before it was maximised.
  if (sub->isMaximized())
    sub->showNormal();
  if (auto* entry = qobject_cast<EntryWindow*>(window))
    entry->place();
  take_focus(window);
  return window;
}

void MDI_START_FRM::take_focus(QWidget* window)
{
  // A window opened from another that then stands aside (disabled while it is open) would otherwise
  // be left without the focus: keys would go nowhere and the window it came from could come back
  // in front of it.
  if (window->isAncestorOf(QApplication::focusWidget()))
    return;
  for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
    if (window->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
      w->setFocus(Qt::TabFocusReason);
      return;
    }
  window->setFocus(Qt::OtherFocusReason);
}

void MDI_START_FRM::window_closed(const QString& window_name)
{
  open_.remove(window_name);
  for (const QString& item : items_disabled_while_open(window_name)) {
    held_[item] = std::max(0, held_.value(item) - 1);
    refresh_item(item);
  }
  update_work_area();
}

void MDI_START_FRM::update_work_area()
{
  // The status panel fills the window until module windows need the room.
  mdi_->setVisible(!open_.isEmpty() || PIC_LOGIN->isHidden());
  // The area takes its room at once: a window opening now is placed within it.
  centralWidget()->layout()->activate();
}

void MDI_START_FRM::open_password_window()
{
  auto* window = new FRM_LOGIN_PASSWORD(ctx_, false, this);
  window->LBL_USRNAM->setText(ctx_.DCMB_USERNAME);
  window->setWindowModality(Qt::ApplicationModal);
  window->show();
  CENTER_FORM(window);
  window->activate();
}

void MDI_START_FRM::on_MENU_SIGN_OUT_clicked()
{
  SELF_SIGN_OUT(ctx_, &record_sign_time_from_window);
  ending_ = true;
  emit program_end_requested();
  close();
}

void MDI_START_FRM::closeEvent(QCloseEvent* event)
{
  // Every way out of the main window ends the sign-in's log row, so that the row does not claim a
  // sign-in still at work (housekeeping keeps that sign-in's work tables while it does).
  const QDateTime now = ctx_.clock->now();
  SYSTEM_LOG_ENTRY(ctx_, QStringLiteral("END"), ctx_.DCMB_USERNAME, ctx_.mLITM,
                   now.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), QStringLiteral("MAIN MENU"));
  mdi_->closeAllSubWindows();
  ctx_.on_pic_login_visibility = nullptr;
  closed_ = true;
  event->accept();
  if (!ending_)
    emit signed_off();
}
