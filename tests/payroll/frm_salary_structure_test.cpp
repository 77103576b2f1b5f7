#include "payroll_windows_fixture.h"

#include "common/windows/recordset_grid.h"
#include "db/catalog.h"
#include "payroll/windows/frm_salary_structure.h"
#include "support/lock_held_elsewhere.h"
#include "support/program_thread_faults.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QWindow>

namespace {

class SalaryStructureWindow : public PayrollWindowTest {
protected:
  FRM_SALARY_STRUCTURE* open_structure()
  {
    return open<FRM_SALARY_STRUCTURE>(QStringLiteral("MENU_SALARY_STRUCTURE"));
  }
  // Adds a formula allowance DA whose formula names no column: leaving the formula asks about it.
  void type_a_failing_formula(FRM_SALARY_STRUCTURE* w)
  {
    QTest::mouseClick(w->BTN_Add, Qt::LeftButton);
    settle();
    w->CMB_TYPE->setCurrentText(QStringLiteral("Allowance"));
    key_in(w->CMB_NATURE, QStringLiteral("Salary"));
    key_in(w->TXT_DESCRIPTION, QStringLiteral("DA"));
    key_in(w->TXT_COL_NAME, QStringLiteral("DEARNESS"));
    QTest::mouseClick(w->CHK_VARIABLE, Qt::LeftButton);
    c.ui->pick(0);
    key_in(w->TXT_CALCMETHOD, QStringLiteral("NO_SUCH_COLUMN * 2"));
  }
  // Adds a head through the fields, in the order Enter moves through them.
  void add_head(FRM_SALARY_STRUCTURE* w, const QString& type, const QString& name, bool fixed, const QString& formula,
                const QString& cap = {})
  {
    QTest::mouseClick(w->BTN_Add, Qt::LeftButton);
    settle();
    w->CMB_TYPE->setCurrentText(type);
    key_in(w->CMB_NATURE, QStringLiteral("Salary"));
    key_in(w->TXT_DESCRIPTION, name.toLower());
    key_in(w->TXT_COL_NAME, name + QStringLiteral(" PAY"));
    if (fixed)
      QTest::mouseClick(w->CHK_FIX, Qt::LeftButton);
    if (!formula.isEmpty())
      QTest::mouseClick(w->CHK_VARIABLE, Qt::LeftButton);
    QTest::mouseClick(w->CHK_DED_LOP, Qt::LeftButton);
    QTest::mouseClick(w->CHK_ARREAR, Qt::LeftButton);
    if (!cap.isEmpty())
      key_in(w->TXT_MAXVAL, cap);
    if (!formula.isEmpty()) {
      c.ui->pick(0); // "N/A": no ready-made procedure
      key_in(w->TXT_CALCMETHOD, formula);
    }
    QTest::mouseClick(w->BTN_Update, Qt::LeftButton);
    settle();
  }
};

TEST_F(SalaryStructureWindow, DefinesAFixedAFormulaAndACappedHeadWithTheirColumns)
{
  FRM_SALARY_STRUCTURE* w = open_structure();
  ASSERT_NE(w, nullptr);
  add_head(w, QStringLiteral("Basic Salary"), QStringLiteral("BASIC"), true, {});
  add_head(w, QStringLiteral("Allowance"), QStringLiteral("HRA"), false, QStringLiteral("BASIC * 0.4"));
  add_head(w, QStringLiteral("Deduction"), QStringLiteral("PF"), false, QStringLiteral("BASIC * 0.12"), QStringLiteral("1800"));
  EXPECT_EQ(c.ui->texts(), QStringList()) << "no refusal, no formula error";
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT tp, code, description, col_name, fix, variable, ded_lop, arrear_payable, "
                                           "calcmethod, maxvalue, salary_ac FROM pay_salary_structure ORDER BY tp")),
            (Rows{{"A", "1", "BASIC", "BASIC PAY", "1", "0", "1", "1", "", "0", "L040301"},
                  {"B", "1", "HRA", "HRA PAY", "0", "1", "1", "1", "BASIC * 0.4", "0", "L040301"},
                  {"D", "1", "PF", "PF PAY", "0", "1", "1", "1", "BASIC * 0.12", "1800", "L040301"}}));
  const QStringList columns = db::catalog::column_names(conn(), QStringLiteral("employee_salary"));
  for (const char* column : {"basic", "obasic", "hra", "ohra", "pf"})
    EXPECT_TRUE(columns.contains(QLatin1String(column))) << column;
  EXPECT_FALSE(columns.contains(QStringLiteral("opf")));
  EXPECT_EQ(shown_headings(w->DBG_STRUCTURE),
            (QStringList{"Effective From", "Valid Upto", "Type", "Sequence", "Nature of Head", "Payment Head", "Display Name"}));
  screenshot(QStringLiteral("frm_salary_structure"));
}

