/*
 * Writes the monthly entry and overtime check lists to text files in a temporary directory, then
 * reads them back and compares the printed lines. Both tests start from the heads and three
 * employees set up in the constructor, and each adds its own month's data before calling the
 * writer. Each then calls its writer a second time, with a narrower selection or with nobody left
 * to list.
 */
#include "engine_fixture.h"

#include "common/ansi_text.h"
#include "payroll/check_lists.h"
#include "payroll/monthly_entry.h"

#include <QTemporaryDir>

namespace {

class CheckLists : public EngineFixture {
protected:
  CheckLists()
  {
    c.ctx.mCOMPANY_NAME = QStringLiteral("Brimvaletta Works");
    fixed(QStringLiteral("BASIC"), QStringLiteral("A"));
    head(QStringLiteral("BONUS"), QStringLiteral("B"));
    head(QStringLiteral("TRAVEL"), QStringLiteral("C"));
    head(QStringLiteral("CANTEEN"), QStringLiteral("D"));
    employee(QStringLiteral("E1"), QDate(2020, 1, 1));
    employee(QStringLiteral("E2"), QDate(2020, 1, 1), QDate(2024, 4, 1));
    employee(QStringLiteral("E3"), QDate(2024, 4, 2));
    conn().exec(QStringLiteral("UPDATE employee_master SET edepartment = 'STORES', edesignation = 'CLERK'"));
    // Must follow the update of all rows, which would otherwise put E2 back in STORES. The
    // separate department is what the order of the lines and the department filter are tested on.
    conn().exec(QStringLiteral("UPDATE employee_master SET edepartment = 'ACCOUNTS' WHERE ecode = 'E2'"));
  }
  QStringList lines(const QString& path)
  {
    AnsiLineReader reader(path);
    // An ASSERT needs a function returning void, so a file that doesn't open is reported here and
    // the reading still goes on.
    EXPECT_TRUE(reader.open()) << path.toStdString();
    QStringList all;
    while (const auto line = reader.next())
      all << *line;
    return all;
  }
  QTemporaryDir dir;
};

TEST_F(CheckLists, MonthlyEntryListsTheKeyedHeadsOfTheMonth)
{
  // BONUS and CANTEEN get columns because they are keyed, even CANTEEN at 0, which prints as a
  // dash. TRAVEL is not keyed and gets none.
  save_employee_month(c.ctx, QStringLiteral("E1"), kApril, {}, {{"BONUS", 1250.5}, {"CANTEEN", 0.0}});
  const QString path = dir.filePath(QStringLiteral("MONTHLY_CHECK_LIST_ENTRY.TXT"));
  ASSERT_TRUE(write_monthly_entry_check_list(c.ctx, kApril, {}, path));
  // E3 joined after the first; E2 left on it and is listed, without a salary row.
  EXPECT_EQ(lines(path), (QStringList{QStringLiteral("<CH>Brimvaletta Works"),
                                      QStringLiteral("<RI>Monthly Entry Check List for April/2024"),
                                      QStringLiteral("<RH>Code|Employee Name|Department|Designation|BONUS|CANTEEN|"),
                                      QStringLiteral("E2|E2  Test|ACCOUNTS|CLERK|"),
                                      QStringLiteral("E1|E1  Test|STORES|CLERK|   1250.50|     -    |")}));
  // Writes to the same path again, so the exact comparison below also shows that the first list is
  // replaced, not added to.
  ASSERT_TRUE(write_monthly_entry_check_list(c.ctx, kApril, {QStringLiteral("STORES"), {}, {}, {}}, path));
  EXPECT_EQ(lines(path).mid(3), QStringList{QStringLiteral("E1|E1  Test|STORES|CLERK|   1250.50|     -    |")});
}

TEST_F(CheckLists, OvertimeListsThoseWhoWorkedOvertime)
{
  revision(QStringLiteral("E1"), QDate(2020, 1, 1), {{"BASIC", 24000}});
  // With dblot set, all 4 hours of the Sunday go to the second pair of columns; with it at 0, E3's
  // 10 hours that day leave 2 beyond eight in the first pair.
  conn().exec(QStringLiteral("UPDATE employee_master SET ottype = 'ACTUAL', otrate = 2, dblot = 1 WHERE ecode = 'E1'"));
  conn().exec(QStringLiteral("UPDATE employee_master SET ottype = 'ACTUAL', otrate = 1, dblot = 0 WHERE ecode = 'E3'"));
  conn().exec(QStringLiteral("UPDATE employee_master SET ottype = 'N/A' WHERE ecode = 'E2'"));
  // Tuesday 2 April 10 hours; Sunday 7 April (the weekly day off) 4 hours.
  conn().exec(QStringLiteral("INSERT INTO employee_leave (company, ecode, mth, lcode, half, intime, outtime) VALUES "
                             "(1, 'E1', '20240402', 'WRK', 0, '09:00', '19:00'), (1, 'E1', '20240407', 'WRK', 0, '10:00', '14:00'), "
                             "(1, 'E3', '20240407', 'WRK', 0, '08:00', '18:00')"));
  const QString path = dir.filePath(QStringLiteral("OverTimeCheckList.TXT"));
  QString nobody;
  ASSERT_TRUE(write_overtime_check_list(c.ctx, kApril, path, &nobody));
  const QStringList written = lines(path);
  // Stops the test here if lines are missing, since indexes 4 and 5 are read below.
  ASSERT_EQ(written.size(), 6);
  EXPECT_EQ(written[1], QStringLiteral("<RI>Over Time Check List for the Month of Apr-2024"));
  // E1: 2 normal hours at 2 x (24000 / 30) / 8 = 400, 4 double hours at 800; E3 (no revision) counts
  // the weekly day off as a normal day, on a basic of 0.
  EXPECT_EQ(written[4], QStringLiteral("E1|E1 Test|  24000.00|      2|    400.00|      4|    800.00|   1200.00|"));
  EXPECT_EQ(written[5], QStringLiteral("E3|E3 Test|     -    |      2|     -    |    -  |     -    |     -    |"));

  conn().exec(QStringLiteral("UPDATE employee_master SET ottype = 'N/A'"));
  // The earlier list has to go first, or the last check would find it and not show whether the
  // refused call wrote a file.
  QFile::remove(path);
  EXPECT_FALSE(write_overtime_check_list(c.ctx, kApril, path, &nobody));
  EXPECT_EQ(nobody, QStringLiteral("No Date found for the month of Apr-2024"));
  EXPECT_FALSE(QFile::exists(path));
}

} // namespace
