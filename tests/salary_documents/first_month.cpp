/*
 * Plays a user at the keyboard: field entries go through at, which names the field the focus must
 * have reached, types and presses Enter, so the calls have to follow the windows' own field order.
 * Answers to questions are queued in c.ui before the key or click that raises them, and
 * script_used_up then tells whether they were asked for. Prompts pile up in c.ui until a step
 * clears them. A failed ASSERT leaves only the helper it stands in, so later calls still run after
 * a lost focus.
 */
#include "first_month.h"

#include "attendance/windows/frm_leave_master.h"
#include "signin/windows/mdi_start_frm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

FirstMonth::FirstMonth() : MainWindowTest(TestDatabase::Content::ExampleCompany)
{
  c.clock->set(QDateTime(TestDatabase::kExampleCompanyDay, QTime(10, 30)));
}

void FirstMonth::at(const char* field, const QString& text)
{
  // A list still dropped down is closed first, since the checks below need the focus to be in the
  // field itself.
  if (QApplication::activePopupWidget())
    close_list();
  ASSERT_NE(focused(), nullptr) << "typing " << text.toStdString();
  ASSERT_EQ(focused()->objectName(), QString::fromLatin1(field)) << "typing " << text.toStdString();
  // An empty text leaves the field as it stands, and Enter alone moves on.
  if (!text.isEmpty()) {
    if (auto* list = qobject_cast<QComboBox*>(focused()); list && list->lineEdit()) {
      list->lineEdit()->selectAll();
      // An entry counts as known when it starts with the text, whatever the case; otherwise a Yes
      // is queued for the question about adding it. With PUNE in the list, "Pun" would match and
      // queue nothing.
      if (list->findText(text, Qt::MatchStartsWith) < 0)
        c.ui->answer(msgbox::Yes);
    } else if (!qobject_cast<QDateEdit*>(focused())) {
      // Selects the old content so that the typed text replaces it; date fields are left out and
      // take the typing as they are.
      QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
    }
    QTest::keyClicks(focused(), text);
  }
  press_enter();
  EXPECT_TRUE(c.ui->script_used_up()) << field << ": no question about " << text.toStdString();
}

void FirstMonth::click(QWidget* button)
{
  QTest::mouseClick(button, Qt::LeftButton);
  settle();
}

void FirstMonth::no_messages(const char* step)
{
  EXPECT_TRUE(c.ui->prompts.isEmpty()) << step << ": " << c.ui->texts().join(u'|').toStdString();
  c.ui->prompts.clear();
}

void FirstMonth::leave_types(const QList<std::pair<const char*, const char*>>& types)
{
  auto* w = open<FRM_LEAVE_MASTER>(QStringLiteral("MENU_LEAVE_MASTER"));
  ASSERT_NE(w, nullptr);
  for (const auto& [description, code] : types) {
    click(w->BTN_Add);
    at("DTP_WEF", QStringLiteral("01"));
    at("DTP_WET");
    at("TXT_SEQ");
    at("TXT_DESCRIPTION", QString::fromLatin1(description));
    // The code is typed without at because no Enter follows: the click on Update saves the entry.
    ASSERT_EQ(focused(), w->TXT_LCODE);
    QTest::keyClicks(focused(), QString::fromLatin1(code));
    if (QLatin1String(code) == QLatin1String("CL"))
      screenshot(shots + QStringLiteral("_1_leave_type"));
    click(w->BTN_Update);
    no_messages("leave types");
  }
  click(w->BTN_Exit);
}

