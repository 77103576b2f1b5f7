/*
 * Drives the program's main window from a test through the input a user gives: menu items
 * triggered, keys sent to the focused field, Escape answered. The constructor fills the context
 * and the registry before it builds and shows the main window, and the helpers then work on that
 * one window. Nearly all of them end or begin with settle(), so that a test looks at the windows
 * after their queued events have run. The screenshot and wait helpers have a path without it, for
 * use while a run is still waiting.
 */
#include "support/windows/main_window_test.h"

#include "app/module_windows.h"
#include "signin/main_menu.h"
#include "signin/windows/mdi_start_frm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "support/poll_until.h"
#include "support/test_paths.h"

MainWindowTest::MainWindowTest(TestDatabase::Content content) : c(content)
{
  ctx().APP_NAME = QStringLiteral("PAYROLL");
  ctx().YEAR_FROM = QDate(2024, 4, 1);
  ctx().YEAR_TO = QDate(2025, 3, 31);
  ctx().DTP_WRKDT = QDate(2025, 3, 15);
  ctx().LBL_COMPANY_NAME = ctx().mCOMPANY_NAME;
  ctx().LBL_USER_VAL = ctx().DCMB_USERNAME;
  ctx().LBL_FY_VAL = QStringLiteral("2024-2025");
  register_module_windows(registry);
  main_ = std::make_unique<MDI_START_FRM>(ctx(), registry);
  main_->load();
  main_->show_labels();
  main_->showMaximized();
  main_->activateWindow();
  // A desktop's window manager activates it in its own time (a minute at most on a loaded machine).
  EXPECT_TRUE(QTest::qWaitForWindowActive(main_.get(), 60000));
}

MainWindowTest::~MainWindowTest()
{
  // Destroyed here and not with the members, so that settle() can still run the deletions it
  // queued while the context and the registry exist.
  main_.reset();
  settle();
}

QWidget* MainWindowTest::open_window(const QString& menu_item)
{
  QAction* item = main_->menu_item(menu_item);
  if (!item || !item->isEnabled())
    return nullptr;
  item->trigger();
  settle();
  // The menu item's definition names its window, which is looked up only after settle(), as the
  // item's handler may queue work.
  const MenuItemDef* def = find_menu_item(menu_item);
  return def ? main_->open_window(def->window) : nullptr;
}

int MainWindowTest::frame_count() const
{
  // The area's list also holds hidden frames, so only the visible ones count.
  int shown = 0;
  for (const QMdiSubWindow* frame : main_->mdi_area()->subWindowList())
    shown += frame->isVisible() ? 1 : 0;
  return shown;
}

QMdiSubWindow* MainWindowTest::frame_of(const QWidget* window)
{
  return qobject_cast<QMdiSubWindow*>(window->parentWidget());
}

void MainWindowTest::type(QWidget* field, const QString& text)
{
  field->setFocus();
  settle();
  QTest::keyClicks(field, text);
}

void MainWindowTest::press_enter()
{
  QWidget* field = focused();
  // A failed ASSERT leaves only this method, so no key is sent but the calling test goes on.
  ASSERT_NE(field, nullptr) << "no field has the focus";
  QTest::keyClick(field, Qt::Key_Return);
  settle();
}

QWidget* MainWindowTest::focused() { return QApplication::focusWidget(); }

void MainWindowTest::choose(QComboBox* box, const QString& text)
{
  box->setFocus();
  settle();
  // In an editable box, text left from before would otherwise mix with the typed keys.
  box->setCurrentText(QString());
  QTest::keyClicks(box, text);
  close_list();
  press_enter();
}

void MainWindowTest::close_list()
{
  settle();
  QWidget* list = QApplication::activePopupWidget();
  if (!list)
    return;
  // Read before the list closes, as the list may not outlive its closing.
  QWidget* owner = list->parentWidget();
  list->close();
  QApplication::setActiveWindow(main_.get());
  if (owner)
    owner->setFocus(Qt::PopupFocusReason);
  settle();
}

