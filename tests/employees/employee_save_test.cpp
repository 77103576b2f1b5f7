/*
 * Saves employees through SAVE_EMPLOYEE against a real database and then reads the tables back
 * with SQL, so that the returned result and the stored rows are both checked. The fixture's
 * helpers build an entry and its options, and a test alters just the fields it is about. Where
 * timing matters, a hook on the connection steps in right before a chosen statement, either to
 * fail it or to let a second connection save first. Codes, accounts, login links and salary months
 * marked for computing again are followed across the tables they live in.
 */
#include "employees/employee_save.h"

#include "employees/employee_codes.h"
#include "employees/open_end.h"
#include "support/connected_context.h"

#include <gtest/gtest.h>

#include <QSet>

#include <thread>
#include <vector>

namespace {

// Fixed values, so that the stored user and system can be compared as literal text.
const AuditStamp kStamp{QDateTime(QDate(2024, 3, 15), QTime(10, 30)), QStringLiteral("SUPERVISOR"),
                        QStringLiteral("TESTPC"), QStringLiteral("24.1.1")};

// GoogleTest builds a new fixture object for each test, so the tests share no members, and those
// that expect QEL1 count on starting without employees.
class SavingEmployees : public ::testing::Test {
protected:
  db::Connection& conn() { return c.ctx.CS_BRIMVALETTA; }

  // Starts from the defaults of a new employee and puts the names in exactly as given. Blanks
  // around them are left for the save to deal with.
  EmployeeEntry entry(const QString& first, const QString& last, const QString& middle = {})
  {
    EmployeeEntry e;
    e.record = new_employee({12, 0.75, 3.25}, QDate(2024, 3, 15), 1, false);
    e.record.fname = first;
    e.record.lname = last;
    e.record.mname = middle;
    return e;
  }
  // Options for a regular new employee with the prefix QEL. An edit clears adding afterwards, a
  // casual worker sets casual, and a caller passing false has to fill in typed_code as well.
  SaveOptions adding(bool automatic = true)
  {
    SaveOptions o;
    o.adding = true;
    o.codes = {automatic, QStringLiteral("QEL")};
    o.company_currency = QStringLiteral("INR");
    o.identity_caption = QStringLiteral("Adhar");
    return o;
  }
  QString one(const QString& sql, const QList<Value>& params = {})
  {
    const db::Result r = conn().exec(sql, params);
    return r.rows() ? r.text(0, 0) : QStringLiteral("<none>");
  }
  // Writes the row directly, without SAVE_EMPLOYEE, so no accounts are made and the code is not
  // checked first. The last name contains the code, which lets a message about a taken code show
  // whose it is.
  void add_code(const QString& code, int company = 1, bool casual = false)
  {
    Employee e;
    e.company = company;
    e.ecode = code;
    e.casual = casual;
    e.fname = QStringLiteral("Held");
    e.lname = QStringLiteral("By") + code;
    insert_employee(conn(), e);
  }

  ConnectedContext c;
};

TEST_F(SavingEmployees, ANewEmployeeGetsTheNextCodeItsAccountsAndEveryColumn)
{
  // The blanks around the names, the esino of two spaces and the leaving reason of a single dot
  // are deliberate: the names must be stored trimmed, esino as NULL and the reason as empty text.
  EmployeeEntry e = entry(QStringLiteral(" Anil "), QStringLiteral("Rao "));
  e.record.padd1 = QStringLiteral("12 mg road");
  e.record.pcity = QStringLiteral("pune");
  e.record.ppin = 411001;
  e.record.esino = QStringLiteral("  ");
  e.record.leaving_reason = QStringLiteral(".");
  const SaveResult r = SAVE_EMPLOYEE(conn(), e, adding(), kStamp);
  ASSERT_TRUE(r.saved()) << r.message.toStdString();
  EXPECT_EQ(r.code, QStringLiteral("QEL1"));
  // The two spaces in "Anil  Rao" stand around the empty middle name.
  EXPECT_EQ(r.created_accounts, (QStringList{QStringLiteral("Anil  Rao (Salary)"), QStringLiteral("Anil  Rao (Imprest)"),
                                             QStringLiteral("Anil  Rao (Advance)")}));

  const std::optional<Employee> saved = load_employee(conn(), 1, QStringLiteral("qel1"));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->fname, QStringLiteral("Anil"));
  EXPECT_EQ(saved->lname, QStringLiteral("Rao"));
  EXPECT_EQ(saved->padd1, QStringLiteral("12 MG ROAD"));
  EXPECT_EQ(saved->pcity, QStringLiteral("PUNE"));
  EXPECT_DOUBLE_EQ(saved->ppin, 411001);
  EXPECT_EQ(saved->currency, QStringLiteral("INR"));
  EXPECT_DOUBLE_EQ(saved->pfpcnt, 12);
  EXPECT_EQ(saved->edol, kOpenEndDate);
  // An account code is a five-letter word for its kind followed by the employee code, here SALAR
  // and QEL1.
  EXPECT_EQ(saved->salaryac, QStringLiteral("SALARQEL1"));
  EXPECT_EQ(saved->imprestac, QStringLiteral("IMPREQEL1"));
  EXPECT_EQ(saved->advanceac, QStringLiteral("ADVANQEL1"));
  EXPECT_EQ(one(QStringLiteral("SELECT control FROM acname WHERE mcode = 'ADVANQEL1'")), QStringLiteral("A030801"));
  // In SQL, joining text with NULL gives NULL, so this one comparison also proves that casual, the
  // leaving reason, the user and the system are not NULL. Nothing stands between "0" and
  // "SUPERVISOR" because the dot was stored as empty text.
  EXPECT_EQ(one(QStringLiteral("SELECT (esino IS NULL)::text || casual || leaving_reason || euser || esystem "
                               "FROM employee_master")),
            QStringLiteral("true0SUPERVISORTESTPC"));

