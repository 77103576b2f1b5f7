// The Alt letters of every window the main menu opens, as a keyboard user meets them: the main
// window's menu bar takes Alt and a letter for its menus, and a window's own buttons show
// underlined letters of their own, some of them the same.
#include "attendance/windows/frm_leave_master.h"
#include "common/windows/entry_window.h"
#include "common/windows/recordset_grid.h"
#include "schema/windows/frm_maintainance.h"
#include "signin/main_menu.h"
#include "signin/windows/mdi_start_frm.h"
#include "statutory/windows/rpa_esi_report_departmentwise.h"
#include "support/alt_letter_cases.h"
#include "support/windows/main_window_test.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QKeySequence>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <map>

namespace {

// The maintenance window's tools that open a frame (the others run at once).
const QStringList kFrameTools{"BTN_MERGE_ACCOUNT", "BTN_VOUCHER_CHECK", "BTN_AC_REPOST_AGEING", "BTN_SHIFT_VOUCHER",
                              "BTN_MERGE_ITEM", "BTN_PostOvhd", "BTN_SHIFT_BatchExpiry", "BTN_CHK_CONTRA", "BTN_CHK_PT",
                              "BTN_SHIFT_BOTTLE", "BTN_REPOST_BOTTLE", "BTN_TRANSPORT_LOAD_SHIFT"};

class WindowLetters : public MainWindowTest {
protected:
  // The window's shown button that Alt+X presses, if one does.
  static QAbstractButton* button_of_letter_x(const QWidget* window)
  {
    const QKeySequence x(QKeyCombination(Qt::AltModifier, Qt::Key_X));
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
      if (b->isVisible() && b->isEnabled() && QKeySequence::mnemonic(b->text()) == x)
        return b;
    return nullptr;
  }

  // Presses Alt and each underlined letter of the window's shown buttons in turn and expects that button, and nothing else, to be pressed, and
  // no menu to open. The buttons' own actions are taken away first: only where each letter goes
  // counts here.
  void expect_letters_reach_their_buttons(QWidget* window, const QString& way_in)
  {
    std::map<QAbstractButton*, int> pressed;
    const QObject counting; // the counts end with this check
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
      if (b->isVisible() && b->isEnabled() && !QKeySequence::mnemonic(b->text()).isEmpty()) {
        for (QWidget* owner = b->parentWidget(); owner; owner = owner->parentWidget())
          QObject::disconnect(b, nullptr, owner, nullptr);
        QObject::connect(b, &QAbstractButton::clicked, &counting, [&pressed, b] { ++pressed[b]; });
        pressed[b] = 0;
      }
    // The letters are pressed from the window itself, as it stands when no field is being left (a
    // field that refuses to be left would rightly stop the button), or with the focus nowhere when
    // no field of the window could take it as it opened.
    if (QApplication::activePopupWidget())
      close_list();
    const bool focus_in_window = focused() && window->isAncestorOf(focused());
    for (auto& [button, count] : pressed) {
      const QKeySequence letter = QKeySequence::mnemonic(button->text());
      const std::string label = way_in.toStdString() + ": " + letter.toString().toStdString() + " for "
                                + button->objectName().toStdString() + " \"" + button->text().toStdString() + "\"";
      std::map<QAbstractButton*, int> before = pressed;
      if (focus_in_window)
        window->setFocus();
      else if (focused())
        focused()->clearFocus();
      settle();
      QTest::keyClick(focus_in_window ? window : static_cast<QWidget*>(&main_window()), static_cast<Qt::Key>(letter[0].key()), letter[0].keyboardModifiers());
      settle();
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      EXPECT_EQ(menu, nullptr) << label << " opened the menu " << (menu ? menu->title().toStdString() : "");
      if (menu)
        menu->close();
      ++before[button];
      EXPECT_EQ(pressed, before) << label;
      ++letters_;
    }
  }

  // Alt and the letter, typed in the field.
  static void alt(QWidget* field, Qt::Key letter)
  {
    field->setFocus();
    QTest::keyClick(field, letter, Qt::AltModifier);
    settle();
  }