TEST_F(SalaryStructureWindow, EnterOnTheFormulaErrorQuestionKeepsTheFormulaOut)
{
  FRM_SALARY_STRUCTURE* w = open_structure();
  ASSERT_NE(w, nullptr);
  // The question is answered as Enter answers it: with its default button.
  type_a_failing_formula(w);
  ASSERT_FALSE(c.ui->prompts.isEmpty());
  EXPECT_TRUE(c.ui->prompts.last().text.startsWith(QStringLiteral("Error in Formula\n")));
  EXPECT_EQ(c.ui->prompts.last().answer, msgbox::No) << "No is the default";
  EXPECT_EQ(focused(), w->TXT_CALCMETHOD) << "the faulty formula is not accepted";
}

TEST_F(SalaryStructureWindow, FailingFormulaIsAskedAboutAndDeletingAHeadAsksFirst)
{
  FRM_SALARY_STRUCTURE* w = open_structure();
  ASSERT_NE(w, nullptr);
  c.ui->answer(msgbox::No);
  type_a_failing_formula(w);
  EXPECT_TRUE(c.ui->texts().last().startsWith(QStringLiteral("Error in Formula\n"))) << c.ui->texts().join(u'|').toStdString();
  EXPECT_EQ(focused(), w->TXT_CALCMETHOD) << "No keeps the focus in the formula";
  w->TXT_CALCMETHOD->setText(QStringLiteral("10"));
  QTest::mouseClick(w->BTN_Update, Qt::LeftButton);
  settle();
  ASSERT_EQ(column_of(conn(), QStringLiteral("SELECT description FROM pay_salary_structure")), QStringList{"DA"});

  c.ui->answer(msgbox::No);
  QTest::mouseClick(w->BTN_Delete, Qt::LeftButton);
  EXPECT_EQ(column_of(conn(), QStringLiteral("SELECT description FROM pay_salary_structure")), QStringList{"DA"});
  c.ui->answer(msgbox::Yes);
  EXPECT_EQ(program_thread_faults([&] { QTest::mouseClick(w->BTN_Delete, Qt::LeftButton); }), QStringList())
    << "the head, its columns and its work-log rows go off the program's thread";
  EXPECT_TRUE(column_of(conn(), QStringLiteral("SELECT description FROM pay_salary_structure")).isEmpty());
  EXPECT_FALSE(db::catalog::has_column(conn(), QStringLiteral("employee_salary"), QStringLiteral("da")));
  EXPECT_EQ(column_of(conn(), QStringLiteral("SELECT count(*) FROM work_log WHERE action_log LIKE "
                                             "'%DELETE FROM PAY_SALARY_STRUCTURE WHERE ROWPOS=%'")),
            QStringList{QStringLiteral("1")});
}

