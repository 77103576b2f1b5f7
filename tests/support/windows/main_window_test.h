#pragma once

#include "common/window_registry.h"
#include "common/windows/escaped_errors.h"
#include "support/connected_context.h"
#include "support/selection_colour.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>

class MDI_START_FRM;
class QComboBox;
class QMdiSubWindow;
class QTableView;
class QWidget;

// A window test as a user meets the window: the main window of a signed-in SUPERVISOR (company 1,
// financial year 2024-25, salary month March 2025) fills the 1366 x 768 screen of the tests, every
// module window of the program is registered as the program registers it, and the window under
// test is opened from its menu item. An error that escapes a handler is told through the test's
// context, as the program tells it (and fails the test, a fault of the program):
//
//   class LeaveMasterWindow : public MainWindowTest {};
//   TEST_F(LeaveMasterWindow, ...)
//   {
//     auto* w = open<FRM_LEAVE_MASTER>("MENU_LEAVE_MASTER");
//     type(w->TXT_DESCRIPTION, "Casual Leave");
//     press_enter();                              // to the next field
//     screenshot("leave_master_adding");          // <build>/screenshots/leave_master_adding.png
//   }
class MainWindowTest : public ::testing::Test {
protected:
  explicit MainWindowTest(TestDatabase::Content content = TestDatabase::Content::BaseTables);
  ~MainWindowTest() override;

  AppContext& ctx() { return c.ctx; }
  db::Connection& conn() { return c.ctx.CS_BRIMVALETTA; }
  MDI_START_FRM& main_window() { return *main_; }

  // Chooses the menu item and returns the window it opened, or nullptr.
  QWidget* open_window(const QString& menu_item);
  template <typename Window>
  Window* open(const QString& menu_item)
  {
    return qobject_cast<Window*>(open_window(menu_item));
  }
  // The frames in the main window's area.
  int frame_count() const;
  static QMdiSubWindow* frame_of(const QWidget* window);

  // Puts the focus on the field and types the text into it, key by key.
  static void type(QWidget* field, const QString& text);
  // Presses Enter in the field with the focus and lets the keys it sends arrive.
  static void press_enter();
  static QWidget* focused();
  // Types the text into a list box (closing the list the typing opened), then Enter.
  void choose(QComboBox* box, const QString& text);
  // Closes the list that is open once what is queued has run, if one is, as Escape does, and gives
  // the keyboard back to the main window (the offscreen platform gives an open list no keyboard and
  // does not give it back itself).
  void close_list();
  // The headings of a grid's shown columns, each followed by " (cut off)" when its column is
  // narrower than the heading.
  static QStringList shown_headings(const QTableView* grid);
  // Escape pressed in a field of the open window of that name. With no caption, nothing is being
  // entered: the window closes at once, without a question. With the window's caption, it holds an
  // entry not saved: it asks whether to close without saving the changes made in it, and stays
  // open on No (`closes` false) or closes on Yes.
  void expect_escape(QWidget* field, const QString& window_name, const QString& caption = {}, bool closes = false);
  // Runs what the windows have queued (sent keys, closed frames).
  static void settle();

  // A run of the window waits for another workstation, its wait's window up (shown at once after
  // c.ui->show_wait_window()), or the window in which the run shows its steps: called then, from
  // LockHeldElsewhere::while_waited, it tells what the window names and whether it offers its Cancel, saves the
  // screenshot `name`, presses Escape and tells what the window says then and whether the run stopped waiting at once
  // (within a few seconds, where the session's lock wait is a minute).
  struct WaitEscaped {
    QString named;
    bool cancel_offered = false;
    QString after_escape;
    bool wait_ended = false;
  };
  WaitEscaped escape_from_wait(const QString& name);
  // The window was up naming `named` with its Cancel, said it was being cancelled after Escape,
  // and the run stopped waiting at once.
  static void expect_escaped(const WaitEscaped& seen, const QString& named);

  // Saves the main window as the user sees it now, with the windows in front of it, as
  // <build>/screenshots/<name>.png.
  void screenshot(const QString& name);
  // The same without running first what the windows have queued: from a timer of the event loop
  // while the program waits for a work (LockHeldElsewhere::while_waited).
  void screenshot_as_painted(const QString& name);

  ConnectedContext c;
  WindowRegistry registry;

private:
  EscapedErrorReport escaped_errors_{c.ctx};
  std::unique_ptr<MDI_START_FRM> main_;
};