  // Opens each window of the main menu (and each tool frame of the maintenance window) and hands
  // it over with the way it was opened; returns how many.
  int for_each_window(const std::function<void(QWidget*, const QString&)>& check)
  {
    int windows = 0;
    for (const MenuItemDef& def : main_menu_items()) {
      const QAction* item = main_window().menu_item(def.name);
      // The password window is a dialog of its own, apart from the menu bar.
      if (!item->isVisible() || !item->isEnabled() || def.window.isEmpty() || def.window == kPasswordWindow)
        continue;
      QWidget* window = open_window(def.name);
      EXPECT_NE(window, nullptr) << def.name.toStdString();
      if (!window)
        continue;
      ++windows;
      if (def.name == QLatin1String("MENU_MAINTAINANCE")) {
        // The tools' frames open inside the maintenance window, beside its own Exit.
        auto* maintenance = qobject_cast<FRM_MAINTAINANCE*>(window);
        for (const FRM_MAINTAINANCE::Tool& tool : maintenance->tools) {
          if (!kFrameTools.contains(tool.button->objectName()) || !tool.button->isEnabled())
            continue;
          tool.button->click();
          settle();
          const QList<EntryWindow*> frames = maintenance->findChildren<EntryWindow*>();
          if (frames.isEmpty())
            continue;
          QWidget* frame = frames.first();
          ++windows;
          check(frame, def.name + u'/' + frame->objectName());
          maintenance->HIDE_TOOL_FRAMES();
          settle();
        }
      }
      // The window itself last: a check may take its buttons' actions away.
      check(window, def.name);
      frame_of(window)->close();
      settle();
    }
    return windows;
  }

