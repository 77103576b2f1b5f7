/*
 * Drives the employee windows the way a user does, with keys sent to whichever widget has the
 * focus and with mouse clicks. The constructor prepares the company's settings, a camera picture
 * and the window registration, while other helpers write employees and salary heads straight into
 * the tables. The typing helpers finish with Enter, which moves the focus on, so entries have to
 * follow the order in which the window visits its fields; fill_at() checks this at every step.
 */
#include "employees/employee_window_test.h"

#include "app/module_windows.h"
#include "employees/employee.h"
#include "employees/windows/employee_windows.h"

#include "employees/windows/frm_employee_master.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

// Counts the attempt even when the script has no device, in which case the camera stays off and
// the caller gets false.
bool CameraDouble::start(QWidget*)
{
  ++script_->started;
  on_ = script_->device;
  return on_;
}

EmployeeWindowTest::EmployeeWindowTest()
{
  // Points the program at the test's own folder, and has to be set before a window looks there.
  qputenv("BRIMVALETTA_HOME", home.path().toUtf8());
  conn().exec(QStringLiteral(
    "INSERT INTO brimvaletta (company, currency, comp_country, pf_pcnt, eps_pcnt, employee_esi_pcnt, employer_esi_pcnt, "
    "ac_control, auto_emp_code) VALUES (1, 'INR', 'INDIA', 12, 0, 0.75, 3.25, 'Y', 0)"));
  // This row decides the numbering: the main road test gets QEL1 although auto_emp_code is 0 in
  // the company row above.
  conn().exec(QStringLiteral("INSERT INTO pay_setup (company, auto_emp_code, employee_code_prefix) VALUES (1, 1, 'QEL')"));
  // A new QImage holds undefined pixels, so it is filled to give a definite picture.
  camera->frame = QImage(64, 48, QImage::Format_RGB32);
  camera->frame.fill(Qt::darkCyan);
  // The factory makes a new camera at each call, but they work from the one script, so a test can
  // change the device or picture through camera and read the count of starts.
  register_employee_windows(registry, {payroll_head_lists(), [script = camera] {
                                         return std::unique_ptr<Camera>(new CameraDouble(script));
                                       }});
}

EmployeeWindowTest::~EmployeeWindowTest()
{
  // The environment belongs to the process, not to the fixture, and would otherwise carry over
  // into the next test.
  qunsetenv("BRIMVALETTA_HOME");
}

void EmployeeWindowTest::key_in(const QString& text)
{
  // Types into the field without selecting what is there, unlike fill().
  QTest::keyClicks(focused(), text);
  press_enter();
}

void EmployeeWindowTest::fill(const QString& text)
{
  // With no text the field keeps its value and just gets the Enter. On a check box, a text of one
  // blank works as the space bar and toggles it.
  if (!text.isEmpty()) {
    // What the field shows is typed over.
    if (auto* list = qobject_cast<QComboBox*>(focused()); list && list->lineEdit())
      list->lineEdit()->selectAll();
    else
      QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focused(), text);
  }
  press_enter();
}

void EmployeeWindowTest::fill_at(const char* field, const QString& text)
{
  // A failed ASSERT leaves this helper but not the test that called it. The wrong field is merely
  // noted by the EXPECT below, and the typing goes on.
  ASSERT_NE(focused(), nullptr);
  EXPECT_EQ(focused()->objectName(), QString::fromLatin1(field)) << "typing " << text.toStdString();
  fill(text);
}

