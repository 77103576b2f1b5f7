#include "salary_documents/slip_run.h"

#include "common/app_context.h"
#include "common/messages.h"
#include "common/settings_files.h"
#include "common/user_rights.h"
#include "employees/employee.h"
#include "payroll/month_run.h"
#include "payroll/salary_columns.h"
#include "salary_documents/payable_journal.h"
#include "salary_documents/slip_writer.h"

#include <QSet>

#include <utility>

namespace {

// The shared progress window, which has no Cancel.
class SharedProgress final : public SlipRunProgress {
public:
  explicit SharedProgress(AppContext& ctx) : ctx_(ctx) {}
  void start(const QString& caption, int maximum) override { SHOW_PROGRESS(ctx_, caption, maximum); }
  void step() override { SHOW_PROGRESS(ctx_, QString(), 0); }
  void end() override { SHOW_PROGRESS(ctx_, QStringLiteral("End"), 0); }

private:
  AppContext& ctx_;
};

// One run: what it read and what it has done so far.
class Run {
public:
  Run(AppContext& ctx, const SlipRunRequest& request, SlipRunProgress& progress)
    : ctx_(ctx),
      request_(request),
      progress_(progress),
      date_(ctx.DTP_WRKDT),
      // From here to the end of the run the salary tables keep their layout.
      layout_(ctx.CS_BRIMVALETTA)
  {
  }

  SlipRunReport go()
  {
    if (!find_run_list())
      return std::move(report_);
    report_.ran = true;
    const Month month = prepare_and_compute();
    // A month the connection's loss left unfinished is not printed: the month run said so.
    if (month == Month::Unfinished)
      return std::move(report_);
    if (month == Month::Cancelled || !print()) {
      progress_.end();
      report_.cancelled = true;
      report_.messages << QStringLiteral("The salary slip run was cancelled; no slips were printed.");
    } else if (chosen()) {
      report_.messages << QStringLiteral(
                            "This run was for %1 alone: %2 of the month's %3 employees computed, %4 printed.")
                            .arg(normal_code(request_.chosen_ecode))
                            .arg(report_.computed)
                            .arg(month_employees_)
                            .arg(report_.slips);
    }
    return std::move(report_);
  }

private:
  bool chosen() const { return !request_.chosen_ecode.trimmed().isEmpty(); }

  bool find_run_list()
  {
    db::Connection& conn = ctx_.CS_BRIMVALETTA;
    if (!chosen()) {
      run_list_ = slip_run_codes(conn, ctx_.mCOMPANY_NUMBER, date_, request_.by_department);
      return true;
    }
    const QString code = normal_code(request_.chosen_ecode);
    for (const SlipEmployee& e : slip_employee_list(conn, ctx_.mCOMPANY_NUMBER, date_))
      if (normal_code(e.ecode) == code)
        run_list_ << e.ecode;
    if (run_list_.isEmpty())
      report_.messages << QStringLiteral("THIS CODE DOES NOT EXIST");
    return !run_list_.isEmpty();
  }

  enum class Month { Done, Cancelled, Unfinished };

  // The month's run: every regular employee active in the month (or the chosen one) is prepared,
  // and those printed are computed, on the workers the workstation's setting gives. A paid salary
  // is not recalculated: it is the record of the money that went out.
  Month prepare_and_compute()
  {
    db::Connection& conn = ctx_.CS_BRIMVALETTA;
    QStringList roster = active_employee_codes(conn, ctx_.mCOMPANY_NUMBER, date_);
    month_employees_ = static_cast<int>(roster.size());
    if (chosen()) {
      const QString code = normal_code(request_.chosen_ecode);
      roster.removeIf([&code](const QString& e) { return normal_code(e) != code; });
    }
    QSet<QString> printed;
    for (const QString& code : std::as_const(run_list_))
      printed.insert(normal_code(code));

    MonthRunOptions options;
    options.employees = roster;
    options.computes = [&](const QString& ecode) { return printed.contains(normal_code(ecode)); };
    if (!roster.isEmpty())
      progress_.start(QStringLiteral("Checking Salary Data... Please Wait..."), static_cast<int>(roster.size()));
    int shown = 0;
    options.progress = [&](int done, int) {
      progress_.advance(done - std::exchange(shown, done));
      return !progress_.cancelled();
    };
    options.show_problems = false;
    const MonthRunReport month = run_salary_month(ctx_, date_, request_.recalculate, options);
    if (!roster.isEmpty())
      progress_.end();
    report_.prepared = static_cast<int>(month.prepared.size());
    report_.computed = static_cast<int>(month.computed.size());
    report_.workers = month.workers;
    report_.messages << month.problems;
    refused_ = month.refused;
    if (month.cancelled)
      return Month::Cancelled;
    if (month.stopped)
      return Month::Unfinished;
    list_printed(roster);
    if (request_.recalculate)
      for (const QString& code : month.paid)
        report_.messages << QStringLiteral("The salary of %1 is paid: it was left as it was paid, not recalculated. "
                                           "A change to it is paid through Arrear Payable.")
                              .arg(normal_code(code));
    return Month::Done;
  }

