// The salary slip run without windows, on a small company's April 2024.
#include "slip_run_fixture.h"

#include "salary_documents/payment_register.h"
#include "salary_documents/salary_paid.h"

#include "common/settings_files.h"
#include "install_folder.h"
#include "payroll/engine_fixture.h"
#include "pdf/pdf_fixture.h"
#include "support/file_checks.h"
#include "support/ledger_checks.h"
#include "support/result_rows.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QTemporaryDir>

namespace {

using slip_run_fixture::EmployeeShows;
using slip_run_fixture::EventLog;
using slip_run_fixture::expect_shown;
using slip_run_fixture::SlipRunFixture;

// A progress that the user cancels at the given step of the given phase.
class CancellingProgress final : public SlipRunProgress {
public:
  // phase is compared with the beginning of the caption, and at is the number of steps that must
  // have been counted in that phase before the run is told to stop.
  CancellingProgress(QString phase, int at) : phase_(std::move(phase)), at_(at) {}
  void start(const QString& caption, int) override
  {
    // Each phase starts counting from zero, so steps of earlier phases do not bring the
    // cancellation nearer.
    caption_ = caption;
    steps_ = 0;
  }
  void step() override { ++steps_; }
  // The caption and the count outlast the end of a phase: once cancelled, the answer stays yes
  // until another phase starts.
  void end() override {}
  // With "Generating" and 2 this is false after the first step of that phase and true from the
  // second on. A caption that begins otherwise never cancels.
  bool cancelled() const override { return caption_.startsWith(phase_) && steps_ >= at_; }

private:
  QString phase_;
  int at_;
  QString caption_;
  int steps_ = 0;
};

TEST_F(SlipRunFixture, UserWithoutTheRightsCannotRunAndNothingIsWritten)
{
  // The clerk may use and add but not modify or delete. That is not enough for the run, which also
  // changes salary rows.
  c.ctx.DCMB_USERNAME = QStringLiteral("CLERK");
  conn().exec(QStringLiteral("INSERT INTO security (company, username, menuoption, ouse, oadd, omodify, odelete) "
                             "VALUES (1, 'CLERK', 'Salary Slip', 1, 1, 0, 0)"));
  const SlipRunReport r = run();
  EXPECT_FALSE(r.ran);
  // The refusal comes before the preparation, so not even empty salary rows are left behind.
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM employee_salary")), 0);
  EXPECT_FALSE(QFile::exists(slip_pdf_path(1)));
  ASSERT_EQ(events->boxes().size(), 1);
  EXPECT_TRUE(events->boxes()[0].contains(QStringLiteral("no rights")));

  // The modify right alone makes the difference; delete is still 0 in the second run.
  conn().exec(QStringLiteral("UPDATE security SET omodify = 1"));
  EXPECT_TRUE(run().ran);
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM employee_salary")), 3);
}

TEST_F(SlipRunFixture, FullRunPreparesComputesPrintsAndPostsTheJournal)
{
  SlipRunRequest request;
  // The recalculation is also what makes a full run post the salary journal; without it no journal
  // is attempted.
  request.recalculate = true;
  const SlipRunReport r = run(request);
  ASSERT_TRUE(r.ran);
  // E001, E002 and E003. The casual worker, the employee without a revision and the one who left
  // in March get no row.
  EXPECT_EQ(r.prepared, 3);
  EXPECT_EQ(r.computed, 3);
  EXPECT_EQ(r.slips, 3);
  // PF is 12 % of the basic: 30000 * 0.12 = 3600.
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM employee_salary WHERE calculated = 1 AND pf = 3600")), 3);
  EXPECT_EQ(r.output, slip_pdf_path(1));
  // The finished file is handed to the desktop once, to be shown.
  ASSERT_EQ(c.desktop->calls.size(), 1);
  EXPECT_EQ(c.desktop->calls[0].target, slip_pdf_path(1));
  EXPECT_TRUE(external_check_errors(r.output).isEmpty());
  const QString pdf_text = extracted_text(r.output);
  // 30000 + 5000 - 3600 = 31400 net; the employer's PF is not taken from the employee.
  for (const char* expected : {"E001", "E002", "E003", "30000.00", "3600.00", "Net Payable : 31400.00",
                               "Thirty One Thousand Four Hundred"})
    EXPECT_TRUE(pdf_text.contains(QString::fromLatin1(expected))) << expected;
  // The casual worker has a revision but is not an employee of the slip list.
  EXPECT_EQ(events->boxes(), QStringList{QStringLiteral("box: ") + QStringLiteral(
                                           "Salary not defined for Employee N001\n"
                                           "No matching data found for ECODE='C001'")})
    << events->events.join(u'\n').toStdString();
  ASSERT_TRUE(r.journal && r.journal->ok);
  // One line for each of the three salary accounts, one for each of the four heads and one for the
  // contra account of the employer's PF.
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ledger WHERE vctp = 'JVSAL' AND vcdt = '20240430'")), 3 + 4 + 1);
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT sum(debit) - sum(credit) FROM ledger")).text(0, 0), QStringLiteral("0.00"));
  // The sum over the whole ledger would also be zero if two vouchers were off by opposite amounts,
  // so each voucher is looked at as well.
  EXPECT_EQ(unbalanced_vouchers(conn()), QStringList());
}

TEST_F(SlipRunFixture, MessagesAreShownOnceAfterTheRun)
{
  // Both rows are prepared ahead so that their days can be changed; the run then has to print them
  // with the changed days.
  ASSERT_TRUE(prepare(QStringLiteral("E002")));
  ASSERT_TRUE(prepare(QStringLiteral("E003")));
  // April has 30 days, so 25 and 20 worked days with nothing else booked each give a mismatch.
  set_row(QStringLiteral("E002"), QStringLiteral("wrk = 25"));
  set_row(QStringLiteral("E003"), QStringLiteral("wrk = 20"));
  run(text());
  const QStringList boxes = events->boxes();
  ASSERT_EQ(boxes.size(), 1) << events->events.join(u'\n').toStdString();
  // The box is the last event of all, after every progress caption, and gathers the messages of
  // preparation and printing.
  EXPECT_EQ(events->events.last(), boxes[0]);
  EXPECT_TRUE(boxes[0].contains(QStringLiteral("Work Days Mismatch. Please Verify Leaves for Employee ==>> (E002) E002  Test")));
  EXPECT_TRUE(boxes[0].contains(QStringLiteral("Work Days Mismatch. Please Verify Leaves for Employee ==>> (E003) E003  Test")));
  // The employee without a revision is reported once, by the preparation.
  EXPECT_EQ(boxes[0].count(QStringLiteral("N001")), 1);
  // The text file is shown before the messages.
  ASSERT_EQ(c.desktop->calls.size(), 1);
  EXPECT_EQ(c.desktop->calls[0].target, slip_text_path(1));
}

TEST_F(SlipRunFixture, WithoutRecalculationComputedRowsPrintAsTheyAreAndNoJournalIsPosted)
{
  // The first run computes the rows and posts a journal, so that the second finds a month already
  // computed.
  run(text(true));
  // A basic that the computation would not give: if the second run computed the row again, 30000
  // would come back.
  set_row(QStringLiteral("E001"), QStringLiteral("basic = 12345"));
  // The ledger is emptied so that a line found later can only come from the second run.
  conn().exec(QStringLiteral("DELETE FROM ledger"));
  const SlipRunReport r = run(text(false));
  EXPECT_FALSE(r.journal.has_value());
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ledger")), 0);
  EXPECT_TRUE(text_file().contains(QStringLiteral("12345.00")));
  // The stored row is checked as well as the printed one.
  EXPECT_EQ(amount(QStringLiteral("E001"), QStringLiteral("basic")), 12345);
}

TEST_F(SlipRunFixture, ChosenEmployeeGetsOneSlipAndNoJournal)
{
  // The code is given in small letters with a trailing blank and must still find E002.
  const SlipRunReport r = run(text(true, QStringLiteral("e002 ")));
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(r.slips, 1);
  EXPECT_EQ(r.prepared, 1);
  // The run was asked to recalculate, yet a slip for one chosen employee posts no journal for the
  // month.
  EXPECT_FALSE(r.journal.has_value());
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ledger")), 0);
  // Preparation is limited to the chosen employee too: the other two get no salary row.
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM employee_salary")), 1);
  EXPECT_TRUE(text_file().contains(QStringLiteral("E002")));
  EXPECT_FALSE(text_file().contains(QStringLiteral("E001")));

  // C001 is in the employee master and has a revision, but as a casual worker is refused like an
  // unknown code.
  const SlipRunReport unknown = run(text(true, QStringLiteral("C001")));
  EXPECT_FALSE(unknown.ran);
  EXPECT_TRUE(events->boxes().last().contains(QStringLiteral("THIS CODE DOES NOT EXIST")));
}

TEST_F(SlipRunFixture, MissingPfNumberPrintsTheSameInAFullAndAChosenRun)
{
  conn().exec(QStringLiteral("UPDATE employee_master SET pfno = NULL WHERE ecode = 'E002'"));
  // Without a number of the employee's own, the company's prefix stands alone, padded to the width
  // of the column.
  const QString expected = QStringLiteral("P.F. Number:KR/KCH/          |");
  run(text());
  // Both runs write the same text file, so the full run's text is read before the chosen run
  // replaces it.
  const QString full = text_file();
  run(text(false, QStringLiteral("E002")));
  const QString chosen = text_file();
  // Finds the line with E002 in the code column, or gives an empty string when there is none.
  const auto line_of = [](const QString& file) {
    for (const QString& l : file.split(QStringLiteral("\r\n")))
      if (l.contains(QStringLiteral("|            E002")))
        return l;
    return QString();
  };
  // This check also makes sure the line was found; otherwise the comparison below could pass on
  // two empty strings.
  EXPECT_TRUE(line_of(full).contains(expected)) << line_of(full).toStdString();
  EXPECT_EQ(line_of(full), line_of(chosen));
}

TEST_F(SlipRunFixture, CancelledRunReplacesNoOutputAndPostsNothing)
{
  // No run has made the reports folder yet, and the earlier file needs it.
  QDir().mkpath(install_path(QStringLiteral("REPORTS")));
  QFile earlier(slip_pdf_path(1));
  ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
  earlier.write("earlier slips");
  earlier.close();
  SlipRunRequest request;
  // Recalculation is on, so a journal would follow if the run were not cancelled; its absence
  // below means something.
  request.recalculate = true;
  CancellingProgress progress(QStringLiteral("Generating"), 2); // at the last of the three slips
  const SlipRunReport r = run(request, &progress);
  EXPECT_TRUE(r.cancelled);
  EXPECT_FALSE(r.journal.has_value());
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ledger")), 0);
  // A partly made PDF must not reach the final path: the earlier slips are still there byte for
  // byte.
  ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
  EXPECT_EQ(earlier.readAll(), QByteArray("earlier slips"));
  EXPECT_TRUE(c.desktop->calls.isEmpty());
  EXPECT_TRUE(events->boxes().last().contains(QStringLiteral("cancelled")));
}

// The slips carry bank account numbers.
TEST_F(SlipRunFixture, SlipFilesAreTheirOwnersAlone)
{
  for (const SlipRunRequest::Output output : {SlipRunRequest::Output::Pdf, SlipRunRequest::Output::PrinterText}) {
    const QString path = output == SlipRunRequest::Output::Pdf ? slip_pdf_path(1) : slip_text_path(1);
    // A file already stands at the path, so the check covers replacing one and not merely creating
    // it.
    ASSERT_TRUE(write_open_file(path, "earlier slips"));
    SlipRunRequest request;
    request.output = output;
    const SlipRunReport r = run(request);
    EXPECT_EQ(r.slips, 3);
    // The new file is readable and writable by its owner alone, whatever the permissions of the
    // one it replaced.
    EXPECT_EQ(file_permissions(path), kOwnerOnly) << path.toStdString();
  }
}

TEST_F(SlipRunFixture, SlipsOnAFullDiskKeepTheEarlierFileAndAreSaid)
{
  for (const SlipRunRequest::Output output : {SlipRunRequest::Output::Pdf, SlipRunRequest::Output::PrinterText}) {
    const QString path = output == SlipRunRequest::Output::Pdf ? slip_pdf_path(1) : slip_text_path(1);
    ASSERT_TRUE(write_open_file(path, "earlier slips"));
    // The event log is shared by both passes, so it is emptied for each output's own messages.
    events->events.clear();
    SlipRunRequest request;
    request.output = output;
    SlipRunReport r;
    {
      // The full disk lasts for this inner block, so the checks and the next pass work on a normal
      // one.
      FullDisk full;
      r = run(request);
    }
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("earlier slips"));
    // No half-written file is left beside the earlier one: a single name in the folder contains
    // the slip file's name.
    EXPECT_EQ(folder_entries(QFileInfo(path).absolutePath()).filter(QFileInfo(path).fileName()),
              QStringList{QFileInfo(path).fileName()});
    // Nothing is opened, since the user would otherwise see the earlier slips and take them for
    // this run's.
    EXPECT_TRUE(c.desktop->calls.isEmpty());
    EXPECT_TRUE(events->boxes().join(u'\n').contains(QStringLiteral("The salary slips could not be written to %1").arg(path)))
      << events->events.join(u'\n').toStdString();
  }
}