  // A second save of the same person (edited) links the accounts made before instead of making new ones.
  EmployeeEntry edit = e;
  // The edit starts from the row as stored, so it already carries the code and the three account
  // codes. The count of accounts must therefore stay at 3.
  edit.record = *saved;
  edit.record.bankname = QStringLiteral("SBI");
  SaveOptions editing = adding();
  editing.adding = false;
  ASSERT_TRUE(SAVE_EMPLOYEE(conn(), edit, editing, kStamp).saved());
  EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM acname")), QStringLiteral("3"));
  EXPECT_EQ(one(QStringLiteral("SELECT bankname FROM employee_master")), QStringLiteral("SBI"));
}

// Telephone numbers are saved as typed: a landline keeps its trunk 0, a mobile number its plus sign.
TEST_F(SavingEmployees, TelephoneNumbersAreKeptAsTyped)
{
  EmployeeEntry e = entry(QStringLiteral("Anil"), QStringLiteral("Rao"));
  e.record.pphone = QStringLiteral("020123456");
  e.record.cphone = QStringLiteral("0471-2345678");
  e.record.emergencytel = QStringLiteral("+919876543210");
  ASSERT_TRUE(SAVE_EMPLOYEE(conn(), e, adding(), kStamp).saved());
  EXPECT_EQ(one(QStringLiteral("SELECT pphone || ' ' || cphone || ' ' || emergencytel FROM employee_master")),
            QStringLiteral("020123456 0471-2345678 +919876543210"));
  // Reading through load_employee() as well shows that the leading 0 survives loading, not just
  // storing.
  const std::optional<Employee> saved = load_employee(conn(), 1, QStringLiteral("QEL1"));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->pphone, QStringLiteral("020123456"));
}