// A new user types PF's formula into "Actual Calculation Formula" of a head marked Formula Based
// and leaves "Salary Payment Calculation Formula" empty: the head would work out nothing, so it is
// not saved, and the window names the field that holds the formula. Typed there, it is saved.
TEST_F(SalaryStructureWindow, AFormulaHeadIsNotSavedWithoutThePaymentFormula)
{
  FRM_SALARY_STRUCTURE* w = open_structure();
  ASSERT_NE(w, nullptr);
  add_head(w, QStringLiteral("Basic Salary"), QStringLiteral("BASIC"), true, {});
  QTest::mouseClick(w->BTN_Add, Qt::LeftButton);
  settle();
  w->CMB_TYPE->setCurrentText(QStringLiteral("Deduction"));
  key_in(w->CMB_NATURE, QStringLiteral("Salary"));
  key_in(w->TXT_DESCRIPTION, QStringLiteral("PF"));
  key_in(w->TXT_COL_NAME, QStringLiteral("PF"));
  QTest::mouseClick(w->CHK_VARIABLE, Qt::LeftButton);
  c.ui->pick(0); // "N/A": no ready-made procedure
  key_in(w->TXT_CALCVAL, QStringLiteral("BASIC * 0.12"));
  c.ui->prompts.clear();
  QTest::mouseClick(w->BTN_Update, Qt::LeftButton);
  settle();
  EXPECT_EQ(c.ui->texts(),
            QStringList{QStringLiteral("PF is Formula Based, and its amount is worked out from its \"Salary Payment "
                                       "Calculation Formula\" (or the stored procedure above it), which is empty; the "
                                       "\"Actual Calculation Formula\" is only the taxable salary of a tax slab, and "
                                       "works out no amount: type the formula in \"Salary Payment Calculation "
                                       "Formula\". Cannot Update")});
  EXPECT_EQ(focused(), w->TXT_CALCMETHOD);
  EXPECT_EQ(column_of(conn(), QStringLiteral("SELECT description FROM pay_salary_structure")), QStringList{"BASIC"});
  screenshot(QStringLiteral("frm_salary_structure_formula_missing"));

  c.ui->prompts.clear();
  key_in(w->TXT_CALCMETHOD, QStringLiteral("BASIC * 0.12"));
  QTest::mouseClick(w->BTN_Update, Qt::LeftButton);
  settle();
  EXPECT_TRUE(c.ui->texts().isEmpty()) << c.ui->texts().join(u'|').toStdString();
  EXPECT_EQ(rows_of(conn(),
                    QStringLiteral("SELECT calcval, calcmethod FROM pay_salary_structure WHERE description = 'PF'")),
            (Rows{{"BASIC * 0.12", "BASIC * 0.12"}}));
}

TEST_F(SalaryStructureWindow, AHeadNameWithAQuoteOrAStatementIsRefusedAndNothingIsWritten)
{
  FRM_SALARY_STRUCTURE* w = open_structure();
  ASSERT_NE(w, nullptr);
  for (const char* name : {"BA'SIC", "X;DROP TABLE pay_salary_slab;--"}) {
    add_head(w, QStringLiteral("Basic Salary"), QString::fromLatin1(name), true, {});
    EXPECT_EQ(c.ui->texts().last(),
              QStringLiteral("Salary Head may hold only letters, digits and \"_\", beginning with a letter")) << name;
    screenshot(QStringLiteral("frm_salary_structure_refused_name"));
    QTest::mouseClick(w->BTN_Cancel, Qt::LeftButton);
    settle();
  }
  EXPECT_TRUE(column_of(conn(), QStringLiteral("SELECT description FROM pay_salary_structure")).isEmpty());
  EXPECT_TRUE(db::catalog::table_exists(conn(), QStringLiteral("pay_salary_slab")));
  EXPECT_FALSE(db::catalog::has_column(conn(), QStringLiteral("employee_salary"), QStringLiteral("ba")));
}

