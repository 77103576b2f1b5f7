#include "attendance/windows/frm_leave_master.h"

#include "db/catalog.h"
#include "employees/open_end.h"
#include "payroll/salary_columns.h"
#include "support/connected_context.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class LeaveMasterWindow : public ::testing::Test {
protected:
  LeaveMasterWindow()
  {
    c.ctx.APP_NAME = QStringLiteral("PAYROLL");
    c.ctx.DTP_WRKDT = QDate(2024, 3, 15);
  }
  void type_in(QLineEdit* box, const QString& text)
  {
    box->clear();
    QTest::keyClicks(box, text);
  }
  ConnectedContext c;
};

TEST_F(LeaveMasterWindow, AddsATypeWithItsColumnAndDeletesIt)
{
  FRM_LEAVE_MASTER w(c.ctx);
  EXPECT_FALSE(w.BTN_Update->isVisibleTo(&w));
  EXPECT_FALSE(w.FRAM_DATA->isEnabled());
  QTest::mouseClick(w.BTN_Add, Qt::LeftButton);
  EXPECT_TRUE(w.adding());
  EXPECT_EQ(w.TXT_SEQ->text(), QStringLiteral("1"));
  EXPECT_EQ(w.DTP_WET->date(), kOpenEndDate);
  type_in(w.TXT_DESCRIPTION, QStringLiteral("Casual Leave"));
  type_in(w.TXT_LCODE, QStringLiteral("cl"));
  w.CHK_HALF->setChecked(true);
  QTest::mouseClick(w.BTN_Update, Qt::LeftButton);
  EXPECT_TRUE(c.ui->prompts.isEmpty()) << c.ui->texts().join(u'|').toStdString();
  EXPECT_FALSE(w.editing());
  ASSERT_EQ(w.DBG_LM->rowCount(), 1);
  EXPECT_EQ(w.DBG_LM->item(0, 4)->text(), QStringLiteral("CL"));
  EXPECT_TRUE(db::catalog::has_column(c.ctx.CS_BRIMVALETTA, kSalaryTable, QStringLiteral("cl")));

  QTest::mouseClick(w.BTN_Delete, Qt::LeftButton);
  EXPECT_EQ(w.DBG_LM->rowCount(), 0);
  EXPECT_FALSE(db::catalog::has_column(c.ctx.CS_BRIMVALETTA, kSalaryTable, QStringLiteral("cl")));
}

TEST_F(LeaveMasterWindow, RefusalsAreShownAndTheEntryStays)
{
  FRM_LEAVE_MASTER w(c.ctx);
  QTest::mouseClick(w.BTN_Add, Qt::LeftButton);
  type_in(w.TXT_DESCRIPTION, QStringLiteral("Bad"));
  type_in(w.TXT_LCODE, QStringLiteral("A;B"));
  w.CHK_STATUTORY->setChecked(true);
  QTest::mouseClick(w.BTN_Update, Qt::LeftButton);
  EXPECT_EQ(c.ui->texts(),
            (QStringList{QStringLiteral("!! Warning !!\nLeave Per Year Can not be ZERO for Statutory Leave"),
                         QStringLiteral("Abriviation may hold only letters, digits and \"_\", beginning with a letter")}));
  EXPECT_TRUE(w.editing());
  EXPECT_EQ(c.ctx.CS_BRIMVALETTA.exec(QStringLiteral("SELECT count(*) FROM pay_leave_master")).value(0, 0).toInt(), 0);
}

TEST_F(LeaveMasterWindow, SystemDefinedTypesCannotBeEdited)
{
  c.ctx.CS_BRIMVALETTA.exec(QStringLiteral("INSERT INTO pay_leave_master (company, wef, wet, seq, lcode, description, "
                                           "system_defined) VALUES (1, '20240101', '20781231', 1, 'WDO', 'Week Off', 1)"));
  FRM_LEAVE_MASTER w(c.ctx);
  QTest::mouseClick(w.BTN_Edit, Qt::LeftButton);
  EXPECT_FALSE(w.editing());
  EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("This is a System Defined Parameter, Hence it Cannnot be altered")});
  EXPECT_FALSE(w.FRAM_DATA->isEnabled());
}

} // namespace