// An employee of 2020 with computed months from March to June 2024, June paid: a changed joining or
// leaving date marks the unpaid months whose days in service it changes for computing again, from
// the month of the earlier date to the later one (an open leaving date being the far end).
TEST_F(SavingEmployees, AChangedJoiningOrLeavingDateMarksTheMonthsItChanges)
{
  const QDate long_ago(2020, 1, 1);
  // Leaving on 20 April instead of the open end changes the days of April, May and June, but June
  // is paid, which leaves "04 05". March lies before the earlier date and stays. Joining on 10
  // April instead of in 2020 takes away the whole of March and part of April, but nothing of May,
  // hence "03 04".
  const struct {
    const char* label;
    std::optional<QDate> left_before; // the leaving date saved before
    QDate joining;
    std::optional<QDate> leaving;
    const char* marked; // the months marked, of March to June
  } cases[] = {
    {"the name alone changed", kOpenEndDate, long_ago, kOpenEndDate, ""},
    {"left on 20 April", kOpenEndDate, long_ago, QDate(2024, 4, 20), "04 05"},
    {"the leaving date cleared again", QDate(2024, 4, 20), long_ago, std::nullopt, "04 05"},
    {"joined on 10 April instead", kOpenEndDate, QDate(2024, 4, 10), kOpenEndDate, "03 04"},
  };
  const SaveResult added = SAVE_EMPLOYEE(conn(), entry(QStringLiteral("Anil"), QStringLiteral("Rao")), adding(), kStamp);
  ASSERT_TRUE(added.saved());
  SaveOptions editing = adding();
  editing.adding = false;
  for (const auto& k : cases) {
    // The old dates are put back with plain SQL, because going through SAVE_EMPLOYEE would itself
    // mark months. The record is loaded after this, so the edit differs from the stored row by
    // what the case changes.
    conn().exec(QStringLiteral("UPDATE employee_master SET edoj = $1, edol = $2"),
                {Value(long_ago), k.left_before ? Value(*k.left_before) : Value()});
    // The months are written afresh with calculated = 1, so marks from the previous case cannot
    // leak into this one.
    conn().exec(QStringLiteral("DELETE FROM employee_salary"));
    conn().exec(QStringLiteral(
                  "INSERT INTO employee_salary (company, ecode, mth, salarytype, calculated, spaid) VALUES "
                  "(1, $1, '20240301', 'A', 1, NULL), (1, $1, '20240401', 'A', 1, NULL), (1, $1, '20240501', 'A', 1, NULL), "
                  "(1, $1, '20240601', 'A', 1, '20240705')"),
                {Value(added.code)});
    EmployeeEntry edit;
    edit.record = *load_employee(conn(), 1, added.code);
    edit.record.fname = QStringLiteral("Anil Kumar");
    edit.record.edoj = k.joining;
    edit.record.edol = k.leaving;
    ASSERT_TRUE(SAVE_EMPLOYEE(conn(), edit, editing, kStamp).saved()) << k.label;
    // string_agg gives NULL when no month is marked; COALESCE turns that into the empty text the
    // first case expects.
    EXPECT_EQ(one(QStringLiteral("SELECT COALESCE(string_agg(to_char(mth, 'MM'), ' ' ORDER BY mth), '') FROM "
                                 "employee_salary WHERE calculated = 0")),
              QString::fromLatin1(k.marked))
      << k.label;
  }
}

// The next code is the highest number plus one, compared as a number. Among QEL9, QEL10 and QEL2
// the highest is 10, so QEL11 follows; compared as text, QEL9 would come out highest and QEL10
// would be handed out twice.
TEST_F(SavingEmployees, AutomaticCodesCountNumbersAfterThePrefixOfThisCompanyOnly)
{
  struct Case {
    const char* label;
    QStringList codes;
    QString next;
  } cases[] = {
    {"first code", {}, QStringLiteral("QEL1")},
    {"after QEL9 comes QEL10", {QStringLiteral("QEL9"), QStringLiteral("QEL10"), QStringLiteral("QEL2")},
     QStringLiteral("QEL11")},
    {"codes that are no number after the prefix are passed over", {QStringLiteral("QELX"), QStringLiteral("QEL3A")},
     QStringLiteral("QEL1")},
    {"casual workers' codes count", {QStringLiteral("QEL7")}, QStringLiteral("QEL8")},
  };
  for (const Case& k : cases) {
    conn().exec(QStringLiteral("DELETE FROM employee_master"));
    // The flag passed to add_code() makes QEL7 the one casual worker in these cases.
    for (const QString& code : k.codes)
      add_code(code, 1, code == QLatin1String("QEL7"));
    // If company 2 were counted too, the cases would answer QEL501.
    add_code(QStringLiteral("QEL500"), 2);
    // The prefix is passed in lower case on purpose, while the stored codes are in upper case.
    EXPECT_EQ(next_automatic_code(conn(), 1, QStringLiteral("qel")), k.next) << k.label;
  }
}