TEST_F(SlipRunFixture, JournalRefusedForAnEmployerHeadWithoutContraIsSaid)
{
  // EPF is the employer's head of the fixture, and the run has to post it against a contra
  // account.
  conn().exec(QStringLiteral("UPDATE pay_salary_structure SET contra_ac = NULL WHERE description = 'EPF'"));
  SlipRunRequest request;
  request.recalculate = true;
  const SlipRunReport r = run(request);
  // A journal that was tried and refused has a value with ok false; one that was not attempted has
  // no value.
  ASSERT_TRUE(r.journal.has_value());
  EXPECT_FALSE(r.journal->ok);
  // The whole journal is refused, not just the lines of the head at fault.
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ledger")), 0);
  EXPECT_TRUE(events->boxes().last().contains(QStringLiteral("EPF has no contra account")));
}

TEST_F(SlipRunFixture, MonthWithoutEmployeesIsSaidAndWritesNoFileAndNoVoucher)
{
  for (const SlipRunRequest::Output output : {SlipRunRequest::Output::Pdf, SlipRunRequest::Output::PrinterText}) {
    // A voucher of 30 April 2019 stands for an earlier run's journal of the month printed below.
    // It is put in again on each pass, because the run removes it.
    conn().exec(QStringLiteral("INSERT INTO ledger (company, vcdt, vctp, vcno, mcode, debit, credit) VALUES "
                               "(1, '20190430', 'JVSAL', 20190430, 'OLD', 1, 0)"));
    c.ctx.DTP_WRKDT = QDate(2019, 4, 1); // before anybody joined
    events->events.clear();
    SlipRunRequest request;
    request.output = output;
    // The journal is replaced in a run with recalculation, which the ledger check at the end
    // depends on.
    request.recalculate = true;
    const SlipRunReport r = run(request);
    EXPECT_EQ(r.slips, 0);
    EXPECT_TRUE(r.output.isEmpty());
    // Both files are checked on each pass, so neither kind of output may be written by way of the
    // other.
    EXPECT_FALSE(QFile::exists(slip_pdf_path(1)));
    EXPECT_FALSE(QFile::exists(slip_text_path(1)));
    EXPECT_TRUE(c.desktop->calls.isEmpty());
    EXPECT_EQ(events->boxes(), QStringList{QStringLiteral("box: No Employees to Print")});
    // The month's journal is replaced by the empty one, as after any full run with recalculation.
    ASSERT_TRUE(r.journal && r.journal->ok);
    // The seeded line is gone and nothing has taken its place.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ledger")), 0);
  }
}

