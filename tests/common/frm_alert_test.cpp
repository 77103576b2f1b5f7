/*
 * Drives the alert window, the progress window and the Qt user interface that opens them, looking
 * up real widgets by object name. An alert gets its captions and message from SETPARAMETER()
 * before exec(), which blocks. The key that answers it is therefore queued with a zero timer
 * beforehand, runs inside the dialog's own event loop, and RETINDEX() is read once exec() has
 * returned. The progress window does not block: advance() shows it and moves its bar until the
 * text "End" hides it.
 */
#include "common/windows/frm_alert.h"
#include "common/windows/frm_progressbar.h"
#include "common/windows/qt_services.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// The letters marked must differ: N is taken by "N/A", so "Night Shift" is marked at the S of its
// second word.
TEST(FrmAlert, OneButtonPerCaptionWithAccessKeys)
{
  FRM_ALERT alert;
  alert.SETPARAMETER({QStringLiteral("N/A"), QStringLiteral("TDS"), QStringLiteral("Night Shift")},
                     QStringLiteral("Apply Store Procedure For"));
  const QStringList captions{QStringLiteral("&N/A"), QStringLiteral("&TDS"), QStringLiteral("Night &Shift")};
  // Starts below 0 so that a first button at the very left edge passes the comparison too.
  int previous_right = -1;
  for (int i = 0; i < 3; ++i) {
    auto* button = alert.findChild<QPushButton*>(QStringLiteral("CMD_%1").arg(i));
    ASSERT_NE(button, nullptr) << i;
    EXPECT_EQ(button->text(), captions[i]);
    // isHidden() asks about the button's own state, so it can be checked before the alert is on
    // screen, when isVisible() would be false.
    EXPECT_FALSE(button->isHidden());
    EXPECT_GE(button->x(), previous_right) << "buttons stand side by side";
    previous_right = button->geometry().right();
  }
  EXPECT_EQ(alert.findChild<QLabel*>(QStringLiteral("LBL_MESSAGE"))->text(), QStringLiteral("Apply Store Procedure For"));
  // Before a button is pressed the index is already "0", the same as for the first button.
  EXPECT_EQ(alert.RETINDEX(), QStringLiteral("0"));
}

TEST(FrmAlert, PressingAButtonGivesItsIndex)
{
  FRM_ALERT alert;
  // The third button is the one pressed, because "0" would also be the answer if the key had done
  // nothing.
  alert.SETPARAMETER({QStringLiteral("N/A"), QStringLiteral("TDS"), QStringLiteral("Night Shift")}, QStringLiteral("?"));
  QTimer::singleShot(0, &alert, [&alert] {
    QTest::keyClick(alert.findChild<QPushButton*>(QStringLiteral("CMD_2")), Qt::Key_Space);
  });
  alert.exec();
  EXPECT_EQ(alert.RETINDEX(), QStringLiteral("2"));
}

TEST(FrmAlert, TheUnderlinedLetterWithAltPressesItsButton)
{
  struct Case {
    const char* label;
    Qt::Key key;
    const char* index;
  } const cases[] = {{"N of N/A", Qt::Key_N, "0"}, {"T of TDS", Qt::Key_T, "1"}, {"S of Night Shift", Qt::Key_S, "2"}};
  for (const Case& c : cases) {
    FRM_ALERT alert;
    alert.SETPARAMETER({QStringLiteral("N/A"), QStringLiteral("TDS"), QStringLiteral("Night Shift")}, QStringLiteral("?"));
    QTimer::singleShot(0, &alert, [&alert, key = c.key] {
      // Qt matches a shortcut in the active window, so the key has to wait until the alert has
      // become active.
      EXPECT_TRUE(QTest::qWaitForWindowActive(&alert));
      QTest::keyClick(&alert, key, Qt::AltModifier);
      // A key that pressed nothing leaves the window open: the test then closes it.
      if (!QTest::qWaitFor([&alert] { return !alert.isVisible(); }))
        alert.done(-1);
    });
    // done(-1) makes exec() return -1, so a key that pressed nothing fails here. RETINDEX() could
    // not show that for N, whose index "0" is also the starting value.
    EXPECT_EQ(alert.exec(), QDialog::Accepted) << c.label << ": a button was pressed";
    EXPECT_EQ(alert.RETINDEX(), QString::fromLatin1(c.index)) << c.label;
  }
}

TEST(FrmAlert, ClosingWithoutAButtonLeavesIndexZero)
{
  FRM_ALERT alert;
  alert.SETPARAMETER({QStringLiteral("Yes"), QStringLiteral("No")}, QStringLiteral("?"));
  // Escape rejects a QDialog without pressing a button. A caller that reads RETINDEX() alone gets
  // the same "0" as for "Yes"; the result of exec() tells the two apart.
  QTimer::singleShot(0, &alert, [&alert] { QTest::keyClick(&alert, Qt::Key_Escape); });
  alert.exec();
  EXPECT_EQ(alert.RETINDEX(), QStringLiteral("0"));
}

