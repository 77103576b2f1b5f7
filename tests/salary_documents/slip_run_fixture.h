#pragma once

// The salary slip run without windows, on a small company's April 2024: the company, a record of
// what the run said, and the run as the window asks for it.
#include "salary_documents/slip_run.h"

#include "common/settings_files.h"
#include "employees/employee_save.h"
#include "install_folder.h"
#include "payroll/engine_fixture.h"
#include "support/ledger_checks.h"

#include <QFile>
#include <QRegularExpression>

namespace slip_run_fixture {

// What a document shows of one employee: from the employee's code to the next employee's (to the
// end without one); empty when the code is not there.
inline QString part(const QString& document, const QString& ecode, const QString& next = {})
{
  const qsizetype from = document.indexOf(ecode);
  if (from < 0)
    return {};
  return document.mid(from, next.isEmpty() ? -1 : document.indexOf(next, from) - from);
}

// The texts an employee's part of a document shows, the next employee's code ending it.
struct EmployeeShows {
  const char* ecode;
  const char* next; // none: the last employee
  QStringList shown;
};

inline void expect_shown(const QString& document, const QList<EmployeeShows>& employees)
{
  for (const EmployeeShows& k : employees) {
    const QString of = part(document, QString::fromLatin1(k.ecode), QString::fromLatin1(k.next));
    for (const QString& shown : k.shown)
      EXPECT_TRUE(of.contains(shown)) << k.ecode << ": " << shown.toStdString() << "\nin:\n" << of.toStdString();
  }
}

// When the tests' clerk saves an entry.
inline const AuditStamp kClerkStamp{QDateTime(QDate(2024, 5, 2), QTime(10, 0)), QStringLiteral("SUPERVISOR"),
                                    QStringLiteral("TESTPC"), QStringLiteral("1")};

// The employee's leaving date saved as the employee master saves it.
inline void save_leaving_date(db::Connection& conn, const QString& code, const QDate& day)
{
  std::optional<Employee> e = load_employee(conn, 1, code);
  ASSERT_TRUE(e);
  e->edol = day;
  SaveOptions editing;
  editing.company_currency = QStringLiteral("INR");
  const SaveResult r = SAVE_EMPLOYEE(conn, EmployeeEntry{*e, {e->salaryac, {}, {}}, {}}, editing, kClerkStamp);
  ASSERT_TRUE(r.saved()) << r.message.toStdString();
}

// Every message box and progress call in the order they came.
class EventLog final : public UserInterface {
public:
  int message_box(const QString& prompt, int, const QString&) override
  {
    events << QStringLiteral("box: ") + prompt;
    // A server that cannot be reached again is given up at the first question.
    return prompt.startsWith(QLatin1String("Multiple Connection Retry Failed")) ? msgbox::Cancel : msgbox::Ok;
  }
  std::optional<QString> ask_input(const QString&, const QString&, const QString& text) override { return text; }
  void timed_notice(const QString&, int, const QString&) override {}
  int choose(const QStringList&, const QString&) override { return 0; }
  void show_progress(const QString& caption, int) override
  {
    if (!caption.isEmpty())
      events << QStringLiteral("progress: ") + caption;
  }
  QStringList events;
  QStringList boxes() const { return events.filter(QRegularExpression(QStringLiteral("^box: "))); }
};

// Three regular employees with revisions, a casual worker with one, an employee without any and one
// who left before April. PF is 12 % of the basic; the employer's PF 13 %.
class SlipRunFixture : public EngineFixture {
protected:
  SlipRunFixture()
  {
    auto log = std::make_unique<EventLog>();
    events = log.get();
    c.ctx.ui = std::move(log);
    company(QStringLiteral("company_name = 'Test Company', epf_no = 'KR/KCH/', currency = 'INR', "
                           "salary_slip_type = 'Horizontal x 3'"));
    conn().exec(QStringLiteral("INSERT INTO bottle_control (company, journal_book_ac) VALUES (1, 'JOURNAL')"));
    conn().exec(QStringLiteral("UPDATE pay_leave_master SET description = 'PRESENT' WHERE lcode = 'WRK'"));
    fixed(QStringLiteral("BASIC"), QStringLiteral("A"));
    fixed(QStringLiteral("HRA"), QStringLiteral("B"), false);
    formula(QStringLiteral("PF"), QStringLiteral("D"), QStringLiteral("BASIC * 0.12"));
    formula(QStringLiteral("EPF"), QStringLiteral("X"), QStringLiteral("BASIC * 0.13"));
    for (const char* code : {"E001", "E002", "E003"}) {
      employee(QString::fromLatin1(code), QDate(2020, 1, 1));
      revision(QString::fromLatin1(code), QDate(2020, 1, 1), {{"BASIC", 30000}, {"HRA", 5000}});
    }
    conn().exec(QStringLiteral("UPDATE employee_master SET pfno = '0417', salaryac = 'L0401' || ecode"));
    add_accounts(conn(), {"JOURNAL", "BANK01", "L0401E001", "L0401E002", "L0401E003"});
    employee(QStringLiteral("C001"), QDate(2020, 1, 1));
    revision(QStringLiteral("C001"), QDate(2020, 1, 1), {{"BASIC", 9000}});
    conn().exec(QStringLiteral("UPDATE employee_master SET casual = 1 WHERE ecode = 'C001'"));
    employee(QStringLiteral("N001"), QDate(2020, 1, 1));
    employee(QStringLiteral("L001"), QDate(2020, 1, 1), QDate(2024, 3, 31));
    revision(QStringLiteral("L001"), QDate(2020, 1, 1), {{"BASIC", 1000}});
  }

  SlipRunReport run(SlipRunRequest request = {}, SlipRunProgress* progress = nullptr)
  {
    request.view = true;
    return PRINT_SALARY_SLIPS(c.ctx, request, progress);
  }

  SlipRunRequest text(bool recalculate = false, const QString& chosen = {})
  {
    SlipRunRequest r;
    r.output = SlipRunRequest::Output::PrinterText;
    r.recalculate = recalculate;
    r.chosen_ecode = chosen;
    return r;
  }

  QString text_file() const
  {
    QFile f(slip_text_path(1));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
  }

  int count(const QString& sql) { return static_cast<int>(conn().exec(sql).value(0, 0).toInt()); }

  InstallFolder home;
  EventLog* events = nullptr;
};

} // namespace slip_run_fixture