TEST_F(SlipRunFixture, SlipsTheDesktopCannotShowAreNamedToTheUser)
{
  // From here on the desktop reports that it could not open a file.
  c.desktop->opens_files = false;
  for (const SlipRunRequest::Output output : {SlipRunRequest::Output::Pdf, SlipRunRequest::Output::PrinterText}) {
    events->events.clear();
    SlipRunRequest request;
    request.output = output;
    const SlipRunReport r = run(request);
    EXPECT_EQ(r.slips, 3);
    // The slips themselves are complete: failing to show the file does not undo it or the count of
    // slips.
    EXPECT_TRUE(QFile::exists(r.output));
    // The list is searched for this exact message, as other boxes, such as the one about N001, may
    // come as well.
    EXPECT_TRUE(events->boxes().contains(
      QStringLiteral("box: The file was saved as %1 but could not be opened.").arg(r.output)))
      << events->events.join(u'\n').toStdString();
  }
}

TEST_F(SlipRunFixture, RecalculationLeavesASalaryWhosePaymentIsPostedAsItIs)
{
  // Computes all three salaries, which the payment and the changes below then start from.
  run(text(true));
  // E001's April salary is paid and posted; then its row is changed behind the run's back.
  conn().exec(QStringLiteral("UPDATE employee_salary SET spaid = '20240505', spaidac = 'BANK01' WHERE ecode = 'E001'"));
  // Posting puts the payment in the ledger; E002 is not marked paid and so remains open to
  // recalculation.
  ASSERT_TRUE(POST_PAID_SALARY(c.ctx, kApril).ok);
  set_row(QStringLiteral("E001"), QStringLiteral("basic = 12345"));
  // E002 gets the same wrong basic as a control: it must go back to 30000, which shows that the
  // second run did recalculate.
  set_row(QStringLiteral("E002"), QStringLiteral("basic = 12345"));
  events->events.clear();
  run(text(true));
  // The changed figure stays, as the run does not touch a row whose payment is posted.
  EXPECT_EQ(amount(QStringLiteral("E001"), QStringLiteral("basic")), 12345);
  EXPECT_EQ(amount(QStringLiteral("E002"), QStringLiteral("basic")), 30000);
  ASSERT_EQ(events->boxes().size(), 1);
  EXPECT_TRUE(events->boxes()[0].contains(QStringLiteral("The salary of E001 is paid: it was left as it was paid")));

  // Marked unpaid, it is recalculated again.
  conn().exec(QStringLiteral("UPDATE employee_salary SET spaid = NULL, spaidac = NULL WHERE ecode = 'E001'"));
  // Clearing the pay date and the account on the row is enough for it to be computed again;
  // nothing is posted in between.
  run(text(true));
  EXPECT_EQ(amount(QStringLiteral("E001"), QStringLiteral("basic")), 30000);
}