// Eight workstations adding fifteen employees each at once, nobody typing a code: every save gets
// a code of its own, and together they are the first 120 numbers.
TEST_F(SavingEmployees, WorkstationsAddingAtOnceEachGetAnAutomaticCode)
{
  constexpr int kWorkstations = 8;
  constexpr int kSaves = 15;
  // Each thread works on a connection of its own. The vector is filled completely before the first
  // thread starts, because growing it later would move connections that are in use.
  std::vector<db::Connection> connections;
  for (int w = 0; w < kWorkstations; ++w)
    connections.push_back(conn().another());
  // Sized in advance so that a thread appends just to its own list, which needs no lock.
  std::vector<QList<SaveResult>> results(kWorkstations);
  std::vector<std::thread> workstations;
  // w is captured by value because the loop goes on changing it while the threads run; the vectors
  // are captured by reference and outlive the threads.
  for (int w = 0; w < kWorkstations; ++w)
    workstations.emplace_back([&, w] {
      for (int i = 0; i < kSaves; ++i)
        results[w] << SAVE_EMPLOYEE(connections[w], entry(QStringLiteral("W%1").arg(w), QStringLiteral("N%1").arg(i)),
                                    adding(), kStamp);
    });
  // The results may be read only after the joins, when no thread is writing to them any more.
  for (std::thread& t : workstations)
    t.join();

  QSet<QString> codes;
  int failed = 0;
  for (const QList<SaveResult>& one : results)
    for (const SaveResult& r : one) {
      if (!r.saved())
        ++failed;
      codes.insert(r.code);
    }
  EXPECT_EQ(failed, 0);
  QSet<QString> expected;
  for (int n = 1; n <= kWorkstations * kSaves; ++n)
    expected.insert(QStringLiteral("QEL%1").arg(n));
  // Comparing with QEL1 to QEL120 rules out both duplicates and gaps: 120 saves with one code
  // given twice would leave at most 119 different codes in the set.
  EXPECT_EQ(codes, expected);
  EXPECT_EQ(one(QStringLiteral("SELECT count(DISTINCT ecode) FROM employee_master")), QStringLiteral("120"));
}

TEST_F(SavingEmployees, TypedCodes)
{
  // Held by a casual worker, to show that such a code is taken for regular employees too.
  add_code(QStringLiteral("C100"), 1, true);
  struct Case {
    QString typed;
    QString normal;
    QString problem;
  } cases[] = {
    {QStringLiteral(" e12 "), QStringLiteral("E12"), {}},
    {QStringLiteral("   "), {}, QStringLiteral("Please Enter Numbers Only")},
    {QStringLiteral("ABCDEFGHIJK"), QStringLiteral("ABCDEFGHIJK"), QStringLiteral("Employee Code (Max 10 Digits)")},
    {QStringLiteral("c100"), QStringLiteral("C100"), QStringLiteral("Employee Code C100 Already Assigned to Held  ByC100")},
  };
  // typed_code_problem() rewrites its argument, so it gets a copy. " e12 " comes back as "E12"
  // without a problem, while the eleven letters come back in full together with the complaint
  // about the limit of ten.
  for (const Case& k : cases) {
    QString code = k.typed;
    EXPECT_EQ(typed_code_problem(conn(), 1, code), k.problem) << k.typed.toStdString();
    EXPECT_EQ(code, k.normal);
  }
  // A typed code taken by the time the row is written is reported, not saved.
  conn().exec(QStringLiteral("INSERT INTO employee_master (company, ecode, fname, lname) VALUES (1, 'E5', 'Sita', 'Devi')"));
  SaveOptions o = adding(false);
  o.typed_code = QStringLiteral("e5");
  const SaveResult r = SAVE_EMPLOYEE(conn(), entry(QStringLiteral("Ravi"), QStringLiteral("Kumar")), o, kStamp);
  EXPECT_EQ(r.status, SaveResult::Status::CodeTaken);
  EXPECT_EQ(r.message, QStringLiteral("Employee Code E5 Already Assigned to Sita  Devi"));
  // The refused save must not leave accounts for an employee who was not added.
  EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM acname")), QStringLiteral("0"));
}

TEST_F(SavingEmployees, ASaveThatFailsHalfWayLeavesNothingBehind)
{
  // A login row to link, so that the last check can tell whether the failed save left a link
  // behind.
  c.ctx.CS_BRIMVALETTA.exec(QStringLiteral("INSERT INTO security (company, username, menuoption) "
                                           "VALUES (1, 'CLERK', 'Employee Master')"));
  // The hook sees the text of a statement before it runs. Throwing at this insert breaks the save
  // off midway, as a lost connection would.
  conn().set_fault_hook([](const QString& sql) {
    if (sql.startsWith(QLatin1String("INSERT INTO employee_master")))
      throw db::Error(QStringLiteral("08006"), QStringLiteral("server closed the connection"));
  });
  EmployeeEntry e = entry(QStringLiteral("Anil"), QStringLiteral("Rao"));
  e.login = QStringLiteral("CLERK");
  SaveOptions o = adding();
  o.may_link_login = true;
  // A database error reaches the caller as an exception and is not turned into a SaveResult.
  EXPECT_THROW(SAVE_EMPLOYEE(conn(), e, o, kStamp), db::Error);
  conn().set_fault_hook({});
  // The accounts, the employee and the login link have to vanish together. A "-" in the last check
  // means that the login's ecode is still NULL.
  EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM acname")), QStringLiteral("0"));
  EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM employee_master")), QStringLiteral("0"));
  EXPECT_EQ(one(QStringLiteral("SELECT COALESCE(ecode, '-') FROM security")), QStringLiteral("-"));
}

