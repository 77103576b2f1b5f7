/*
 * Drives the salary slab window with simulated clicks and key presses, and checks both what it
 * shows and what it writes to pay_salary_slab. Unless their absence is the point, the heads go
 * into the database first, because the window looks for them as it opens. A head is then picked by
 * typing, and Enter carries the focus from field to field and saves the slab after the last one.
 * Prompts are met by a scripted user, so an answer is set before the click that asks for it.
 */
#include "payroll/windows/frm_salary_slab.h"

#include "common/system_log_writer.h"
#include "common/windows/program_icon.h"
#include "common/windows/recordset_grid.h"
#include "signin/windows/mdi_start_frm.h"
#include "support/result_rows.h"
#include "support/strict_program_thread.h"
#include "support/windows/main_window_test.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

namespace {

class SalarySlabWindow : public MainWindowTest {
protected:
  // One head has variable set and one has not, because the window accepts just the first kind. The
  // list shows col_name while a slab stores the description: INCOME TAX is chosen, TDS is saved.
  void formula_head()
  {
    conn().exec(QStringLiteral("INSERT INTO pay_salary_structure (company, tp, description, col_name, variable) "
                               "VALUES (1, 'D', 'TDS', 'INCOME TAX', 1), (1, 'D', 'PF', 'PROV FUND', 0)"));
  }
  FRM_SALARY_SLAB* open_slabs() { return open<FRM_SALARY_SLAB>(QStringLiteral("MENU_SALARY_SLAB")); }
  // Types into the field that has the focus, then Enter.
  static void key_in(const QString& text)
  {
    // Nothing is cleared first: the keys replace whatever text is selected in the field and are
    // otherwise added to it.
    QTest::keyClicks(focused(), text);
    press_enter();
  }
  // The head of "INCOME TAX", chosen by typing its beginning.
  void choose_income_tax(FRM_SALARY_SLAB* w)
  {
    type(w->CMB_COLNAME, QStringLiteral("inc"));
    press_enter();
    // A failed ASSERT leaves this helper but not the test that called it, which would go on
    // without a head.
    ASSERT_EQ(w->CMB_COLNAME->currentText(), QStringLiteral("INCOME TAX"));
  }
  Rows stored()
  {
    // The order by salary_from fixes the order of the rows, so whole results can be compared.
    return rows_of(conn(), QStringLiteral("SELECT salary_head, wef, wet, salary_from, salary_to, nos, percentage, addl_amt "
                                          "FROM pay_salary_slab ORDER BY salary_from"));
  }
};

TEST_F(SalarySlabWindow, OpensFromTheMenuAtItsDesignedSizeAndClosesWithItsFrame)
{
  formula_head();
  FRM_SALARY_SLAB* w = open_slabs();
  ASSERT_NE(w, nullptr);
  // 12720 x 10335 twips are 848 x 689 pixels on the 1024 x 768 design screen, widened by 1366/1024.
  EXPECT_EQ(frame_of(w)->geometry(), QRect(0, 0, 1131, 689));
  // QIcon has no comparison of its own, so both icons are compared as 16-pixel images.
  EXPECT_EQ(frame_of(w)->windowIcon().pixmap(16).toImage(), program_icon().pixmap(16).toImage());
  EXPECT_FALSE(main_window().menu_item(QStringLiteral("MENU_SALARY_SLAB"))->isEnabled());
  EXPECT_EQ(focused(), w->CMB_COLNAME);
  flush_system_log(ctx());
  // The log holds one row while the window is open and one after it closes: the window's part is
  // added to smodule and then taken off again.
  EXPECT_EQ(column_of(conn(), QStringLiteral("SELECT smodule FROM system_log")), QStringList{QStringLiteral("MAIN MENU.SAL SLAB.")});
  screenshot(QStringLiteral("frm_salary_slab_opened"));

  QTest::mouseClick(w->BTN_EXIT, Qt::LeftButton);
  settle();
  EXPECT_EQ(frame_count(), 0) << "no empty frame is left";
  EXPECT_TRUE(main_window().menu_item(QStringLiteral("MENU_SALARY_SLAB"))->isEnabled());
  flush_system_log(ctx());
  EXPECT_EQ(column_of(conn(), QStringLiteral("SELECT smodule FROM system_log")), QStringList{QStringLiteral("MAIN MENU.")});
}

// With no head to list, the window still opens, says why once and leaves the list empty.
TEST_F(SalarySlabWindow, WithoutFormulaHeadsItSaysSo)
{
  FRM_SALARY_SLAB* w = open_slabs();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("No Variable Salary Component Defined")});
  EXPECT_EQ(w->CMB_COLNAME->count(), 0);
}