// As the README's first month leads a new user: April is computed, and then loans of 12000 in 10
// instalments are approved on 16 April, to be recovered from April's salary. The run with
// "Recalculate Paid Salary" deducts April's instalment, from the salary and in the journal, as it
// would had the loan been approved first; a salary whose payment is posted keeps what was paid, and
// the run says so.
TEST_F(SlipRunFixture, AMonthComputedAgainTakesTheInstalmentOfALoanApprovedSinceUnlessItsPayIsPosted)
{
  // A deduction head of nature Loan, whose column on the salary row takes the instalment.
  head(QStringLiteral("LOAN"), QStringLiteral("D"), [](SalaryHead& h) { h.nature = QStringLiteral("Loan"); });
  run(text(true));
  // The month is computed once before any loan exists, so the later 1200 can only come from
  // computing it again.
  EXPECT_EQ(cell(QStringLiteral("E001"), QStringLiteral("loan")), QStringLiteral("0"));
  // E002's April salary is paid and posted before the approval.
  conn().exec(QStringLiteral("UPDATE employee_salary SET spaid = '20240430', spaidac = 'BANK01' WHERE ecode = 'E002'"));
  // E002 is paid and posted before the loans are entered, which is what sets it apart from E001
  // below.
  ASSERT_TRUE(POST_PAID_SALARY(c.ctx, kApril).ok);
  conn().exec(QStringLiteral(
    "INSERT INTO employee_loan (company, ecode, loan_number, loan_field, loan_type, status, approval_date, start_date, "
    "total_loan_amount, loan_sanctioned, interest_pcnt, recovery_months) VALUES "
    "(1, 'E001', 1, 'LOAN', 'HL', 'Approved', '20240416', '20240401', 12000, 12000, 0, 10), "
    "(1, 'E002', 2, 'LOAN', 'HL', 'Approved', '20240416', '20240401', 12000, 12000, 0, 10)"));
  events->events.clear();
  // The instalment is 12000 / 10 = 1200, without interest. Both loans are alike, so the posted
  // payment alone explains why the two employees come out differently.
  const SlipRunReport r = run(text(true));
  ASSERT_TRUE(r.journal && r.journal->ok);
  // The join shows both sides of a recovery: E001's row deducts 1200 and the loan records 1200 as
  // recovered. E002's row stays at 0 and nothing is recorded on its loan.
  EXPECT_EQ(rows_of(conn(),
                    QStringLiteral("SELECT s.ecode, s.loan, s.calculated, l.recovered_amount FROM employee_salary s "
                                   "JOIN employee_loan l ON l.ecode = s.ecode WHERE s.ecode IN ('E001', 'E002') "
                                   "ORDER BY s.ecode")),
            (Rows{{"E001", "1200", "1", "1200"}, {"E002", "0", "1", "<null>"}}));
  // 30000 + 5000 - 3600 - 1200 credited to E001; the instalment to the loan head's account.
  EXPECT_EQ(rows_of(conn(),
                    QStringLiteral("SELECT mcode, credit FROM ledger WHERE vctp = 'JVSAL' AND (mcode = 'L0401E001' "
                                   "OR nart LIKE 'LOAN %') ORDER BY mcode")),
            (Rows{{"A030801", "1200.00"}, {"L0401E001", "30200.00"}}));
  EXPECT_EQ(unbalanced_vouchers(conn()), QStringList());
  ASSERT_EQ(events->boxes().size(), 1);
  EXPECT_TRUE(events->boxes()[0].contains(QStringLiteral("The salary of E002 is paid: it was left as it was paid")));
}