  int letters_ = 0;
};

TEST_F(WindowLetters, EachUnderlinedLetterOfAWindowPressesItsOwnButton)
{
  const int windows = for_each_window(
    [this](QWidget* window, const QString& way_in) { expect_letters_reach_their_buttons(window, way_in); });
  EXPECT_GE(windows, 50) << windows;
  EXPECT_GT(letters_, 80);
}

// A keyboard user reaches every button of a window by its Alt letter: each shown button has one,
// and no two buttons of one window share it (a tool's frame in the maintenance window is a window
// of its own there, whose letters come first).
TEST_F(WindowLetters, EveryButtonOfAWindowHasALetterOfItsOwn)
{
  const auto window_of = [](const QWidget* w) {
    while (w && !qobject_cast<const EntryWindow*>(w))
      w = w->parentWidget();
    return w;
  };
  const int windows = for_each_window([&window_of](QWidget* window, const QString& way_in) {
    std::map<std::pair<const QWidget*, QString>, QString> owner; // window and letter -> button
    for (const QPushButton* b : window->findChildren<QPushButton*>()) {
      if (!b->isVisible() || b->text().trimmed().isEmpty())
        continue; // a button shown as a picture alone has no caption to mark
      const QString label = way_in + u' ' + b->objectName() + QStringLiteral(" \"") + b->text() + u'"';
      const QKeySequence letter = QKeySequence::mnemonic(b->text());
      EXPECT_FALSE(letter.isEmpty()) << label.toStdString() << " has no Alt letter";
      if (letter.isEmpty())
        continue;
      const auto [it, first] = owner.emplace(std::pair{window_of(b), letter.toString()}, b->objectName());
      EXPECT_TRUE(first) << label.toStdString() << " shares " << letter.toString().toStdString() << " with "
                         << it->second.toStdString();
    }
  });
  EXPECT_GE(windows, 50) << windows;
}

// The letters the menu bar and a window share, pressed in a field of the window as a user types:
// the window's button takes its letter; outside the windows the menu opens.
TEST_F(WindowLetters, AWindowsOwnButtonTakesALetterTheMenuBarAlsoHas)
{
  auto* leave = open<FRM_LEAVE_MASTER>(QStringLiteral("MENU_LEAVE_MASTER"));
  ASSERT_NE(leave, nullptr);
  alt(leave->DBG_LM, Qt::Key_A);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "Loans & Advances stays shut";
  EXPECT_TRUE(leave->adding()) << "Alt+A is Add";
  EXPECT_EQ(focused(), leave->DTP_WEF);
  screenshot(QStringLiteral("window_letters_leave_master_alt_a"));

  auto* esi = open<RPA_ESI_REPORT_DEPARTMENTWISE>(QStringLiteral("MENU_ESIDEPT"));
  ASSERT_NE(esi, nullptr);
  alt(esi->DTP_DAT, Qt::Key_R);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "Reports & MIS stays shut";
  EXPECT_EQ(c.ui->texts().value(0), QStringLiteral("No ESI head is defined for the month: the wages on which ESI is "
                                                   "due cannot be summed"))
    << "Alt+R is View Report";

  // The salary month belongs to the main window: there the letter opens its menu.
  alt(main_window().DTP_SalDate, Qt::Key_R);
  EXPECT_EQ(QApplication::activePopupWidget(), main_window().menu(QStringLiteral("REPORTS_MENU")));
  screenshot(QStringLiteral("window_letters_menu_from_the_salary_month"));
  close_list();
}

// The menu bar gives its entries their letters by the rule the windows' buttons follow: the same
// table of cases holds for both.
TEST_F(WindowLetters, TheMenuBarGivesLettersAsTheWindowsButtonsDo)
{
  QMenuBar* bar = main_window().menuBar();
  QList<QAction*> design;
  for (QAction* a : bar->actions())
    if (a->isVisible())
      design << a;
  for (const AltLetterCase& k : alt_letter_cases()) {
    for (QAction* a : design)
      a->setVisible(false);
    QList<QAction*> entries;
    for (const QString& caption : k.captions)
      entries << bar->addAction(caption);
    main_window().apply_rights(true); // the menu bar is lettered again, as after signing in
    QStringList shown;
    for (const QAction* a : entries)
      shown << a->text();
    EXPECT_EQ(shown, k.marked) << k.label;
    qDeleteAll(entries);
    for (QAction* a : design)
      a->setVisible(true);
  }
}

// Where a window's captions mark no letter, Exit takes X, as in most windows, and the letter the
// other buttons would have taken goes elsewhere: Alt+X in the bank list closes it rather than
// exporting a workbook. A letter a caption marks stays (the salary slip's "&Exit" is Alt+E).
TEST_F(WindowLetters, ExitTakesXWhereTheWindowMarksNoLetter)
{
  struct Case {
    const char* item;
    Qt::Key exit;
    const char* screenshot;
  } const cases[] = {
    {"MENU_BANKCASHCHEQUEREP", Qt::Key_X, "window_letters_bank_list_exit_on_x"},
    {"MENU_PAYMENTREGISTER", Qt::Key_X, "window_letters_salary_register_exit_on_x"},
    {"MENU_SALARY_SLIP", Qt::Key_E, "window_letters_salary_slip_exit_on_e"},
  };
  for (const Case& k : cases) {
    QWidget* window = open_window(QString::fromLatin1(k.item));
    ASSERT_NE(window, nullptr) << k.item;
    const QString name = window->objectName();
    screenshot(QString::fromLatin1(k.screenshot));
    QTest::keyClick(focused() ? focused() : window, k.exit, Qt::AltModifier);
    settle();
    EXPECT_EQ(main_window().open_window(name), nullptr) << k.item << ": Exit closes the window";
    EXPECT_TRUE(c.desktop->calls.isEmpty()) << k.item << ": nothing was written and opened";
  }
}

// Alt+X in any window a clerk reaches from the menu is its Exit (or Close) or nothing: where no
// shown button takes X, the letter types into no field of the window, whichever has the focus
// (Loan Approval shows no Exit: its pending requests' list took an "x").
TEST_F(WindowLetters, AltXIsTheWindowsExitOrNothingInEveryWindow)
{
  const auto state_of = [](const QWidget* window) {
    QStringList state;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
      if (const auto* line = qobject_cast<const QLineEdit*>(w))
        state << w->objectName() + u'=' + line->text();
      else if (const auto* combo = qobject_cast<const QComboBox*>(w))
        state << w->objectName() + u'=' + combo->currentText();
      else if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
        state << w->objectName() + u'=' + spin->text();
      else if (const auto* view = qobject_cast<const QAbstractItemView*>(w))
        state << w->objectName()
                   + QStringLiteral("@%1,%2").arg(view->currentIndex().row()).arg(view->currentIndex().column());
    }
    return state;
  };
  int exits = 0;
  int fields = 0;
  const int windows = for_each_window([&](QWidget* window, const QString& way_in) {
    if (QApplication::activePopupWidget())
      close_list();
    const QPointer<QWidget> open(window);
    if (button_of_letter_x(window)) {
      ++exits;
      return; // EachUnderlinedLetterOfAWindowPressesItsOwnButton presses it
    }
    QList<QWidget*> inputs;
    for (QWidget* w : window->findChildren<QWidget*>())
      if (w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus
          && (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)
              || qobject_cast<QAbstractItemView*>(w)))
        inputs << w;
    for (QWidget* field : inputs) {
      if (!window->isVisible())
        break;
      field->setFocus();
      settle();
      if (QApplication::activePopupWidget())
        close_list();
      if (!window->isVisible() || QApplication::focusWidget() != field)
        continue; // a field left refused it the focus
      const QStringList before = state_of(window);
      QTest::keyClick(field, Qt::Key_X, Qt::AltModifier);
      settle();
      if (QApplication::activePopupWidget())
        close_list();
      EXPECT_EQ(state_of(window), before) << way_in.toStdString() << ": Alt+X in " << field->objectName().toStdString();
      ++fields;
    }
    EXPECT_TRUE(open && open->isVisible()) << way_in.toStdString() << ": closed without an Exit on X";
  });
  EXPECT_GE(windows, 50) << windows;
  EXPECT_GT(exits, 20);
  EXPECT_GT(fields, 60);
}

} // namespace