QStringList MainWindowTest::shown_headings(const QTableView* grid)
{
  QStringList headings;
  for (int column = 0; column < grid->model()->columnCount(); ++column) {
    if (grid->isColumnHidden(column))
      continue;
    const QString heading = grid->model()->headerData(column, Qt::Horizontal).toString();
    // Only the text's own width is compared, without margins: a heading 80 pixels wide is cut in a
    // column of 79, not in one of 80.
    const bool cut = grid->columnWidth(column) < grid->horizontalHeader()->fontMetrics().horizontalAdvance(heading);
    headings << heading + (cut ? QStringLiteral(" (cut off)") : QString());
  }
  return headings;
}

void MainWindowTest::expect_escape(QWidget* field, const QString& window_name, const QString& caption, bool closes)
{
  const bool asks = !caption.isEmpty();
  c.ui->prompts.clear();
  // The answer must be ready before the key is pressed, as the question comes up while Escape is
  // handled.
  if (asks)
    c.ui->answer(closes ? msgbox::Yes : msgbox::No);
  field->setFocus();
  QTest::keyClick(field, Qt::Key_Escape);
  settle();
  const QStringList asked{QStringLiteral("The changes made in %1 are not saved.\rClose it without saving them ?").arg(caption)};
  EXPECT_EQ(c.ui->texts(), asks ? asked : QStringList());
  // Without a caption the window must be gone whatever `closes` says; with one, it must be gone
  // exactly when `closes` is true.
  EXPECT_EQ(main_->open_window(window_name) == nullptr, !asks || closes) << window_name.toStdString();
}

void MainWindowTest::settle()
{
  QCoreApplication::processEvents();
  // processEvents() can leave deleteLater() deletions pending, so they are sent explicitly; the
  // last pass runs what those deletions queued.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

void MainWindowTest::screenshot(const QString& name)
{
  settle();
  screenshot_as_painted(name);
}

void MainWindowTest::screenshot_as_painted(const QString& name)
{
  const QString folder = build_path(QStringLiteral("screenshots"));
  QDir().mkpath(folder);
  const QString path = folder + u'/' + name + QStringLiteral(".png");
  QPixmap shot = main_->grab();
  // The dialogs up in front of it (a wait's window), where the user sees them.
  QPainter painter(&shot);
  // Dialogs are top-level windows, which grabbing the main window leaves out, so each is painted
  // at its offset from the main window: one at (500, 300) over a main window at (100, 50) lands at
  // (400, 250).
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != main_.get() && w->isVisible() && qobject_cast<QDialog*>(w))
      painter.drawPixmap(w->frameGeometry().topLeft() - main_->geometry().topLeft(), w->grab());
  painter.end();
  EXPECT_TRUE(shot.save(path)) << path.toStdString();
}

MainWindowTest::WaitEscaped MainWindowTest::escape_from_wait(const QString& name)
{
  WaitEscaped seen;
  // The wait's own window, or the window in which the run shows its steps.
  QProgressDialog* wait = nullptr;
  // The first visible progress dialog is kept unless one named FRM_WAIT turns up, which takes
  // precedence in whatever order they are listed.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QProgressDialog*>(w);
        d && d->isVisible() && (!wait || d->objectName() == QLatin1String("FRM_WAIT")))
      wait = d;
  if (!wait)
    return seen;
  seen.named = wait->labelText();
  const auto* cancel = wait->findChild<QPushButton*>();
  seen.cancel_offered = cancel && cancel->isVisible() && cancel->isEnabled();
  screenshot_as_painted(name);
  QWidget* field = focused();
  QTest::keyClick(field ? field : main_.get(), Qt::Key_Escape);
  seen.after_escape = wait->labelText();
  db::Connection watcher = c.database.connect();
  // The 20 seconds stay well under the session's lock wait of a minute, so a wait that merely
  // timed out does not count as cancelled.
  seen.wait_ended = poll_until([&] { return waiting_locks(watcher) == 0; }, std::chrono::seconds(20));
  return seen;
}

// If no wait window was found, `seen` still holds its defaults and the checks below fail.
void MainWindowTest::expect_escaped(const WaitEscaped& seen, const QString& named)
{
  EXPECT_EQ(seen.named, named);
  EXPECT_TRUE(seen.cancel_offered) << "no Cancel";
  EXPECT_TRUE(seen.after_escape.contains(QStringLiteral("Cancelled"))) << seen.after_escape.toStdString();
  EXPECT_TRUE(seen.wait_ended) << "the run went on waiting after Escape";
}