TEST_F(SalarySlabWindow, AddsEditsAndDeletesTheSlabsOfAHeadTypedInByTheUser)
{
  formula_head();
  FRM_SALARY_SLAB* w = open_slabs();
  ASSERT_NE(w, nullptr);
  // Slabs are written, and deleted with their work-log row, off the program's thread, which only
  // reads here.
  const StrictProgramThread strict;
  choose_income_tax(w);
  EXPECT_FALSE(w->DBG_SS->isEnabled()) << "no slabs yet";

  QTest::mouseClick(w->BTN_Add, Qt::LeftButton);
  EXPECT_EQ(focused(), w->DTP_WEF);
  press_enter();
  EXPECT_EQ(focused(), w->DTP_WET);
  press_enter();
  EXPECT_EQ(focused(), w->TXT_DATA[0]);
  // The X is dropped and the 0 kept, so Enter goes on with a Salary From of 0.
  key_in(QStringLiteral("X0"));
  EXPECT_EQ(w->TXT_DATA[0]->text(), QStringLiteral("0")) << "a number field refuses letters";
  key_in(QStringLiteral("250000"));
  key_in(QStringLiteral("0"));
  key_in(QStringLiteral("10"));
  EXPECT_EQ(focused(), w->TXT_DATA[4]);
  // -300000 lies outside the slab's 0 to 250000, so Enter in the last field is refused and no row
  // is written.
  key_in(QStringLiteral("-300000"));
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Amount should be Between From Salary and To Salary"));
  EXPECT_TRUE(stored().isEmpty());
  // Selecting the refused text makes 12500 replace it.
  w->TXT_DATA[4]->selectAll();
  key_in(QStringLiteral("12500"));
  EXPECT_EQ(w->mode(), EntryWindow::Mode::View);
  EXPECT_EQ(w->slab_count(), 1);

  QTest::mouseClick(w->BTN_Add, Qt::LeftButton);
  press_enter();
  press_enter();
  key_in(QStringLiteral("250001"));
  key_in(QStringLiteral("0")); // "Salary To" of 0: no upper bound
  key_in(QStringLiteral("0"));
  key_in(QStringLiteral("20"));
  // An additional amount of 0 is accepted although it is below this slab's lower bound of 250001.
  key_in(QStringLiteral("0"));
  screenshot(QStringLiteral("frm_salary_slab_two_slabs"));
  EXPECT_EQ(stored(), (Rows{{QStringLiteral("TDS"), QStringLiteral("2024-04-01"), QStringLiteral("2025-03-31"),
                             QStringLiteral("0"), QStringLiteral("250000"), QStringLiteral("0"), QStringLiteral("10"),
                             QStringLiteral("12500")},
                            {QStringLiteral("TDS"), QStringLiteral("2024-04-01"), QStringLiteral("2025-03-31"),
                             QStringLiteral("250001"), QStringLiteral("9999999"), QStringLiteral("0"),
                             QStringLiteral("20"), QStringLiteral("0")}}));

  // The list shows seven columns under their captions, none of them cut off.
  ASSERT_EQ(w->slab_count(), 2);
  EXPECT_EQ(shown_headings(w->DBG_SS),
            (QStringList{QStringLiteral("Effective From"), QStringLiteral("Valid Upto"), QStringLiteral("Salary From"),
                         QStringLiteral("Salary To"), QStringLiteral("Age"), QStringLiteral("Percentage"),
                         QStringLiteral("Additional Amount")}));

  // The lower slab (the list is ordered by salary) becomes 15 percent.
  w->DBG_SS->select_row(0);
  QTest::mouseClick(w->BTN_Edit, Qt::LeftButton);
  EXPECT_EQ(focused(), w->TXT_DATA[0]);
  EXPECT_EQ(w->TXT_DATA[3]->text(), QStringLiteral("10"));
  // Three Enters pass the first three fields unchanged to reach the percentage. The Enter after 15
  // is typed leaves the additional amount and saves.
  press_enter();
  press_enter();
  press_enter();
  key_in(QStringLiteral("15"));
  press_enter();
  EXPECT_EQ(column_of(conn(), QStringLiteral("SELECT percentage FROM pay_salary_slab ORDER BY salary_from")),
            (QStringList{QStringLiteral("15"), QStringLiteral("20")}));

  // Answer 7 keeps the slab and 6 deletes it.
  c.ui->answer(7);
  QTest::mouseClick(w->BTN_Delete, Qt::LeftButton);
  EXPECT_EQ(stored().size(), 2);
  c.ui->answer(6);
  QTest::mouseClick(w->BTN_Delete, Qt::LeftButton);
  EXPECT_EQ(stored().size(), 1);
  EXPECT_EQ(w->slab_count(), 1);
  // Two clicks on Delete leave one row here: the declined one logs no deletion.
  EXPECT_EQ(column_of(conn(), QStringLiteral("SELECT count(*) FROM work_log WHERE doc_form = 'FRM_SALARY_SLAB' AND "
                                             "action_log LIKE '%DELETE FROM PAY_SALARY_SLAB WHERE ROWPOS=%'")),
            QStringList{QStringLiteral("1")})
    << "the deletion's work-log row";
  EXPECT_EQ(StrictProgramThread::faults(), QStringList());
}

// A slab is listed when both its dates fall in the year from 2024-04-01 to 2025-03-31. The second
// slab starts in that year but ends on 2026-03-31, so one of the two is shown.
TEST_F(SalarySlabWindow, OnlySlabsWithinTheFinancialYearAreListed)
{
  formula_head();
  conn().exec(QStringLiteral("INSERT INTO pay_salary_slab (company, salary_head, wef, wet, salary_from, salary_to) "
                             "VALUES (1, 'TDS', '20240401', '20250331', 0, 100), "
                             "(1, 'TDS', '20240401', '20260331', 0, 100)"));
  FRM_SALARY_SLAB* w = open_slabs();
  ASSERT_NE(w, nullptr);
  choose_income_tax(w);
  EXPECT_EQ(w->slab_count(), 1);
  EXPECT_EQ(focused(), w->DBG_SS);
  QTest::mouseClick(w->BTN_Cancel, Qt::LeftButton);
  // PROV FUND is a stored head, but with variable 0, so it counts as no selection.
  type(w->CMB_COLNAME, QStringLiteral("PROV FUND"));
  press_enter();
  EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("Salary Component not Selected")}) << "not a formula head";
  EXPECT_EQ(focused(), w->CMB_COLNAME);
}

} // namespace