// Expects a window already in adding mode with the focus on the first field. Answers for the
// questions about new list entries must be queued beforehand, as those come up during the typing.
void EmployeeWindowTest::enter_every_field(FRM_EMPLOYEE_MASTER* w)
{
  // Personal
  fill_at("CMB_INITIAL", QStringLiteral("Mrs"));
  fill_at("TXT_Fname", QStringLiteral("meera"));
  fill_at("TXT_MNAME", QStringLiteral("k"));
  fill_at("TXT_Lname", QStringLiteral("iyer"));
  fill_at("CMB_RELIGON", QStringLiteral("HINDU"));
  fill_at("TXT_FATHER_NAME", QStringLiteral("ravi iyer"));
  fill_at("TXT_EmergencyPhoneNo", QStringLiteral("9876543210"));
  // The date is set directly, and the fill_at() after it sends only the Enter that moves on.
  w->field<QDateEdit>(QStringLiteral("DTP_Dates_0"))->setDate(QDate(1992, 6, 30));
  fill_at("DTP_Dates_0");
  fill_at("TXT_NATIONALITY", QStringLiteral("Indian"));
  fill_at("CHK_MS", QStringLiteral(" "));
  fill_at("CHK_CONTRACT_EMPLOYEE");
  fill_at("TXT_EMAIL", QStringLiteral(" Meera.Iyer@Example.COM "));
  fill_at("CMB_Status_4", QStringLiteral("graduate"));
  fill_at("TXT_Line1_0", QStringLiteral("12 mg road"));
  fill_at("TXT_Line1_1"); // the correspondence address is the permanent one
  fill_at("TXT_Line2_0", QStringLiteral("camp"));
  fill_at("TXT_Line2_1");
  fill_at("CMB_CITY_0", QStringLiteral("pune"));
  fill_at("CMB_CITY_1");
  fill_at("CMB_STATE_0", QStringLiteral("maharashtra"));
  fill_at("CMB_STATE_1");
  fill_at("TXT_Pin_0", QStringLiteral("411001"));
  fill_at("TXT_Pin_1");
  fill_at("TXT_Telephone_0", QStringLiteral("020123456")); // a landline, its trunk 0 kept
  fill_at("TXT_Telephone_1");
  fill_at("CMB_LOGIN_ID", QStringLiteral("CLERK1"));
  fill_at("TXT_ID_0", QStringLiteral("1234 5678 9012"));
  fill_at("TXT_ID_1", QStringLiteral("abcde1234f"));
  fill_at("TXT_ID_2", QStringLiteral("p1234567"));
  fill_at("TXT_ID_3", QStringLiteral("mh12 2010 0001"));
  fill_at("TXT_ID_4", QStringLiteral("ssn-77")); // on to the employment tab
  // Employment: the dates a new employee gets
  for (const char* d : {"DTP_Dates_6", "DTP_Dates_1", "DTP_Dates_2", "DTP_Dates_3", "DTP_Dates_5"})
    fill_at(d);
  // The numbers in the field names jump about because the calls follow the focus, not the index.
  fill_at("CMB_Status_5", QStringLiteral("g1"));
  fill_at("CMB_Status_6", QStringLiteral("l2"));
  fill_at("CMB_Status_3", QStringLiteral("accounts"));
  fill_at("CMB_Status_0", QStringLiteral("clerk"));
  fill_at("CMB_Status_2", QStringLiteral("pune"));
  fill_at("CMB_Status_1", QStringLiteral("staff"));
  fill_at("CMB_Status_7", QStringLiteral("2ND"));
  fill_at("CMB_Status_8", QStringLiteral("ts1"));
  fill_at("TXT_PFNUM", QStringLiteral("12345678"));
  fill_at("TXT_PFPercentage_0"); // as the company gives it
  fill_at("CHK_CEILING");
  // Has to come before the two percentages: without a number they stay closed, and the focus would
  // pass them by.
  fill_at("TXT_ESINum", QStringLiteral("3100123456")); // opens the insurance percentages
  fill_at("TXT_ESIPCNT_0");
  fill_at("TXT_ESIPCNT_1");
  fill_at("TXT_DEPENDENTS", QStringLiteral("2"));
  fill_at("txt_Despensary", QStringLiteral("esi dispensary camp"));
  fill_at("TXT_GRATUITY_PCNT", QStringLiteral("58"));
  fill_at("cmb_Mode", QStringLiteral("Bank"));
  fill_at("TXT_BankAcnt", QStringLiteral("00123456789"));
  fill_at("TXT_BankAcName"); // as made from the names
  fill_at("TXT_BANKCODE", QStringLiteral("SBIN0000123"));
  fill_at("CMB_BANKNAM", QStringLiteral("state bank, camp"));
  fill_at("CMB_OTType", QStringLiteral("ACTUAL"));
  fill_at("TXT_OTRate", QStringLiteral("1.5"));
  fill_at("CHK_DBLOT", QStringLiteral(" "));
  fill_at("CMB_WDOFF", QStringLiteral("2"));
  // The list starts with Sunday as item 0, so item 6 is Saturday.
  w->LST_WDOFF->item(6)->setCheckState(Qt::Checked); // Saturday joins Sunday
  fill_at("LST_WDOFF");
  fill_at("CMB_SalaryType", QStringLiteral("MONTHLY"));
  fill_at("CMB_CURRENCY", QStringLiteral("INR")); // the company's own: its rate is 1
  fill_at("TXT_NIGHT_ALLOWANCE", QStringLiteral("150"));
  fill_at("TXT_MCNCOD", QStringLiteral("77")); // on to the accounts tab
  for (const char* account : {"CMB_Imperest_0", "CMB_Imperest_1", "CMB_Imperest_2"})
    fill_at(account); // the employee's own accounts are made
}