void FirstMonth::add_head(FRM_SALARY_STRUCTURE* w, const Head& h)
{
  click(w->BTN_Add);
  at("DTP_WEF", QString::fromLatin1(h.wef));
  at("DTP_WET");
  at("CMB_TYPE", QString::fromLatin1(h.type));
  at("CMB_NATURE");
  at("TXT_CODE");
  at("TXT_DESCRIPTION", QString::fromLatin1(h.name));
  at("TXT_COL_NAME", QString::fromLatin1(h.print_name));
  // An empty string, not a null pointer, stands for no formula, as the first character is read;
  // contra below works the same way.
  const bool formula = *h.formula != 0;
  at("CHK_VARIABLE", formula ? QStringLiteral(" ") : QString());
  if (!formula)
    at("CHK_FIX", h.fixed ? QStringLiteral(" ") : QString());
  // The fixed flag decides this tick too, also for a formula head, where CHK_FIX is passed over.
  at("CHK_DED_LOP", h.fixed ? QStringLiteral(" ") : QString());
  at("CHK_DHOL");
  if (formula)
    at("TXT_MAXVAL");
  at("CHK_ARREAR");
  // The last account field leads to the procedure field, which offers the ready-made procedures.
  const bool contra = *h.contra != 0;
  if (contra)
    at("CMB_SALARY_HEAD_0", QString::fromLatin1(h.account));
  // Queued before the last account is entered, because that Enter brings up the choice.
  if (formula)
    c.ui->pick(0); // "N/A": no ready-made procedure
  // With a contra account the payable account went into the first list above and this fills the
  // second; without one the payable account goes into the first list here and the second is not
  // visited.
  at(contra ? "CMB_SALARY_HEAD_1" : "CMB_SALARY_HEAD_0", QString::fromLatin1(contra ? h.contra : h.account));
  if (formula) {
    // Arriving at the procedure field offered the ready-made procedures; "N/A", none, moved on.
    EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("Apply Store Procedure For")});
    c.ui->prompts.clear();
    at("TXT_CALCVAL");
    at("TXT_CALCMETHOD", QString::fromLatin1(h.formula));
  }
  screenshot(shots + QStringLiteral("_2_head_") + QString::fromLatin1(h.name).toLower());
  ASSERT_EQ(focused(), w->BTN_Update);
  press_enter();
  no_messages(h.name);
}

void FirstMonth::heads(const QList<Head>& list)
{
  auto* w = open<FRM_SALARY_STRUCTURE>(QStringLiteral("MENU_SALARY_STRUCTURE"));
  ASSERT_NE(w, nullptr);
  for (const Head& h : list)
    add_head(w, h);
  screenshot(shots + QStringLiteral("_2_heads"));
  click(w->BTN_EXIT);
}

FRM_EMPLOYEE_CHANGE* FirstMonth::save_employee(FRM_EMPLOYEE_MASTER* w, const NewEmployee& e)
{
  click(w->BTN_Add);
  at("CMB_INITIAL", QString::fromLatin1(e.initial));
  at("TXT_Fname", QString::fromLatin1(e.first));
  at("TXT_MNAME");
  at("TXT_Lname", QString::fromLatin1(e.last));
  at("CMB_RELIGON", QStringLiteral("HINDU"));
  at("TXT_FATHER_NAME", QString::fromLatin1(e.relative));
  at("TXT_EmergencyPhoneNo");
  at("DTP_Dates_0", QStringLiteral("01Jan1990"));
  at("TXT_NATIONALITY", QStringLiteral("Indian"));
  at("CHK_MS");
  at("CHK_CONTRACT_EMPLOYEE");
  at("TXT_EMAIL");
  at("CMB_Status_4", QStringLiteral("GRADUATE"));
  at("TXT_Line1_0", QStringLiteral("1 Mill Road"));
  at("TXT_Line1_1");
  at("TXT_Line2_0");
  at("TXT_Line2_1");
  at("CMB_CITY_0", QStringLiteral("PUNE"));
  at("CMB_CITY_1");
  at("CMB_STATE_0", QStringLiteral("MAHARASHTRA"));
  at("CMB_STATE_1");
  for (const char* f : {"TXT_Pin_0", "TXT_Pin_1", "TXT_Telephone_0", "TXT_Telephone_1", "CMB_LOGIN_ID", "TXT_ID_0",
                        "TXT_ID_1", "TXT_ID_2", "TXT_ID_3"})
    at(f);
  screenshot(shots + QStringLiteral("_3_employee_personal_") + QString::fromLatin1(e.code));
  at("TXT_ID_4"); // on to the employment tab
  at("DTP_Dates_6", QString::fromLatin1(e.joined));
  at("DTP_Dates_1", QString::fromLatin1(e.joined));
  for (const char* f : {"DTP_Dates_2", "DTP_Dates_3", "DTP_Dates_5"})
    at(f);
  at("CMB_Status_5", QStringLiteral("G1"));
  at("CMB_Status_6", QStringLiteral("L1"));
  at("CMB_Status_3", QString::fromLatin1(e.department));
  at("CMB_Status_0", QStringLiteral("CLERK"));
  at("CMB_Status_2", QStringLiteral("PUNE"));
  at("CMB_Status_1", QStringLiteral("STAFF"));
  at("CMB_Status_7", QStringLiteral("1ST"));
  at("CMB_Status_8", QStringLiteral("TS1"));
  at("TXT_PFNUM", QString::fromLatin1(e.pf_number));
  for (const char* f : {"TXT_PFPercentage_0", "CHK_CEILING", "TXT_ESINum", "TXT_DEPENDENTS", "TXT_GRATUITY_PCNT"})
    at(f);
  at("cmb_Mode", QStringLiteral("Bank"));
  at("TXT_BankAcnt", QString::fromLatin1(e.bank_account));
  at("TXT_BankAcName");
  at("TXT_BANKCODE");
  at("CMB_BANKNAM", QStringLiteral("Canara Bank"));
  at("CMB_OTType", QStringLiteral("N/A"));
  at("CHK_DBLOT");
  at("CMB_WDOFF", QStringLiteral("1"));
  at("LST_WDOFF"); // Sunday, as every new employee
  at("CMB_SalaryType", QStringLiteral("MONTHLY"));
  at("CMB_CURRENCY", QStringLiteral("INR"));
  at("TXT_NIGHT_ALLOWANCE");
  at("TXT_MCNCOD");
  // EXPECT, since ASSERT cannot be used in a function that returns a value.
  EXPECT_EQ(focused(), w->BTN_Update);
  screenshot(shots + QStringLiteral("_3_employee_") + QString::fromLatin1(e.code));
  c.ui->reply(QString::fromLatin1(e.code)); // "Employee Code (Max 10 Digits)"
  c.ui->answer(msgbox::No);                 // "Update Employee Picture ?"
  c.ui->answer(msgbox::Yes);                // "Add Salary Details?"
  press_enter();                            // on Update, where the last field left the focus
  EXPECT_TRUE(c.ui->script_used_up()) << c.ui->texts().join(u'|').toStdString();
  c.ui->prompts.clear();
  // Null when the revision window did not open, so check the result before passing it to revise,
  // which uses it at once.
  return qobject_cast<FRM_EMPLOYEE_CHANGE*>(main_window().open_window(QStringLiteral("FRM_EMPLOYEE_CHANGE")));
}