  // The run list less the employees missing from the month's employee list, which are said.
  void list_printed(const QStringList& roster)
  {
    QSet<QString> employees;
    for (const QString& e : roster)
      employees.insert(normal_code(e));
    for (const QString& listed : std::as_const(run_list_)) {
      const QString code = normal_code(listed);
      if (!employees.contains(code)) {
        report_.messages << QStringLiteral("No matching data found for ECODE='%1'").arg(code);
        continue;
      }
      printed_ << listed;
    }
    run_list_.clear();
  }

  bool print()
  {
    SlipWriter writer(ctx_, date_, request_);
    if (!printed_.isEmpty())
      progress_.start(QStringLiteral("Generating Salary Slip... Please Wait..."), static_cast<int>(printed_.size()));
    const bool done = printed_.isEmpty() ? nothing_to_print() : writer.write(printed_, progress_, report_, refused_);
    // An employee left out is said once, in the line that says why.
    for (const QString& code : std::as_const(report_.left_out))
      if (refused_.contains(code))
        report_.messages.removeOne(refused_.value(code));
    if (!printed_.isEmpty())
      progress_.end();
    if (done)
      post_journal(writer);
    return done;
  }

  // The month's salary-payable journal is posted by a full run with recalculation, and by a full
  // run that computed salaries of a month whose journal is posted already: the journal then agrees
  // with the month's salaries again. A run of one employee posts none: where it computed a salary
  // of a month whose journal is posted, it says that the journal no longer agrees, and how to post
  // it again.
  void post_journal(const SlipWriter& writer)
  {
    const auto posted = [this] { return payable_journal_posted(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, date_); };
    if (chosen()) {
      if (report_.computed > 0 && posted())
        report_.messages << journal_disagrees_message(date_, normal_code(request_.chosen_ecode));
      return;
    }
    if (!request_.recalculate && (report_.computed == 0 || !posted()))
      return;
    report_.journal = writer.journal().post(ctx_, date_);
    if (!report_.journal->ok)
      report_.messages << report_.journal->message;
  }

  // An empty document would look like a run that printed: the user is told instead, and no file
  // is written.
  bool nothing_to_print()
  {
    report_.messages << QStringLiteral("No Employees to Print");
    return true;
  }

  AppContext& ctx_;
  const SlipRunRequest& request_;
  SlipRunProgress& progress_;
  QDate date_;
  SalaryLayoutLock layout_;
  QStringList run_list_; // the codes of the employees the run prints, as the employee list holds them
  QStringList printed_;  // the run list less the employees missing from the month's employee list
  int month_employees_ = 0;
  QHash<QString, QString> refused_; // why the month run did not prepare or compute an employee's month
  SlipRunReport report_;
};

} // namespace

bool may_run_slips(AppContext& ctx)
{
  const QString rights = is_supervisor(ctx.DCMB_USERNAME) ? QStringLiteral("111") : GET_USER_RIGHTS(ctx, kSalarySlipMenu);
  return rights.size() >= 2 && rights[0] == u'1' && rights[1] == u'1';
}

SlipRunReport PRINT_SALARY_SLIPS(AppContext& ctx, const SlipRunRequest& request, SlipRunProgress* progress)
{
  SlipRunReport report;
  if (!may_run_slips(ctx)) {
    report.messages << QStringLiteral("You have no rights to run the Salary Slip: it prepares and computes the "
                                      "month's salaries.");
  } else {
    SharedProgress shared(ctx);
    report = Run(ctx, request, progress ? *progress : shared).go();
  }
  if (!report.messages.isEmpty())
    SHOW_MESSAGE(ctx, 1, report.messages.join(u'\n'), QStringLiteral("48"));
  return report;
}

QString slip_pdf_path(int company)
{
  return install_path(QStringLiteral("REPORTS/%1SALARY_SLIP.PDF").arg(company));
}

QString slip_text_path(int company)
{
  return install_path(QStringLiteral("REPORTS/SALARY_SLIP%1.TXT").arg(company));
}

QString slip_letterhead_path(int company)
{
  return install_path(QStringLiteral("PICTURES/LetterHead%1.JPG").arg(company));
}