TEST_F(SavingEmployees, TwoWorkstationsAddingAtOnceGetTwoCodes)
{
  db::Connection other = c.database.connect();
  bool other_saved = false;
  // The other workstation saves its employee under the same code, typed by hand (which waits for
  // no automatic code), after this one has taken its code and made its accounts, just before
  // this one writes its row.
  conn().set_fault_hook([&](const QString& sql) {
    // The hook fires again when this workstation repeats its insert. Without the flag the other
    // one would try to save QEL1 a second time, find it taken and fail the check below.
    if (other_saved || !sql.startsWith(QLatin1String("INSERT INTO employee_master")))
      return;
    other_saved = true;
    SaveOptions typed = adding(false);
    typed.typed_code = QStringLiteral("QEL1");
    const SaveResult first = SAVE_EMPLOYEE(other, entry(QStringLiteral("Bina"), QStringLiteral("Shah")), typed, kStamp);
    ASSERT_EQ(first.code, QStringLiteral("QEL1"));
  });
  const SaveResult mine = SAVE_EMPLOYEE(conn(), entry(QStringLiteral("Anil"), QStringLiteral("Rao")), adding(), kStamp);
  conn().set_fault_hook({});
  // Proves that the hook really ran; otherwise the two saves would not have met and the checks
  // below would say nothing about the race.
  ASSERT_TRUE(other_saved);
  ASSERT_TRUE(mine.saved());
  // An automatic code that turns out to be taken is not reported as a typed one is: the save
  // starts over and gets QEL2.
  EXPECT_EQ(mine.code, QStringLiteral("QEL2"));
  EXPECT_EQ(one(QStringLiteral("SELECT string_agg(ecode || ':' || fname || ':' || salaryac, ',' ORDER BY ecode) "
                               "FROM employee_master")),
            QStringLiteral("QEL1:Bina:SALARQEL1,QEL2:Anil:SALARQEL2"));
  // The accounts this workstation made for the code it lost went with the failed attempt.
  EXPECT_EQ(one(QStringLiteral("SELECT string_agg(acname, ',' ORDER BY mcode) FROM acname WHERE mcode LIKE 'SALAR%'")),
            QStringLiteral("Bina  Shah (Salary),Anil  Rao (Salary)"));
}

TEST_F(SavingEmployees, LinkingALoginStaysInThisCompanyAndNeedsTheRight)
{
  conn().exec(QStringLiteral("INSERT INTO security (company, username, menuoption) VALUES "
                             "(1, 'CLERK', 'Employee Master'), (1, 'CLERK', 'Monthly Data'), "
                             "(2, 'CLERK', 'Employee Master')"));
  EmployeeEntry e = entry(QStringLiteral("Anil"), QStringLiteral("Rao"));
  e.login = QStringLiteral("CLERK");
  // Without may_link_login the whole save is refused, rather than the employee being added without
  // the link.
  const SaveResult refused = SAVE_EMPLOYEE(conn(), e, adding(), kStamp);
  EXPECT_EQ(refused.status, SaveResult::Status::Refused);
  EXPECT_EQ(refused.message, QStringLiteral("Login ID can be linked only by a user who may change Security Rights"));
  EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM employee_master")), QStringLiteral("0"));

  SaveOptions o = adding();
  o.may_link_login = true;
  ASSERT_TRUE(SAVE_EMPLOYEE(conn(), e, o, kStamp).saved());
  // Both rows of CLERK in company 1 get the code, since a login has one row for each menu option.
  // The row of the same name in company 2 keeps its NULL.
  EXPECT_EQ(one(QStringLiteral("SELECT string_agg(company || ':' || COALESCE(ecode, '-'), ',' ORDER BY company, menuoption) "
                               "FROM security")),
            QStringLiteral("1:QEL1,1:QEL1,2:-"));

  // An unknown login does not undo the save. The employee is added and the caller learns of the
  // missing login from link_message alone.
  e.login = QStringLiteral("NOBODY");
  const SaveResult unknown = SAVE_EMPLOYEE(conn(), e, o, kStamp);
  EXPECT_TRUE(unknown.saved());
  EXPECT_EQ(unknown.link_message, QStringLiteral("No matching data found for USERNAME='NOBODY'"));

  // Who may link: the supervisor, or a user with the modify right on the rights window.
  c.ctx.APP_NAME = QStringLiteral("PAYROLL");
  EXPECT_TRUE(may_link_logins(c.ctx));
  // CLERK has rows in security by now, but none for the rights window, so the answer is no until
  // the row with omodify = 1 is added.
  c.ctx.DCMB_USERNAME = QStringLiteral("CLERK");
  EXPECT_FALSE(may_link_logins(c.ctx));
  conn().exec(QStringLiteral("INSERT INTO security (company, username, menuoption, ouse, oadd, omodify, odelete) "
                             "VALUES (1, 'CLERK', 'Security Rights', 1, 0, 1, 0)"));
  EXPECT_TRUE(may_link_logins(c.ctx));
}

