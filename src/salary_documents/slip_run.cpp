#include "salary_documents/slip_run.h"

#include "common/app_context.h"
#include "common/messages.h"
#include "common/settings_files.h"
#include "common/user_rights.h"
#include "payroll/engine_compute.h"
#include "payroll/engine_prepare.h"
#include "payroll/salary_lists.h"
#include "salary_documents/salary_paid.h"
#include "salary_documents/slip_writer.h"

#include <QSet>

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

QList<SalaryHead> heads_of(AppContext& ctx, const QDate& date, const QStringList& types, const QStringList& natures = {})
{
  return LOAD_SALARY_STRUCTURE(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER, date, types, {}, natures);
}

// One run: what it read and what it has done so far.
class Run {
public:
  Run(AppContext& ctx, const SlipRunRequest& request, SlipRunProgress& progress)
    : ctx_(ctx), request_(request), progress_(progress), date_(ctx.DTP_WRKDT),
      // From here to the end of the run the salary tables keep their layout, so the head lists
      // read below stay true.
      month_(ctx, date_, request.chosen_ecode.trimmed().toUpper())
  {
  }

  SlipRunReport go()
  {
    if (!find_run_list())
      return std::move(report_);
    report_.ran = true;
    if (!prepare() || !compute() || !print()) {
      progress_.end();
      report_.cancelled = true;
      report_.messages << QStringLiteral("The salary slip run was cancelled; no slips were printed.");
    }
    return std::move(report_);
  }

private:
  bool chosen() const { return !request_.chosen_ecode.trimmed().isEmpty(); }

  bool find_run_list()
  {
    db::Connection& conn = ctx_.CS_BRIMVALETTA;
    if (!chosen()) {
      run_list_ = slip_run_list(conn, ctx_.mCOMPANY_NUMBER, date_, request_.by_department);
      return true;
    }
    const QString code = request_.chosen_ecode.trimmed().toUpper();
    for (const SlipEmployee& e : slip_employee_list(conn, ctx_.mCOMPANY_NUMBER, date_))
      if (e.ecode.trimmed().toUpper() == code)
        run_list_ << e;
    if (run_list_.isEmpty())
      report_.messages << QStringLiteral("THIS CODE DOES NOT EXIST");
    return !run_list_.isEmpty();
  }

  // Every regular employee active in the month (or the chosen one) gets the month's row.
  bool prepare()
  {
    const QList<SalaryHead> heads =
      heads_of(ctx_, date_, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, {QStringLiteral("Loan")});
    if (month_.employees.isEmpty())
      return true;
    progress_.start(QStringLiteral("Checking Salary Data... Please Wait..."), static_cast<int>(month_.employees.size()));
    for (const Employee& e : std::as_const(month_.employees)) {
      if (progress_.cancelled())
        return false;
      const PrepareResult r = prepare_employee(ctx_, month_, e, heads);
      report_.messages << r.skipped;
      if (r.prepared) {
        prepared_.insert(e.ecode);
        ++report_.prepared;
      } else {
        report_.messages << r.problem;
      }
      progress_.step();
    }
    progress_.end();
    return true;
  }

  // Every printed employee whose month was prepared is computed; the others have been reported.
  bool compute()
  {
    month_.reload_rows();
    const HeadLists lists{heads_of(ctx_, date_, {QStringLiteral("A")}), heads_of(ctx_, date_, {QStringLiteral("B")}),
                          heads_of(ctx_, date_, {QStringLiteral("D")}), heads_of(ctx_, date_, {QStringLiteral("X")})};
    const QList<SalaryHead> fixed = fixed_heads_of(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER);
    // A salary whose payment is posted is not recalculated: the ledger says what was paid for it.
    const QSet<QString> posted = request_.recalculate
                                   ? posted_paid_employees(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, date_)
                                   : QSet<QString>();
    QHash<QString, const Employee*> by_code;
    for (const Employee& e : std::as_const(month_.employees))
      by_code.insert(normal_code(e.ecode), &e);

    if (run_list_.isEmpty())
      return true;
    progress_.start(QStringLiteral("Generating Salary Slip... Please Wait..."), 2 * static_cast<int>(run_list_.size()));
    for (const SlipEmployee& s : std::as_const(run_list_)) {
      if (progress_.cancelled())
        return false;
      progress_.step();
      const Employee* e = by_code.value(normal_code(s.ecode));
      if (!e) {
        report_.messages << QStringLiteral("No matching data found for ECODE='%1'").arg(s.ecode);
        continue;
      }
      printed_ << s;
      if (!prepared_.contains(e->ecode))
        continue;
      if (posted.contains(normal_code(e->ecode))) {
        report_.messages << QStringLiteral("The salary of %1 is paid and posted to the ledger: it was not recalculated. "
                                           "Mark it unpaid in the Salary Disbursement Sheet to recalculate it.")
                              .arg(e->ecode);
        continue;
      }
      const ComputeResult r = compute_employee(ctx_, month_, *e, lists, fixed, request_.recalculate);
      if (r.status == ComputeResult::Status::Computed)
        ++report_.computed;
      else if (r.status != ComputeResult::Status::LeftAlone)
        report_.messages << r.message;
    }
    return true;
  }

  bool print()
  {
    SlipWriter writer(ctx_, month_, request_);
    const bool done = writer.write(printed_, progress_, report_);
    if (!run_list_.isEmpty())
      progress_.end();
    if (done && request_.recalculate && !chosen()) {
      report_.journal = writer.journal().post(ctx_, date_);
      if (!report_.journal->ok)
        report_.messages << report_.journal->message;
    }
    return done;
  }

  AppContext& ctx_;
  const SlipRunRequest& request_;
  SlipRunProgress& progress_;
  QDate date_;
  MonthData month_;
  QList<SlipEmployee> run_list_;
  QList<SlipEmployee> printed_; // the run list less the employees missing from the employee list
  QSet<QString> prepared_;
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
