#include "attendance/windows/frm_leave_eligiblity.h"

#include "employees/employee.h"
#include "support/connected_context.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class EntitlementWindow : public ::testing::Test {
protected:
  EntitlementWindow()
  {
    c.ctx.APP_NAME = QStringLiteral("PAYROLL");
    c.ctx.DTP_WRKDT = QDate(2025, 3, 15);
    c.ctx.YEAR_FROM = QDate(2024, 4, 1);
    db::Connection& conn = c.ctx.CS_BRIMVALETTA;
    conn.exec(QStringLiteral("INSERT INTO pay_leave_master (company, wef, wet, seq, lcode, description, statutory, lvperyr) "
                             "VALUES (1, '20240101', '20781231', 1, 'EL', 'Earned', 1, 18), "
                             "(1, '20240101', '20781231', 2, 'SL', 'Sick', 1, 12)"));
    Employee e;
    e.company = 1;
    e.ecode = QStringLiteral("E1");
    e.fname = QStringLiteral("Anil");
    e.lname = QStringLiteral("Rao");
    e.edoj = QDate(2020, 1, 1);
    insert_employee(conn, e);
    conn.exec(QStringLiteral("INSERT INTO employee_change (company, ecode, chgdate, wet) VALUES (1, 'E1', '20200101', '20781231')"));
  }
  int opening_rows()
  {
    return static_cast<int>(
      c.ctx.CS_BRIMVALETTA.exec(QStringLiteral("SELECT count(*) FROM employee_leave_master WHERE opval = 1")).value(0, 0).toInt());
  }
  ConnectedContext c;
};

TEST_F(EntitlementWindow, ChoosingAnEmployeeMakesOpeningsAndUpdateWritesThem)
{
  FRM_LEAVE_ELIGIBLITY w(c.ctx);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("LEAVE ELIGIBLE YOU ARE WORKING ON   March-2025"));
  EXPECT_EQ(c.ctx.DB_TYPE, QStringLiteral("SQL"));
  ASSERT_EQ(w.TXT.size(), 2);
  EXPECT_FALSE(w.FRAM_ELIGIBLE->isEnabled());

  w.TXT_CODE->setText(QStringLiteral("e1"));
  ASSERT_TRUE(w.TXT_CODE_Validate());
  EXPECT_EQ(opening_rows(), 2);
  EXPECT_EQ(w.DC_NAME->currentText(), QStringLiteral("Anil  Rao"));
  EXPECT_EQ(w.TXT[0]->text(), QStringLiteral("0"));

  QTest::mouseClick(w.CMD_Edit, Qt::LeftButton);
  EXPECT_TRUE(w.CMD_UPDATE->isVisibleTo(&w));
  w.DTP_MTH->setDate(QDate(2024, 4, 1));
  w.TXT[0]->setText(QStringLiteral("7.5"));
  w.TXT[1]->setText(QStringLiteral("3"));
  QTest::mouseClick(w.CMD_UPDATE, Qt::LeftButton);
  const db::Result r = c.ctx.CS_BRIMVALETTA.exec(
    QStringLiteral("SELECT lcode, mth, edays::text FROM employee_leave_master ORDER BY lcode"));
  ASSERT_EQ(r.rows(), 2);
  EXPECT_EQ(r.text(0, 2), QStringLiteral("7.5"));
  EXPECT_EQ(r.value(0, 1).toDate(), QDate(2024, 4, 30));
  EXPECT_EQ(r.value(1, 1).toDate(), QDate(2024, 4, 30));
}

TEST_F(EntitlementWindow, UnknownCodesAndNamesAreRefused)
{
  FRM_LEAVE_ELIGIBLITY w(c.ctx);
  w.TXT_CODE->setText(QStringLiteral("NOBODY"));
  EXPECT_FALSE(w.TXT_CODE_Validate());
  EXPECT_TRUE(w.TXT_CODE->text().isEmpty());
  w.DC_NAME->setEditText(QStringLiteral("Somebody Else"));
  EXPECT_FALSE(w.DC_NAME_Validate());
  EXPECT_EQ(c.ui->texts(), (QStringList{QStringLiteral("EMP CODE DOESN'T EXIT"),
                                         QStringLiteral("Plz Select A Name From The List")}));
  EXPECT_EQ(opening_rows(), 0);
  w.DC_NAME->setEditText(QStringLiteral("Anil  Rao"));
  EXPECT_TRUE(w.DC_NAME_Validate());
  EXPECT_EQ(w.TXT_CODE->text(), QStringLiteral("E1"));
  QTest::mouseClick(w.CMD_CANCEL, Qt::LeftButton);
  EXPECT_TRUE(w.TXT_CODE->text().isEmpty());
  EXPECT_EQ(opening_rows(), 2); // made when shown, kept after a cancel
}

} // namespace
