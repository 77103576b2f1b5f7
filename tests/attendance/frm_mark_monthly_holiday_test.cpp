/*
 * Drives the bulk marking window through its buttons and reads employee_leave back to see what a
 * run wrote. The one test makes two runs in the same window: a festival holiday, where the first
 * button only opens a panel for the dates, and then week-offs, which run straight from that first
 * button. The prompt record is emptied between them because the messages are compared as a whole
 * list.
 */
#include "attendance/windows/frm_mark_monthly_holiday.h"

#include "attendance/attendance_fixture.h"
#include "signin/windows/mdi_start_frm.h"
#include "support/windows/main_window_test.h"

#include <QAction>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

class BulkMarkingWindow : public MainWindowTest {
protected:
  BulkMarkingWindow() { attendance_rows::add_all(conn()); }
  QStringList marked(const char* lcode)
  {
    // Each row becomes employee code and day, such as "E1 14"; the month is dropped, and the
    // ordering lets the list be compared as it stands.
    const db::Result r = conn().exec(QStringLiteral("SELECT ecode || ' ' || to_char(mth, 'DD') FROM employee_leave "
                                                    "WHERE lcode = $1 ORDER BY ecode, mth"),
                                     {Value(QString::fromLatin1(lcode))});
    QStringList rows;
    for (int row = 0; row < r.rows(); ++row)
      rows << r.text(row, 0);
    return rows;
  }
};

// The run's closing box keeps its title "Message" and, sound on, is not spoken: the run did not
// ask for it to be.
TEST_F(BulkMarkingWindow, MarksAFestivalHolidayForEveryone)
{
  ctx().SOUND_ON = true;
  auto* w = open<FRM_MARK_MONTHLY_HOLIDAY>(QStringLiteral("MENU_MarkMonthlyHol"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("MARK MONTHLY HOLIDAY Working Month  March-2025"));
  w->OPT_WDO[2]->setChecked(true);
  QTest::mouseClick(w->cmd_APPLY, Qt::LeftButton);
  settle();
  ASSERT_TRUE(w->Picture1->isVisible());
  EXPECT_EQ(w->DTP_FRM->date(), QDate(2025, 3, 15));
  // Both ends on one day, so each employee can get one row at most.
  w->DTP_FRM->setDate(QDate(2025, 3, 14));
  w->DTP_TO->setDate(QDate(2025, 3, 14));
  screenshot(QStringLiteral("frm_mark_monthly_holiday_festival"));
  QTest::mouseClick(w->CMD_APPLY1, Qt::LeftButton);
  settle();
  EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("MARKED FESTIVAL LEAVE OF EACH EMPLOYEE")});
  EXPECT_EQ(c.ui->prompts.first().title, QStringLiteral("Message"));
  EXPECT_TRUE(c.speech->spoken.isEmpty()) << c.speech->spoken.join(u'|').toStdString();
  EXPECT_EQ(marked("FL"), (QStringList{QStringLiteral("E1 14"), QStringLiteral("E2 14")}));
  EXPECT_EQ(marked("LOP"), QStringList{QStringLiteral("E3 14")}) << "after leaving";
  EXPECT_FALSE(w->Picture1->isVisible());

  // Back on the options, the week-offs of the whole month.
  c.ui->prompts.clear();
  w->OPT_WDO[0]->setChecked(true);
  QTest::mouseClick(w->cmd_APPLY, Qt::LeftButton);
  settle();
  EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("MARKED WEEK DAY OFF OF EACH EMPLOYEE")});
  // March 2025 has five Saturdays, five Sundays and five Mondays, so 10 rows fit two weekly days
  // off.
  EXPECT_EQ(marked("WDO").filter(QStringLiteral("E2")).size(), 10);
  QTest::mouseClick(w->CMD_EXIT, Qt::LeftButton);
  settle();
  EXPECT_EQ(frame_count(), 0);
}

} // namespace
