// Every window of the main menu opened when its reads fail: the workstation's session ended (the
// server restarted, the network cut) or the company table held by another workstation (its upgrade
// changing the table's layout) past the program's short wait. The program goes on, the window
// opens, and the user is told in words what stood in the way.
#include "common/another_workstation.h"
#include "signin/main_menu.h"
#include "signin/windows/mdi_start_frm.h"
#include "support/windows/main_window_test.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include <functional>

namespace {

// The items of the menu and of its submenus, as the menu bar holds them.
QList<QAction*> menu_actions(const QList<QAction*>& actions)
{
  QList<QAction*> all;
  for (QAction* action : actions)
    if (action->menu())
      all << menu_actions(action->menu()->actions());
    else
      all << action;
  return all;
}

} // namespace

class MenuWindowsOnAFailedRead : public MainWindowTest {
protected:
  // The workstation's session ended by the server, as a restart or a cut network ends it.
  void end_the_session()
  {
    conn().reopen();
    const Value session = conn().exec(QStringLiteral("SELECT pg_backend_pid()")).value(0, 0);
    c.database.connect().exec(QStringLiteral("SELECT pg_terminate_backend($1, 10000)"), {session});
  }

  // Opens each window the main menu opens, through the event loop as a click on its item does,
  // after `before` made its reads fail. Each window opens, and none tells a fault of the program
  // (an error escaping its handler fails the test, as does one told as a program error); gives how
  // many told `told`, the words of the failure.
  int open_each_window(const std::function<void()>& before, const QString& told)
  {
    int windows = 0;
    int telling = 0;
    for (QAction* item : menu_actions(main_window().menuBar()->actions())) {
      const MenuItemDef* def = find_menu_item(item->objectName());
      if (!def || def->window.isEmpty() || def->window == kPasswordWindow || !item->isVisible() || !item->isEnabled())
        continue;
      ++windows;
      before();
      c.ui->prompts.clear();
      QMetaObject::invokeMethod(item, &QAction::trigger, Qt::QueuedConnection);
      settle();
      const std::string name = def->name.toStdString();
      QWidget* window = main_window().open_window(def->window);
      EXPECT_NE(window, nullptr) << name;
      bool told_it = false;
      for (const QString& text : c.ui->texts()) {
        EXPECT_FALSE(text.startsWith(QStringLiteral("Error # "))) << name << ": " << text.toStdString();
        told_it = told_it || text.startsWith(told);
      }
      telling += told_it ? 1 : 0;
      if (window)
        frame_of(window)->close();
      settle();
    }
    EXPECT_GE(windows, 49);
    return telling;
  }
};

TEST_F(MenuWindowsOnAFailedRead, WithTheSessionEndedEachWindowOpensAndTellsTheLostConnection)
{
  const QString told = connection_lost_message(QStringLiteral("@")).section(u'@', 0, 0);
  // Nearly every window reads as it opens.
  EXPECT_GE(open_each_window([this] { end_the_session(); }, told), 39);
}

TEST_F(MenuWindowsOnAFailedRead, WithTheCompanyTableHeldElsewhereEachWindowOpensAndTellsWhatKeptItOut)
{
  db::Connection upgrade = c.database.connect();
  db::Transaction holding(upgrade);
  upgrade.exec(QStringLiteral("LOCK TABLE brimvaletta IN ACCESS EXCLUSIVE MODE"));
  const QString told = kept_out_message(QStringLiteral("@")).section(u'@', 0, 0);
  // The employee masters, their companions, the monthly data and the payrolls' set-up read it as they open.
  EXPECT_GE(open_each_window([] {}, told), 7);
}