TEST_F(SavingEmployees, CasualWorkersAreKeptByTheirIdentityNumber)
{
  SaveOptions o = adding();
  // The automatic codes stay switched on here, yet for a casual worker the identity number becomes
  // the code.
  o.casual = true;
  EmployeeEntry e = entry(QStringLiteral("Ramu"), QStringLiteral("Lal"));
  e.record.adhar = QStringLiteral("  ");
  // The word "Adhar" in the message comes from identity_caption in the options.
  EXPECT_EQ(SAVE_EMPLOYEE(conn(), e, o, kStamp).message, QStringLiteral("Adhar Number cannot be Blank"));

  e.record.adhar = QStringLiteral(" 1234 5678 ");
  const SaveResult r = SAVE_EMPLOYEE(conn(), e, o, kStamp);
  ASSERT_TRUE(r.saved());
  // The outer blanks are cut off, but the one inside the number stays and is part of the code.
  EXPECT_EQ(r.code, QStringLiteral("1234 5678"));
  EXPECT_TRUE(r.created_accounts.isEmpty());
  // "1:" means casual and no salary account, in keeping with the empty list of created accounts.
  EXPECT_EQ(one(QStringLiteral("SELECT casual || ':' || COALESCE(salaryac, '') FROM employee_master")), QStringLiteral("1:"));

  EmployeeEntry twin = entry(QStringLiteral("Shyam"), QStringLiteral("Lal"));
  twin.record.adhar = QStringLiteral("1234 5678");
  // A taken identity number is reported with the name of its holder, as a typed code is; no other
  // code is tried.
  EXPECT_EQ(SAVE_EMPLOYEE(conn(), twin, o, kStamp).message,
            QStringLiteral("Employee Code 1234 5678 Already Assigned to Ramu  Lal"));
  EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM employee_master")), QStringLiteral("1"));
}

TEST_F(SavingEmployees, FirstAndLastNamesAreNeeded)
{
  // A last name of one blank counts as missing.
  EXPECT_EQ(SAVE_EMPLOYEE(conn(), entry(QStringLiteral("Anil"), QStringLiteral(" ")), adding(), kStamp).message,
            QStringLiteral("First & Last Name Cannot be blank"));
  EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM employee_master")), QStringLiteral("0"));
}

TEST_F(SavingEmployees, ANewEmployeeStartsClean)
{
  const Employee e = new_employee({12, 0.75, 3.25}, QDate(2024, 3, 15), 1, false);
  // The birth date is preset to 18 years before the given day: 15 March 2024 gives 15 March 2006.
  EXPECT_EQ(e.edob, QDate(2006, 3, 15));
  EXPECT_EQ(e.wdoff, QStringLiteral("0"));
  EXPECT_EQ(e.initial, QStringLiteral("Mr"));
  EXPECT_EQ(e.religon, QStringLiteral("BAUDH"));
  EXPECT_EQ(e.eshift, QStringLiteral("1ST"));
  // Of the three percentages passed in, pf_emplr_pcnt takes the first and esi_emplr_pcnt the
  // third.
  EXPECT_DOUBLE_EQ(e.pf_emplr_pcnt, 12);
  EXPECT_DOUBLE_EQ(e.esi_emplr_pcnt, 3.25);
  EXPECT_TRUE(e.epaymentmode.isEmpty());
  EXPECT_TRUE(e.pfceling);
}

} // namespace