void FirstMonth::revise(FRM_EMPLOYEE_CHANGE* revision, const NewEmployee& e)
{
  click(revision->BTN_Add);
  at("dtp_CHGDATE");
  at("DTP_WET");
  for (const char* f : {"CMB_LOCATION", "CMB_GRADE", "cmb_DEPARTMENT", "CMB_DESIGNATION", "TXT_REMARK"})
    at(f);
  // The amounts go in by position, basic into the first field and hra into the second; the focus
  // must then be on Update, so a further field in between fails the check.
  at("TXT_0", QString::fromLatin1(e.basic));
  at("TXT_1", QString::fromLatin1(e.hra));
  screenshot(shots + QStringLiteral("_4_revision_") + QString::fromLatin1(e.code));
  ASSERT_EQ(focused(), revision->BTN_Update);
  press_enter();
  no_messages("revision");
}

void FirstMonth::close_revision_over_master(FRM_EMPLOYEE_CHANGE* revision)
{
  c.ui->answer(msgbox::No); // "Add Qualification Details?"
  c.ui->answer(msgbox::No); // "Add Family Details?"
  click(revision->BTN_Cancel);
  settle();
  EXPECT_TRUE(c.ui->script_used_up()) << c.ui->texts().join(u'|').toStdString();
  c.ui->prompts.clear();
}

void FirstMonth::choose(FRM_EMPLOYEE_ATTENDENCE* w, const QString& code)
{
  ASSERT_EQ(focused(), w->LSV_LEAVE);
  QTest::keyClick(w->LSV_LEAVE, Qt::Key_Home);
  // Home starts from row 0, so a code in row 3 takes three Down presses; the check after the loop
  // catches a row the keys did not reach.
  for (int row = 0; row < w->leave_row(code); ++row)
    QTest::keyClick(w->LSV_LEAVE, Qt::Key_Down);
  ASSERT_EQ(w->LSV_LEAVE->currentRow(), w->leave_row(code)) << code.toStdString();
  press_enter();
}

void FirstMonth::mark(FRM_EMPLOYEE_ATTENDENCE* w, const QString& code, const char* from, const char* to)
{
  // choose ends with Enter, which must bring the focus to DTP_LEAVE. For a further mark the focus
  // has to be back in the leave list, where choose expects it.
  choose(w, code);
  at("DTP_LEAVE", QString::fromLatin1(from));
  at("DTP_TO", QString::fromLatin1(to));
  ASSERT_EQ(focused(), w->BTN_LEAVE);
  press_enter();
  no_messages("marking");
}