void EmployeeWindowTest::skip(int count)
{
  // Passes over fields with Enter and leaves their values as they are.
  for (int i = 0; i < count; ++i)
    press_enter();
}

void EmployeeWindowTest::click(QWidget* button)
{
  QTest::mouseClick(button, Qt::LeftButton);
  settle();
}

void EmployeeWindowTest::add_on_to_grade(FRM_EMPLOYEE_MASTER* w)
{
  click(w->BTN_Add);
  w->SSTAB_PM->setCurrentIndex(1);
  // This is the last date before the grade, as the order in enter_every_field() shows, so one
  // Enter from here lands on the grade. The focus is given as if by Tab, like a user's.
  w->field<QDateEdit>(QStringLiteral("DTP_Dates_5"))->setFocus(Qt::TabFocusReason);
  settle();
  press_enter();
}

void EmployeeWindowTest::add_employee(const QString& code, const QString& first, const QString& last,
                                      const QDate& joined, bool casual)
{
  // Inserted without SAVE_EMPLOYEE, so this employee has no accounts and the code is whatever the
  // test passes.
  Employee e;
  e.company = 1;
  e.ecode = code;
  e.casual = casual;
  e.initial = QStringLiteral("Mr");
  e.fname = first;
  e.lname = last;
  e.edob = QDate(1990, 5, 17);
  e.edoj = e.edojgrp = joined;
  e.elocation = QStringLiteral("PUNE");
  e.edesignation = QStringLiteral("CLERK");
  e.ecategory = QStringLiteral("STAFF");
  e.currency = QStringLiteral("INR");
  insert_employee(conn(), e);
}

void EmployeeWindowTest::add_head(const QString& type, const QString& name, int sequence)
{
  conn().exec(QStringLiteral("INSERT INTO pay_salary_structure (company, tp, description, col_name, fix, nature, wef, wet, "
                             "code) VALUES (1, $1, $2, $2, 1, 'Salary', '20000101', '20781231', $3)"),
              {Value(type), Value(name), Value(sequence)});
  // A column name cannot be a bound value, so it is written into the statement and must be a plain
  // SQL name. BASIC adds basic and obasic here and basic to employee_change; the same name twice
  // in one database fails because the column exists.
  conn().exec(QStringLiteral("ALTER TABLE employee_salary ADD %1 numeric, ADD o%1 numeric").arg(name));
  conn().exec(QStringLiteral("ALTER TABLE employee_change ADD %1 numeric").arg(name));
}

QString EmployeeWindowTest::one(const QString& sql)
{
  const db::Result r = conn().exec(sql);
  return r.rows() ? r.text(0, 0) : QStringLiteral("<none>");
}