// The server goes for good while the month's first batch is being prepared: the month run stops
// and says how far it got, and nothing is printed or posted from a month left unfinished.
TEST_F(SlipRunFixture, AMonthTheServersLossLeftUnfinishedIsNotPrinted)
{
  // Set at the first match, so the connection is cut once and later statements pass through the
  // hook untouched.
  bool gone = false;
  conn().set_fault_hook([&](const QString& sql) {
    // The run's statements pass through this hook. The advisory lock belongs to the preparation,
    // so the loss falls inside the month's first batch.
    if (gone || !sql.contains(QLatin1String("pg_advisory_xact_lock")))
      return;
    gone = true;
    db::DataSource nowhere = c.source_without_login();
    // The data source is pointed at a database that does not exist, so attempts to connect again
    // fail for the rest of the run.
    nowhere.insert(QStringLiteral("dbname"), QStringLiteral("no_such_database"));
    c.ctx.data_sources.add(QStringLiteral("PAY-L"), nowhere);
    // A connection of its own ends the others and spares itself. The second argument makes the
    // server wait up to ten seconds for each to be gone, so the run's next statement does meet a
    // dead connection.
    db::Connection server = c.database.connect();
    server.exec(QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity "
                               "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
  });
  // The fixture's event log answers Cancel to the question about failed retries, which lets the
  // run come to an end.
  const SlipRunReport r = run(text(true));
  // The hook refers to local variables of this test and must not outlive them.
  conn().set_fault_hook({});
  // Without this the checks below could be met by a run that never lost its server.
  ASSERT_TRUE(gone);
  // The run did begin, and it was not the user who stopped it; the report keeps these apart from
  // the missing slips and journal.
  EXPECT_TRUE(r.ran);
  EXPECT_FALSE(r.cancelled);
  EXPECT_EQ(r.slips, 0);
  EXPECT_FALSE(r.journal.has_value());
  EXPECT_FALSE(QFile::exists(slip_text_path(1)));
  EXPECT_TRUE(c.desktop->calls.isEmpty());
  // last() may not be called on an empty list, so the test ends here if nothing was said.
  ASSERT_FALSE(events->boxes().isEmpty());
  EXPECT_TRUE(events->boxes().last().contains(QStringLiteral(
    "could not be restored. Prepared 0 and computed 0 of 4 employees. Run the month again when the server is back.")))
    << events->events.join(u'\n').toStdString();
  EXPECT_FALSE(events->boxes().last().contains(QStringLiteral("cancelled")));
  // The run's own connection is dead, so a new one looks. The unfinished batch was rolled back and
  // left no rows.
  EXPECT_EQ(c.database.connect().exec(QStringLiteral("SELECT count(*) FROM employee_salary")).value(0, 0).toInt(), 0);
}

// A company without day detail, at 3000 a month: a joiner on the 10th, a leaver on the 20th, an
// employee of years whose only revision starts on the 16th and one whose only revision ends on the
// 20th with no leaving date. The month pays 2100, 2000, 1500 and 2000 on the computed rows, on both
// forms of the slip, in the register and in the salary-payable journal, and each of them names the
// days it does not pay: outside the service, or without a revision.
TEST_F(SlipRunFixture, DaysOutsideTheServiceOrWithoutARevisionAreNotPaidAnywhere)
{
  // Joining on the 10th leaves 21 days of April in service and 9 before it.
  employee(QStringLiteral("J001"), QDate(2024, 4, 10));
  revision(QStringLiteral("J001"), QDate(2024, 4, 10), {{"BASIC", 3000}});
  employee(QStringLiteral("L002"), QDate(2020, 1, 1), QDate(2024, 4, 20));
  revision(QStringLiteral("L002"), QDate(2020, 1, 1), {{"BASIC", 3000}});
  // R003 is in service all month, but the revision covers 16 to 30 April, which is 15 days.
  employee(QStringLiteral("R003"), QDate(2020, 1, 1));
  revision(QStringLiteral("R003"), QDate(2024, 4, 16), {{"BASIC", 3000}});
  employee(QStringLiteral("W004"), QDate(2020, 1, 1));
  revision(QStringLiteral("W004"), QDate(2020, 1, 1), {{"BASIC", 3000}});
  // The revision now ends on 20 April, so the last 10 days have no salary defined although W004
  // has not left.
  conn().exec(QStringLiteral("UPDATE employee_change SET wet = '20240420' WHERE ecode = 'W004'"));
  conn().exec(QStringLiteral("UPDATE employee_master SET pfno = '0417', salaryac = 'L0401' || ecode "
                             "WHERE ecode IN ('J001', 'L002', 'R003', 'W004')"));
  // The journal credits these accounts with the net pay, so they have to exist.
  add_accounts(conn(), {"L0401J001", "L0401L002", "L0401R003", "L0401W004"});

  SlipRunRequest request;
  request.recalculate = true;
  const SlipRunReport r = run(request);
  ASSERT_TRUE(r.ran);
  ASSERT_TRUE(r.journal && r.journal->ok);
  // 21, 20, 15 and 20 days of 30 at 3000; PF 12 % and the employer's 13 % of the basic paid.
  EXPECT_EQ(rows_of(conn(),
                    QStringLiteral("SELECT ecode, wrk, lop, obasic, basic, pf, epf, calculated FROM employee_salary "
                                   "WHERE ecode IN ('J001', 'L002', 'R003', 'W004') ORDER BY ecode")),
            (Rows{{"J001", "21", "9", "3000", "2100", "252", "273", "1"},
                  {"L002", "20", "10", "3000", "2000", "240", "260", "1"},
                  {"R003", "15", "15", "3000", "1500", "180", "195", "1"},
                  {"W004", "20", "10", "3000", "2000", "240", "260", "1"}}));
  // Their days fill the month: no mismatch is noted for any.
  for (const char* code : {"(J001)", "(L002)", "(R003)", "(W004)"})
    EXPECT_FALSE(events->events.join(u'\n').contains(QString::fromLatin1(code)))
      << events->events.join(u'\n').toStdString();
  // The journal credits each employee's salary account with the net pay.
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT mcode, debit, credit FROM ledger WHERE vctp = 'JVSAL' AND mcode IN "
                                           "('L0401J001', 'L0401L002', 'L0401R003', 'L0401W004') ORDER BY mcode")),
            (Rows{{"L0401J001", "0.00", "1848.00"},
                  {"L0401L002", "0.00", "1760.00"},
                  {"L0401R003", "0.00", "1320.00"},
                  {"L0401W004", "0.00", "1760.00"}}));

  const QString pdf = extracted_text(r.output);
  // Each employee's texts are looked for between that code and the next one, so a figure on a
  // neighbour's slip cannot satisfy them. The entries must therefore follow the order of the
  // document.
  const QList<EmployeeShows> slips{
    {"J001",
     "L002",
     {"PRESENT: 21.00|", "Before Joining: 9.00|", "BASIC          |     3000.00|      2100.00|",
      "Net Payable : 1848.00"}},
    {"L002",
     "R003",
     {"PRESENT: 20.00|", "After Leaving: 10.00|", "BASIC          |     3000.00|      2000.00|",
      "Net Payable : 1760.00"}},
    {"R003",
     "W004",
     {"PRESENT: 15.00|", "Without Revision: 15.00|", "BASIC          |     3000.00|      1500.00|",
      "Net Payable : 1320.00"}},
    {"W004",
     nullptr,
     {"PRESENT: 20.00|", "Without Revision: 10.00|", "BASIC          |     3000.00|      2000.00|",
      "Net Payable : 1760.00"}},
  };
  expect_shown(pdf, slips);

  // Without recalculation the text form prints the rows computed above, so both forms are compared
  // on the same figures.
  run(text());
  const QString lines = text_file();
  // The text form shortens the names of the unpaid days to Bef.Join, Aft.Left and W/o Rev. These
  // employees have no HRA in their revisions, so its columns show a dash. The totals line ends in
  // the deductions and the net pay.
  const QList<EmployeeShows> text_slips{
    {"J001",
     "L002",
     {"J001           |P.F. Number:KR/KCH/0417      |    21.0     |",
      "|Employee Name|J001  Test                 |         |                 |Bef.Join  9.0|",
      "|BASIC        |      3000.00|      2100.00|HRA          |      -      |      -      |PF           |       252.00|",
      "|TOTALS:             3000.00|      2100.00|              -            |      -      |                     252.00|      1848.00|"}},
    {"L002",
     "R003",
     {"L002           |P.F. Number:KR/KCH/0417      |    20.0     |",
      "|  Next of Kin|                           |         | Currency :      |Aft.Left 10.0|",
      "|BASIC        |      3000.00|      2000.00|HRA          |      -      |      -      |PF           |       240.00|",
      "|TOTALS:             3000.00|      2000.00|              -            |      -      |                     240.00|      1760.00|"}},
    {"R003",
     "W004",
     {"R003           |P.F. Number:KR/KCH/0417      |    15.0     |",
      "|  Designation|                           | Dep.Name|                 |W/o Rev. 15.0|",
      "|BASIC        |      3000.00|      1500.00|HRA          |      -      |      -      |PF           |       180.00|",
      "|TOTALS:             3000.00|      1500.00|              -            |      -      |                     180.00|      1320.00|"}},
    {"W004",
     nullptr,
     {"W004           |P.F. Number:KR/KCH/0417      |    20.0     |",
      "|  Designation|                           | Dep.Name|                 |W/o Rev. 10.0|",
      "|BASIC        |      3000.00|      2000.00|HRA          |      -      |      -      |PF           |       240.00|",
      "|TOTALS:             3000.00|      2000.00|              -            |      -      |                     240.00|      1760.00|"}},
  };
  expect_shown(lines, text_slips);

  // The register: full-month, payable and deducted amounts beside the days, the loss of pay in
  // service and the days outside it.
  const QString path = payment_register_path();
  RegisterChoice choice;
  choice.month = kApril;
  RegisterWriter w(c.ctx, company_title(conn(), 1), register_heads(conn(), 1, kApril), choice, RegisterMode::Printer,
                   path);
  // begin, the rows and finish have to come in this order, and the file is read after finish has
  // succeeded.
  ASSERT_TRUE(w.begin());
  for_each_row(register_rows(conn(), 1, choice), [&](const RowValues& row) { w.row(row); });
  ASSERT_TRUE(w.finish());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList register_lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
  // Gives the six lines of one employee's entry in the register, trimmed because the serial number
  // is set to the right.
  const auto block = [&](const char* ecode) {
    // indexOf with a regular expression has to match the whole line, hence the .* at the end. The
    // serial number and the code together mark the first line of an entry.
    const qsizetype first = register_lines.indexOf(
      QRegularExpression(QStringLiteral("^ *\\d+\\|%1 \\|.*").arg(QLatin1String(ecode))));
    QStringList cells;
    for (const QString& l : register_lines.mid(first, 6))
      cells << l.trimmed();
    return cells;
  };
  // The amount columns are empty on the lines that carry nothing but days.
  const QString gap = QStringLiteral("|          |          |          |            |          |");
  // The serial is 4 because E001 to E003 come first. The three amount lines are the full month,
  // the payable and the deducted amounts, with the net pay on the third. LOP is 0, as all 9 unpaid
  // days lie before joining and are named on the last line.
  EXPECT_EQ(
    block("J001"),
    (QStringList{"4|J001 |J001  Test          |WRK:21 EL:    |   3000.00|     -    |   3000.00|            |          |",
                 "|     |                    |CPL: CL:      |   2100.00|          |   2100.00|            |          |",
                 "|     |                    |CPLW: ML:     |    252.00|          |    252.00|     1848.00|          |",
                 "|     |                    |WDO: FL:      " + gap, "|     |                    |LOP:0         " + gap,
                 "|     |                    |Bef.Join:9    " + gap}));
  EXPECT_EQ(
    block("L002"),
    (QStringList{"5|L002 |L002  Test          |WRK:20 EL:    |   3000.00|     -    |   3000.00|            |          |",
                 "|     |                    |CPL: CL:      |   2000.00|          |   2000.00|            |          |",
                 "|     |                    |CPLW: ML:     |    240.00|          |    240.00|     1760.00|          |",
                 "|     |                    |WDO: FL:      " + gap, "|     |                    |LOP:0         " + gap,
                 "|     |                    |Aft.Left:10   " + gap}));
  // LOP stays 0 here too: the 15 days are named as days without a revision, not as absence in
  // service.
  EXPECT_EQ(
    block("R003"),
    (QStringList{"6|R003 |R003  Test          |WRK:15 EL:    |   3000.00|     -    |   3000.00|            |          |",
                 "|     |                    |CPL: CL:      |   1500.00|          |   1500.00|            |          |",
                 "|     |                    |CPLW: ML:     |    180.00|          |    180.00|     1320.00|          |",
                 "|     |                    |WDO: FL:      " + gap, "|     |                    |LOP:0         " + gap,
                 "|     |                    |W/o Rev.:15   " + gap}));
  EXPECT_EQ(
    block("W004"),
    (QStringList{"7|W004 |W004  Test          |WRK:20 EL:    |   3000.00|     -    |   3000.00|            |          |",
                 "|     |                    |CPL: CL:      |   2000.00|          |   2000.00|            |          |",
                 "|     |                    |CPLW: ML:     |    240.00|          |    240.00|     1760.00|          |",
                 "|     |                    |WDO: FL:      " + gap, "|     |                    |LOP:0         " + gap,
                 "|     |                    |W/o Rev.:10   " + gap}));

  // The clerk keys the joiner's whole month as worked: the days keyed are never taken to mean
  // others, so the month is not computed again, its days stay as keyed, and the run says why.
  set_row(QStringLiteral("J001"),
          QStringLiteral("wrk = 30, lop = 0, salfrm = '20240401', salto = '20240430', calculated = 0"));
  events->events.clear();
  run(text(true));
  EXPECT_EQ(cell(QStringLiteral("J001"), QStringLiteral("lop")), QStringLiteral("0"));
  // The row is still not computed, although the run was asked to recalculate.
  EXPECT_EQ(cell(QStringLiteral("J001"), QStringLiteral("calculated")), QStringLiteral("0"));
  EXPECT_TRUE(events->boxes().join(u'\n').contains(
    QStringLiteral("Salary of J001 not computed: joined on 10-04-2024: the 9 days before are loss of pay, and the "
                   "month's loss of pay is 0; key them and the days absent after in Monthly Data")))
    << events->events.join(u'\n').toStdString();
}

} // namespace