// The payable account is picked by typing into its list, reached by a click or from the keyboard:
// what is typed replaces the entry shown (completed to the first entry it begins), and a text that
// is no entry is refused, never saved as the entry it replaced.
TEST_F(SalaryStructureWindow, TypingIntoTheAccountListReplacesItsEntryAndAnUnknownOneIsRefused)
{
  FRM_SALARY_STRUCTURE* w = open_structure();
  ASSERT_NE(w, nullptr);
  const struct {
    const char* head;
    bool by_mouse;
    const char* typed;
    const char* refusal; // empty: taken
    const char* saved;   // the head's account; empty: nothing saved
  } cases[] = {
    {"ADV1", true, "Staff", "", "P020601"},
    {"ADV2", false, "salary", "", "A030801"},
    {"ADV3", true, "Nothing", "Invalid Selection: Payable Account Name", ""},
  };
  QComboBox* account = w->CMB_SALARY_HEAD[0];
  for (const auto& k : cases) {
    SCOPED_TRACE(k.head);
    c.ui->prompts.clear();
    QTest::mouseClick(w->BTN_Add, Qt::LeftButton);
    settle();
    w->CMB_TYPE->setCurrentText(QStringLiteral("Allowance"));
    key_in(w->CMB_NATURE, QStringLiteral("Salary"));
    key_in(w->TXT_DESCRIPTION, QString::fromLatin1(k.head));
    key_in(w->TXT_COL_NAME, QString::fromLatin1(k.head));
    ASSERT_EQ(account->currentText(), QStringLiteral("Provident Fund Payable:;L040301"));
    if (k.by_mouse) {
      QLineEdit* text = account->lineEdit();
      QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(text->width() / 3, text->height() / 2));
    } else {
      w->CHK_ARREAR->setFocus();
      press_enter();
    }
    settle();
    ASSERT_EQ(focused(), account);
    EXPECT_EQ(account->lineEdit()->selectedText(), account->currentText()) << "what is typed replaces the entry";
    QTest::keyClicks(account, QString::fromLatin1(k.typed));
    press_enter();
    if (*k.refusal) {
      EXPECT_EQ(c.ui->texts(), QStringList{QString::fromLatin1(k.refusal)});
      EXPECT_EQ(focused(), account) << "the list keeps the focus";
      screenshot(QStringLiteral("frm_salary_structure_account_refused"));
    }
    QTest::mouseClick(w->BTN_Update, Qt::LeftButton);
    settle();
    EXPECT_EQ(column_of(conn(), QStringLiteral("SELECT salary_ac FROM pay_salary_structure WHERE description = $1"),
                        {Value(QString::fromLatin1(k.head))}),
              *k.saved ? QStringList{QString::fromLatin1(k.saved)} : QStringList());
    if (*k.refusal)
      QTest::mouseClick(w->BTN_Cancel, Qt::LeftButton);
    else
      EXPECT_TRUE(c.ui->texts().isEmpty()) << c.ui->texts().join(u'|').toStdString();
    settle();
  }
}

} // namespace

namespace {

// Enter in the Type list opened with F4 picks the entry highlighted and moves on once, to Nature:
// the keys after it are Nature's.
TEST_F(SalaryStructureWindow, EnterInTheOpenedTypeListPicksAndMovesOnOnce)
{
  FRM_SALARY_STRUCTURE* w = open_structure();
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w->BTN_Add, Qt::LeftButton);
  settle();
  w->CMB_TYPE->setCurrentIndex(0);
  w->CMB_TYPE->setFocus(Qt::TabFocusReason);
  settle();
  QTest::keyClick(w->CMB_TYPE, Qt::Key_F4);
  settle();
  ASSERT_TRUE(w->CMB_TYPE->view()->isVisible());
  QWidget* keyboard = w->CMB_TYPE->view(); // an open list has the keyboard
  QTest::keyClick(keyboard, Qt::Key_Down);
  QTest::keyClick(keyboard, Qt::Key_Return);
  settle();
  EXPECT_EQ(w->CMB_TYPE->currentIndex(), 1);
  EXPECT_FALSE(w->CMB_TYPE->view()->isVisible());
  EXPECT_EQ(focused(), w->CMB_NATURE) << "on once, to Nature";
  screenshot(QStringLiteral("frm_salary_structure_type_list_enter"));
}

