#include "payroll/windows/frm_salary_slab.h"

#include "support/connected_context.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class SalarySlabWindow : public ::testing::Test {
protected:
  SalarySlabWindow()
  {
    c.ctx.APP_NAME = QStringLiteral("PAYROLL");
    c.ctx.YEAR_FROM = QDate(2024, 4, 1);
    c.ctx.YEAR_TO = QDate(2025, 3, 31);
  }
  void formula_head()
  {
    c.ctx.CS_BRIMVALETTA.exec(QStringLiteral("INSERT INTO pay_salary_structure (company, tp, description, col_name, variable) "
                                             "VALUES (1, 'D', 'TDS', 'INCOME TAX', 1), (1, 'D', 'PF', 'PROV FUND', 0)"));
  }
  void fill(FRM_SALARY_SLAB& w, const QStringList& values)
  {
    for (int i = 0; i < values.size(); ++i)
      w.TXT_DATA[i]->setText(values[i]);
  }
  int stored() { return static_cast<int>(c.ctx.CS_BRIMVALETTA.exec(QStringLiteral("SELECT count(*) FROM pay_salary_slab")).value(0, 0).toInt()); }
  ConnectedContext c;
};

TEST_F(SalarySlabWindow, WithoutFormulaHeadsItSaysSo)
{
  FRM_SALARY_SLAB w(c.ctx);
  EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("No Variable Salary Component Defined")});
  EXPECT_EQ(w.CMB_COLNAME->count(), 0);
}

TEST_F(SalarySlabWindow, AddsEditsAndDeletesTheSlabsOfAHead)
{
  formula_head();
  FRM_SALARY_SLAB w(c.ctx);
  ASSERT_EQ(w.CMB_COLNAME->count(), 1);
  w.CMB_COLNAME->setEditText(QStringLiteral("INCOME TAX"));
  ASSERT_TRUE(w.CMB_COLNAME_Validate());
  EXPECT_FALSE(w.DBG_SS->isEnabled());

  QTest::mouseClick(w.BTN_Add, Qt::LeftButton);
  fill(w, {QStringLiteral("0"), QStringLiteral("250000"), QStringLiteral("0"), QStringLiteral("10"),
           QStringLiteral("-300000")});
  EXPECT_FALSE(w.save_slab());
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Amount should be Between From Salary and To Salary"));
  w.TXT_DATA[4]->setText(QStringLiteral("12500"));
  QTest::keyClick(w.TXT_DATA[4], Qt::Key_Return);
  EXPECT_FALSE(w.entering());
  ASSERT_EQ(w.slabs().size(), 1);
  EXPECT_EQ(w.slabs()[0].salary_head, QStringLiteral("TDS"));

  QTest::mouseClick(w.BTN_Add, Qt::LeftButton);
  fill(w, {QStringLiteral("250001"), QString(), QStringLiteral("0"), QStringLiteral("20"), QStringLiteral("0")});
  ASSERT_TRUE(w.save_slab());
  EXPECT_EQ(stored(), 2);
  EXPECT_DOUBLE_EQ(c.ctx.CS_BRIMVALETTA.exec(QStringLiteral("SELECT max(salary_to) FROM pay_salary_slab")).value(0, 0).toDouble(),
                   kNoUpperBound);

  w.DBG_SS->setCurrentCell(0, 0);
  QTest::mouseClick(w.BTN_Edit, Qt::LeftButton);
  w.TXT_DATA[3]->setText(QStringLiteral("15"));
  ASSERT_TRUE(w.save_slab());
  EXPECT_EQ(stored(), 2);
  EXPECT_EQ(c.ctx.CS_BRIMVALETTA.exec(QStringLiteral("SELECT string_agg(percentage::text, ',' ORDER BY salary_from) "
                                                     "FROM pay_salary_slab")).text(0, 0),
            QStringLiteral("15,20"));

  c.ui->answer(7);
  QTest::mouseClick(w.BTN_Delete, Qt::LeftButton);
  EXPECT_EQ(stored(), 2);
  c.ui->answer(6);
  QTest::mouseClick(w.BTN_Delete, Qt::LeftButton);
  EXPECT_EQ(stored(), 1);
  EXPECT_EQ(w.slabs().size(), 1);
}

TEST_F(SalarySlabWindow, OnlySlabsWithinTheFinancialYearAreListed)
{
  formula_head();
  c.ctx.CS_BRIMVALETTA.exec(QStringLiteral("INSERT INTO pay_salary_slab (company, salary_head, wef, wet, salary_from, salary_to) "
                                           "VALUES (1, 'TDS', '20240401', '20250331', 0, 100), "
                                           "(1, 'TDS', '20240401', '20260331', 0, 100)"));
  FRM_SALARY_SLAB w(c.ctx);
  w.CMB_COLNAME->setEditText(QStringLiteral("income tax"));
  ASSERT_TRUE(w.CMB_COLNAME_Validate());
  EXPECT_EQ(w.slabs().size(), 1);
  w.CMB_COLNAME->setEditText(QStringLiteral("PROV FUND"));
  EXPECT_FALSE(w.CMB_COLNAME_Validate());
}

} // namespace
