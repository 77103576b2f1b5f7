/*
 * Drives the qualification and family windows the way a user would: open from the menu, enter an
 * employee code, add a record field by field, then compare messages, grid and table rows. Answers
 * to questions are queued before the input that raises them, and a check of the last message reads
 * what the step just before it produced, so the steps can't be reordered freely. Saves and the
 * delete run inside program_thread_faults, where an empty list is the pass.
 */
#include "employees/windows/frm_employee_family.h"
#include "employees/windows/frm_employee_qualification.h"

#include "common/windows/recordset_grid.h"
#include "employees/employee_window_test.h"
#include "signin/windows/mdi_start_frm.h"
#include "support/program_thread_faults.h"
#include "support/result_rows.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class QualificationAndFamilyWindows : public EmployeeWindowTest {
protected:
  QualificationAndFamilyWindows()
  {
    // GoogleTest builds a new fixture for each test, so both tests start with these two inserts
    // done again.
    add_employee(QStringLiteral("QEL1"), QStringLiteral("Asha"), QStringLiteral("Rao"));
    // B.COM holds code 1, which is why the entry added by the first test is expected with code 2.
    conn().exec(QStringLiteral("INSERT INTO parameter (type, code, description) VALUES ('Q', 1, 'B.COM')"));
  }
};

TEST_F(QualificationAndFamilyWindows, AQualificationIsAddedWithANewEntryOfTheListAndDeletedWithAnAuditRow)
{
  auto* w = open<FRM_EMPLOYEE_QUALIFICATION>(QStringLiteral("MENU_QUALIFICATIONS"));
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(main_window().menu_item(QStringLiteral("MENU_QUALIFICATIONS"))->isEnabled());
  // Typed in lower case on purpose: the saved row is expected under QEL1.
  type(w->txt_Ecode, QStringLiteral("qel1"));
  press_enter();
  EXPECT_FALSE(w->FRAM_ID->isEnabled());
  click(w->BTN_Add);
  // An empty qualification keeps the focus.
  fill_at("CMB_QUAL");
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Selection Can not be Blank"));
  // Queued now for the "New Qualification. Add ?" question, which the next fill of CMB_QUAL
  // raises.
  c.ui->answer(msgbox::Yes);
  // Each of these writes goes off the program's thread: the new entry of the list, the save, the
  // deletion with its audit row.
  EXPECT_EQ(program_thread_faults([&] { fill_at("CMB_QUAL", QStringLiteral("m.com")); }), QStringList());
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("New Qualification. Add ?"));
  w->DTP_PASSINGDATE->setDate(QDate(2015, 6, 1));
  fill_at("DTP_PASSINGDATE");
  // Queued before the institution is filled in, so a question raised by that entry finds its
  // answer ready.
  c.ui->answer(msgbox::Yes);
  fill_at("CMB_INSTITUTION", QStringLiteral("pune university"));
  screenshot(QStringLiteral("frm_employee_qualification_adding"));
  EXPECT_EQ(program_thread_faults([&] { click(w->BTN_Update); }), QStringList());
  // Entries typed as m.com and pune university are expected back in upper case.
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT ecode, qualification, passingdate, institution FROM employee_qualification")),
            (Rows{{"QEL1", "M.COM", "2015-06-01", "PUNE UNIVERSITY"}}));
  // Joins three columns into one string: description M.COM, code 2 (one past B.COM) and an abvr
  // that repeats the description.
  EXPECT_EQ(column_of(conn(), QStringLiteral("SELECT description || ':' || code || ':' || abvr FROM parameter "
                                             "WHERE type = 'Q' AND description = 'M.COM'")),
            QStringList{"M.COM:2:M.COM"});
  EXPECT_EQ(shown_headings(w->DBG_DETAIL), (QStringList{"Qualification", "Passing Date", "Institution"}));
  // The details show the saved row.
  EXPECT_EQ(w->findChild<QComboBox*>(QStringLiteral("CMB_INSTITUTION"))->currentText(), QStringLiteral("PUNE UNIVERSITY"));
  screenshot(QStringLiteral("frm_employee_qualification_saved"));

  EXPECT_EQ(program_thread_faults([&] { click(w->BTN_Delete); }), QStringList());
  EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM employee_qualification")), QStringLiteral("0"));
  EXPECT_EQ(one(QStringLiteral("SELECT doc_series FROM work_log WHERE doc_form = 'FRM_EMPLOYEE_QUALIFICATION'")), QStringLiteral("QEL1-DEL CLK"));
}

TEST_F(QualificationAndFamilyWindows, AFamilyMemberIsAddedAsNomineeAndANamelessOneIsRefused)
{
  auto* w = open<FRM_EMPLOYEE_FAMILY>(QStringLiteral("MENU_FAMILY_DETTAILS"));
  ASSERT_NE(w, nullptr);
  type(w->txt_Ecode, QStringLiteral("QEL1"));
  press_enter();
  click(w->BTN_Add);
  EXPECT_EQ(focused(), w->TXT_NAME);
  // Without a text the name stays empty; the refusal must also leave the focus on the name.
  fill_at("TXT_NAME");
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Name can not be blank"));
  EXPECT_EQ(focused(), w->TXT_NAME);
  fill_at("TXT_NAME", QStringLiteral("Sita Rao"));
  w->DTP_DOB->setDate(QDate(1995, 1, 1));
  fill_at("DTP_DOB");
  // Only a part of the word is typed; the saved row must hold the full "Female".
  fill_at("CMB_SEX", QStringLiteral("fem"));
  // Cousin is refused as a relation, so Wife has to replace it before the save.
  fill_at("CMB_RELATION", QStringLiteral("Cousin"));
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Invalid Selection"));
  fill_at("CMB_RELATION", QStringLiteral("Wife"));
  // The space ticks the box, which is stored as 1 and shown as Yes in the grid.
  fill_at("CHK_NOMINEE", QStringLiteral(" "));
  EXPECT_EQ(program_thread_faults([&] { click(w->BTN_Update); }), QStringList()) << "saved off the program's thread";
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT ecode, name, dob, sex, relationship, nominee, euser "
                                           "FROM employee_family_detail")),
            (Rows{{"QEL1", "Sita Rao", "1995-01-01", "Female", "Wife", "1", "SUPERVISOR"}}));
  EXPECT_EQ(shown_headings(w->DBG_DETAIL), (QStringList{"Name", "Date of Birth", "Sex", "Relation", "Nominee"}));
  EXPECT_EQ(w->DBG_DETAIL->value(0, QStringLiteral("Nominee")).toString(), QStringLiteral("Yes"));
  EXPECT_TRUE(w->CHK_NOMINEE->isChecked());
  screenshot(QStringLiteral("frm_employee_family_saved"));
}

} // namespace
