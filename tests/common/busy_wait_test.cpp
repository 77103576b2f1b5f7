#include "common/windows/busy_wait.h"

#include "common/windows/qt_services.h"
#include "support/test_doubles.h"
#include "support/test_paths.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

Qt::CursorShape shown_pointer()
{
  const QCursor* shown = QGuiApplication::overrideCursor();
  return shown ? shown->shape() : Qt::ArrowCursor;
}

QProgressDialog* shown_wait_window()
{
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->objectName() == QLatin1String("FRM_WAIT") && d->isVisible())
      return d;
  return nullptr;
}

} // namespace

TEST(BusyWait, ThePointerIsBusyForTheWaitAndNoWayOutOfItLeavesItSo)
{
  ScriptedUserInterface ui;
  {
    const BusyWait outer(ui, QStringLiteral("Opening Monthly Data"));
    {
      const BusyWait inner(ui, QStringLiteral("Reading the month of every employee"));
      EXPECT_EQ(ui.waits_open, 2);
    }
    EXPECT_EQ(shown_pointer(), Qt::WaitCursor);
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_THROW(
    {
      const BusyWait failing(ui, QStringLiteral("Opening Salary Slip"));
      throw std::runtime_error("connection lost");
    },
    std::runtime_error);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "an error out of the work";
  EXPECT_EQ(ui.waits, (QStringList{QStringLiteral("[busy] Opening Monthly Data"),
                                   QStringLiteral("[busy] Reading the month of every employee"),
                                   QStringLiteral("[busy] Opening Salary Slip")}));
  EXPECT_EQ(ui.waits_open, 0);
}

TEST(QtUserInterface, AWaitSaysWhatIsBeingDoneOnlyOnceItHasLasted)
{
  {
    const auto ui = make_qt_user_interface(std::chrono::hours(1));
    ui->wait_begins(QStringLiteral("Opening Monthly Data"));
    ui->wait_begins(QStringLiteral("Reading the month of every employee"));
    EXPECT_EQ(shown_wait_window(), nullptr) << "a short wait shows the busy pointer only";
    ui->wait_ends();
    ui->wait_ends();
  }
  const auto ui = make_qt_user_interface(std::chrono::milliseconds(0)); // every wait has lasted
  ui->wait_begins(QString());
  EXPECT_EQ(shown_wait_window(), nullptr) << "a wait that names nothing leaves the saying to a window of its own";
  ui->wait_ends();
  ui->wait_begins(QStringLiteral("Opening Monthly Data"));
  QProgressDialog* window = shown_wait_window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->labelText(), QStringLiteral("Opening Monthly Data ..."));
  ui->wait_begins(QStringLiteral("Reading the month of every employee"));
  EXPECT_EQ(window->labelText(), QStringLiteral("Opening Monthly Data\nReading the month of every employee ..."));
  const QString folder = build_path(QStringLiteral("screenshots"));
  QDir().mkpath(folder);
  EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/wait_window.png")));
  ui->wait_ends();
  EXPECT_EQ(window->labelText(), QStringLiteral("Opening Monthly Data ..."));
  ui->wait_ends();
  EXPECT_EQ(shown_wait_window(), nullptr);
}

TEST(QtUserInterface, ABoxAnsweredDuringAWaitShowsTheOrdinaryPointer)
{
  const auto ui = make_qt_user_interface();
  const BusyWait wait(*ui, QStringLiteral("Opening Monthly Data"));
  Qt::CursorShape over_the_box = Qt::WaitCursor;
  QTimer::singleShot(0, [&over_the_box] {
    over_the_box = shown_pointer();
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_Return);
  });
  ui->message_box(QStringLiteral("Salary not defined for Employee E1"), msgbox::OkOnly, {});
  EXPECT_EQ(over_the_box, Qt::ArrowCursor);
  EXPECT_EQ(shown_pointer(), Qt::WaitCursor) << "the wait goes on";
}