TEST(FrmAlert, ALongCaptionMakesTheWindowWider)
{
  FRM_ALERT narrow, wide;
  narrow.SETPARAMETER({QStringLiteral("Yes"), QStringLiteral("No")}, QStringLiteral("?"));
  wide.SETPARAMETER({QStringLiteral("Yes"), QString(25, QLatin1Char('x'))}, QStringLiteral("?"));
  EXPECT_GT(wide.width(), narrow.width());
  const auto* narrow_label = narrow.findChild<QLabel*>(QStringLiteral("LBL_MESSAGE"));
  const auto* wide_label = wide.findChild<QLabel*>(QStringLiteral("LBL_MESSAGE"));
  // The wide alert also gets the larger font, about 1.205 times the other. Comparing the ratio
  // leaves out any scaling that applies to both.
  EXPECT_NEAR(wide_label->font().pointSizeF() / narrow_label->font().pointSizeF(), 11.75 / 9.75, 0.01);
}

TEST(FrmProgressbar, ShowsStepsAndHides)
{
  FRM_PROGRESSBAR window;
  window.advance(QStringLiteral("Preparing salary"), 30);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("LBL_PB"))->text(), QStringLiteral("Preparing salary"));
  // The first call leaves the bar at 0 and later ones add a step, so 1 + 31 calls give 31. That is
  // one more than the 30 announced and still below the maximum of 33; "End" then fills the bar.
  for (int i = 0; i < 31; ++i)
    window.advance(QStringLiteral("Preparing salary"), 30);
  const auto* bar = window.findChild<QProgressBar*>(QStringLiteral("PB"));
  EXPECT_EQ(bar->maximum(), 33);
  EXPECT_EQ(bar->value(), 31);
  window.advance(QStringLiteral("End"), 0);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(bar->value(), 33);
}

// A run's keys go on to the window the user works in once its bar has gone. (The offscreen
// platform activates every window it shows, so the bar is active meanwhile here, as a desktop
// that ignores the bar's wish not to be may make it.)
TEST(FrmProgressbar, GivesTheKeyboardBackToTheFieldThatHadItWhenItGoes)
{
  QWidget owner;
  auto* field = new QLineEdit(&owner);
  owner.show();
  owner.activateWindow();
  field->setFocus();
  // The owner must be active with its field focused before the bar appears, or there would be no
  // focus to give back.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
  FRM_PROGRESSBAR window(&owner);
  window.advance(QStringLiteral("Views & Indexes"), 3);
  // Lets the bar's activation be delivered before it is told to go, so that the keyboard really
  // has to come back.
  QCoreApplication::processEvents();
  window.advance(QStringLiteral("End"), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), &owner);
  EXPECT_EQ(QApplication::focusWidget(), field);
}

namespace {
// The user interface object does not hand out its progress window, so the tests look for it among
// the top-level widgets. Hidden ones are passed over, as a window may outlive its hiding.
QList<FRM_PROGRESSBAR*> visible_progress_windows()
{
  QList<FRM_PROGRESSBAR*> found;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* p = qobject_cast<FRM_PROGRESSBAR*>(w); p && p->isVisible())
      found << p;
  return found;
}
} // namespace

TEST(QtUserInterface, ChoiceWindowAnswersThePressedButton)
{
  const auto ui = make_qt_user_interface();
  QTimer::singleShot(0, [] {
    // choose() makes its own alert, which can be reached from here only while it is open as the
    // active modal window.
    QWidget* alert = QApplication::activeModalWidget();
    ASSERT_NE(alert, nullptr);
    QTest::keyClick(alert->findChild<QPushButton*>(QStringLiteral("CMD_1")), Qt::Key_Space);
  });
  EXPECT_EQ(ui->choose({QStringLiteral("N/A"), QStringLiteral("TDS")}, QStringLiteral("Apply Store Procedure For")), 1);
}

TEST(QtUserInterface, AMessageBoxIsWideEnoughForItsWholeTitle)
{
  const auto ui = make_qt_user_interface();
  int width = 0;
  QTimer::singleShot(0, [&width] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    // Measured while the box is open, as the Return sent next closes it.
    width = box->width();
    QTest::keyClick(box, Qt::Key_Return);
  });
  const QString title = QStringLiteral("Brimvaletta Payroll and Personnel");
  EXPECT_EQ(ui->message_box(QStringLiteral("Invalid Selection"), msgbox::OkOnly, title), msgbox::Ok);
  QFont bold = QApplication::font();
  bold.setBold(true);
  EXPECT_GT(width, QFontMetrics(bold).horizontalAdvance(title) + 100) << "the title with the title bar's icon and buttons";
}

TEST(QtUserInterface, ProgressWindowLivesFromFirstCallToEnd)
{
  const auto ui = make_qt_user_interface();
  ui->show_progress(QStringLiteral("Upgrading"), 3);
  ASSERT_EQ(visible_progress_windows().size(), 1);
  ui->show_progress(QStringLiteral("Upgrading"), 3);
  ui->show_progress(QStringLiteral("End"), 0);
  EXPECT_TRUE(visible_progress_windows().isEmpty());
  // A call after "End" begins a new count: the value is 0 again and does not carry on from
  // "Upgrading". A total of 0 gives a maximum of 30.
  ui->show_progress(QStringLiteral("Next loop"), 0);
  const auto windows = visible_progress_windows();
  ASSERT_EQ(windows.size(), 1);
  EXPECT_EQ(windows[0]->counter().maximum(), 30);
  EXPECT_EQ(windows[0]->counter().value(), 0);
  ui->show_progress(QStringLiteral("End"), 0);
}