// The desktop hands the open list every key typed before the program has read the Enter that
// closes it: the Enter meant for Nature and the digits meant for Seq. reach the list's window after
// it closed, and go on to the fields they were typed for.
TEST_F(SalaryStructureWindow, KeysTypedAfterEnterInTheOpenedTypeListReachTheFieldsAfterIt)
{
  FRM_SALARY_STRUCTURE* w = open_structure();
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w->BTN_Add, Qt::LeftButton);
  settle();
  w->CMB_TYPE->setFocus(Qt::TabFocusReason);
  settle();
  QTest::keyClick(w->window()->windowHandle(), Qt::Key_F4);
  settle();
  ASSERT_TRUE(w->CMB_TYPE->view()->isVisible());
  QWindow* list = w->CMB_TYPE->view()->window()->windowHandle();
  for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Return, Qt::Key_Return, Qt::Key_7})
    QTest::keyClick(list, key);
  settle();
  EXPECT_EQ(w->CMB_TYPE->currentIndex(), 1);
  EXPECT_EQ(focused(), w->TXT_CODE) << "Enter in the list moves on once, the next Enter leaves Nature";
  EXPECT_EQ(w->TXT_CODE->text(), QStringLiteral("7"));
  screenshot(QStringLiteral("frm_salary_structure_keys_after_list_enter"));
}

// A new head's columns change the salary tables' layout, which waits for every workstation reading
// them: the save waits on a connection of its own while the windows stay alive. Let go, the head is
// saved with its columns; held past the wait, the clerk is told in words that another workstation is
// using the salary tables, nothing is saved and the entry stays for another try.
TEST_F(SalaryStructureWindow, ASaveWaitsForTheSalaryTablesOffTheWindowsAndIsRefusedInWords)
{
  const struct {
    const char* label;
    LockHeldElsewhere::Holds holds;
    bool saved;
  } cases[] = {
    {"let go once waited for", LockHeldElsewhere::Holds::UntilWaitedFor, true},
    {"held past the wait", LockHeldElsewhere::Holds::PastTheWait, false},
  };
  c.shorten_lock_wait(QStringLiteral("1s"));
  FRM_SALARY_STRUCTURE* w = open_structure();
  ASSERT_NE(w, nullptr);
  const auto heads = [this] {
    return column_of(conn(), QStringLiteral("SELECT description FROM pay_salary_structure"));
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    const QString name = k.saved ? QStringLiteral("BASIC") : QStringLiteral("SPECIAL");
    if (!w->BTN_Update->isVisible()) {
      QTest::keyClick(focused(), Qt::Key_A, Qt::AltModifier); // Add
      settle();
      key_in(w->TXT_DESCRIPTION, name);
      key_in(w->TXT_COL_NAME, name + QStringLiteral(" PAY"));
      w->CHK_FIX->setFocus();
      QTest::keyClick(w->CHK_FIX, Qt::Key_Space);
    }
    c.ui->prompts.clear();
    {
      // Another workstation reads the salary rows in a transaction it keeps open.
      LockHeldElsewhere reading(c.database, QStringLiteral("SELECT 1 FROM employee_salary LIMIT 1"), {}, k.holds);
      reading.while_waited = [&] {
        if (!k.saved)
          screenshot_as_painted(QStringLiteral("frm_salary_structure_waiting"));
      };
      QTest::keyClick(focused(), Qt::Key_U, Qt::AltModifier); // Update
      EXPECT_TRUE(reading.waited_for()) << "the windows did not answer while the save waited";
    }
    settle();
    EXPECT_TRUE(c.ui->waits.contains(QStringLiteral("[busy] Saving the salary head %1").arg(name)))
      << c.ui->waits.join(u'|').toStdString();
    EXPECT_EQ(heads().contains(name), k.saved);
    EXPECT_EQ(db::catalog::has_column(conn(), QStringLiteral("employee_salary"), name.toLower()), k.saved);
    EXPECT_EQ(w->BTN_Update->isVisible(), !k.saved) << "the entry stays when it was not saved";
    EXPECT_EQ(c.ui->texts(), k.saved
                               ? QStringList()
                               : QStringList{QStringLiteral("Another workstation is using the salary tables (reading "
                                                            "or writing salary rows). Nothing was changed: try "
                                                            "again when it has finished.")});
  }
  screenshot(QStringLiteral("frm_salary_structure_refused"));
  // The other workstation done, the same entry is saved.
  QTest::keyClick(focused(), Qt::Key_U, Qt::AltModifier);
  settle();
  EXPECT_TRUE(heads().contains(QStringLiteral("SPECIAL")));
  EXPECT_FALSE(w->BTN_Update->isVisible());
}

} // namespace
