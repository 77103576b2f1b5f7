/*
 * Follows a leave application through a real database: saved as pending, perhaps given casual
 * terms, then decided once, which on approval writes the allowed days into employee_leave. The
 * tests first put attendance and entitlement rows in place, then call the functions directly and
 * compare both the stored rows and the messages collected by the scripted user interface. Two
 * tests run a pair of decisions on separate connections and threads, stopping the first at a
 * chosen statement so that the second really has to wait for its lock.
 */
#include "attendance/leave_requisition.h"

#include "attendance/attendance_fixture.h"
#include "common/company_connection.h"
#include "support/poll_until.h"
#include "support/test_doubles.h"

#include <functional>
#include <memory>
#include <thread>

namespace {

class LeaveApplications : public AttendanceFixture {
protected:
  // Gives the number that save_application put into the struct. A failed save is only an EXPECT,
  // so the calling test runs on with whatever rowpos the struct then holds.
  int apply(const char* ecode, const char* lcode, const QDate& from, const QDate& to,
            const char* reason = "Family function")
  {
    LeaveApplication a;
    a.ecode = QString::fromLatin1(ecode);
    a.lcode = QString::fromLatin1(lcode);
    a.wef = from;
    a.wet = to;
    a.reason = QString::fromLatin1(reason);
    EXPECT_TRUE(save_application(c.ctx, a));
    return a.rowpos;
  }
  // The number must exist in company 1, because the result is dereferenced without a check.
  LeaveApplication application(int number) { return *load_application(conn, 1, number); }

  // Another workstation, signed in as this one is, to the same company and year.
  std::unique_ptr<TestContext> other_workstation()
  {
    // A context of its own brings its own connection and its own record of prompts, so locks
    // really conflict and each side's messages can be told apart.
    auto other = std::make_unique<TestContext>();
    other->ctx.data_sources.add(QStringLiteral("PAY-L"), c.source_without_login());
    QString source = QStringLiteral("PAY-L");
    OPEN_CONNECTION(other->ctx, other->ctx.CS_BRIMVALETTA, source, {TestDatabase::login()}, {{}},
                    {QStringLiteral("LOCAL")});
    // Company, user and year are set by hand to match this context, so that both sides work on the
    // same rows as the same user. The user name is copied as it is now; a later sign-in on this
    // context does not reach the other.
    other->ctx.mCOMPANY_NUMBER = 1;
    other->ctx.APP_NAME = c.ctx.APP_NAME;
    other->ctx.DCMB_USERNAME = c.ctx.DCMB_USERNAME;
    other->ctx.YEAR_FROM = c.ctx.YEAR_FROM;
    other->ctx.YEAR_TO = c.ctx.YEAR_TO;
    return other;
  }

  // Runs `first` on the workstation `at` until it is about to add its day rows, holding what it has
  // locked; then `second` on a thread of its own until it waits for a lock; then lets `first` go
  // on. Gives what `first` gave, once `second` has ended too.
  DecisionEnd while_held(AppContext& at, const std::function<DecisionEnd()>& first, const std::function<void()>& second)
  {
    // The watcher needs a third connection: the first is in the middle of its decision and the
    // second is blocked.
    db::Connection watcher = c.database.connect();
    std::thread other;
    at.CS_BRIMVALETTA.set_fault_hook([&](const QString& sql) {
      // Only the first day insert starts the thread. Assigning to a thread that is still joinable
      // would end the program, so later inserts of the same decision pass straight through.
      if (other.joinable() || !sql.startsWith(QLatin1String("INSERT INTO employee_leave")))
        return;
      other = std::thread(second);
      // Going on before the second is seen waiting would let the first finish alone, and the test
      // would pass without the two ever having met.
      EXPECT_TRUE(poll_until([&] { return waiting_locks(watcher) > 0; })) << "the second did not wait";
    });
    const DecisionEnd end = first();
    // The hook refers to locals of this function, while the context outlives them, so it has to be
    // taken out before returning.
    at.CS_BRIMVALETTA.set_fault_hook({});
    EXPECT_TRUE(other.joinable());
    // If the first ended without reaching a day insert, no thread was started and there is nothing
    // to join. Otherwise the join is what makes the results written by the second readable by the
    // caller.
    if (other.joinable())
      other.join();
    return end;
  }
};

TEST_F(LeaveApplications, SavedPendingAndSavedAgainUnderTheSameNumber)
{
  // A lower-case code and the days the wrong way round: 5 to 3 March is stored as E1, 3 to 5
  // March.
  const int number = apply("e1", "SL", march(5), march(3));
  ASSERT_GT(number, 0);
  LeaveApplication a = application(number);
  EXPECT_TRUE(a.pending());
  EXPECT_EQ(a.ecode, QStringLiteral("E1"));
  EXPECT_EQ(a.wef, march(3)) << "the days are put in order";
  EXPECT_EQ(a.wet, march(5));
  EXPECT_EQ(a.euser, QStringLiteral("SUPERVISOR"));
  EXPECT_TRUE(a.dated.isValid());
  EXPECT_EQ(a.dated, a.edate);
  EXPECT_EQ(status_line(a), QStringLiteral("Status Pending"));

  a.reason = QStringLiteral("Changed");
  ASSERT_TRUE(save_application(c.ctx, a));
  // The struct already carries its number, so this save changes the existing row; the count below
  // stays at 1.
  EXPECT_EQ(a.rowpos, number);
  EXPECT_EQ(application(number).reason, QStringLiteral("Changed"));
  EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM employee_leave_requisition")), 1);

  // Spaces alone count as no reason.
  a.reason = QStringLiteral("   ");
  EXPECT_FALSE(save_application(c.ctx, a));
  EXPECT_EQ(c.ui->texts(), QStringList{kGiveReason});
  EXPECT_FALSE(load_application(conn, 2, number)) << "another company's number is not found";
}

TEST_F(LeaveApplications, ApprovalWritesEachAllowedDay)
{
  // The 2nd is marked as a week-off without times, the 4th has In and Out times. Approval
  // overwrites the first kind and keeps the second.
  add_day(QStringLiteral("E1"), march(2), QStringLiteral("WDO"));
  add_day(QStringLiteral("E1"), march(4), QStringLiteral("WRK"), 0, QStringLiteral("09:00"), QStringLiteral("18:00"));
  const int number = apply("E1", "SL", march(1), march(5));
  // Five days were asked for and three are allowed, 2 to 4 March, so the 1st gets no row.
  ASSERT_EQ(decide_application(c.ctx, number, {true, march(2), march(4), QStringLiteral("ok")}), DecisionEnd::Decided);
  EXPECT_EQ(day(QStringLiteral("E1"), march(2)), QStringLiteral("SL/0/__:__/__:__")) << "the Sunday too";
  EXPECT_EQ(day(QStringLiteral("E1"), march(3)), QStringLiteral("SL/0/__:__/__:__"));
  EXPECT_EQ(day(QStringLiteral("E1"), march(4)), QStringLiteral("WRK/0/09:00/18:00")) << "a worked day stays";
  EXPECT_EQ(day(QStringLiteral("E1"), march(1)), QString());
  EXPECT_EQ(c.ui->texts(),
            QStringList{QStringLiteral("These days have booked In / Out times and were kept as worked: 04-Mar-2025")});
  const LeaveApplication a = application(number);
  EXPECT_EQ(a.status, kApproved);
  EXPECT_EQ(a.all_wef, march(2));
  EXPECT_EQ(a.all_wet, march(4));
  EXPECT_EQ(status_line(a), QStringLiteral("Approved (ok) 02-Mar-2025 TO 04-Mar-2025"));
  EXPECT_TRUE(pending_applications(conn, 1).isEmpty());

  // Decided once and for all.
  c.ui->prompts.clear();
  EXPECT_EQ(decide_application(c.ctx, number, {false, {}, {}, QStringLiteral("again")}), DecisionEnd::NotDecided);
  LeaveApplication again = a;
  again.reason = QStringLiteral("Changed");
  EXPECT_FALSE(save_application(c.ctx, again));
  // One message comes from the second decision and one from the attempt to save; both find the
  // application no longer pending.
  EXPECT_EQ(c.ui->texts(), (QStringList{kStatusUpdated, kStatusUpdated}));
  EXPECT_EQ(application(number).all_remark, QStringLiteral("ok"));
  EXPECT_EQ(work_log(kLeaveApplicationWindow),
            QStringList{QStringLiteral("E1-APPROVAL: Approved SL 02-Mar-2025 TO 04-Mar-2025 (application %1)").arg(number)});
}

TEST_F(LeaveApplications, RefusedApprovalsAndNotApproved)
{
  // One day of CL is credited before March. Approving 3 to 5 March would take three days and is
  // refused, while 3 March alone takes exactly the one there is.
  add_entitlement(QStringLiteral("E2"), QStringLiteral("CL"), QDate(2025, 2, 28), 1);
  const int cl = apply("E2", "CL", march(3), march(5));
  const int sl = apply("E2", "SL", march(10), march(12));
  struct Case {
    const char* label;
    int number;
    Decision decision;
    const char* message;
  } const cases[] = {
    {"first day after the last", sl, {true, march(12), march(10), {}}, "The first day can not be after the last day"},
    {"statutory leave beyond the balance",
     cl,
     {true, march(3), march(5), {}},
     "Leave Balance Insufficient. Cannot be Allowed: E2 has 1 day of CL left, and this approval takes 3 days."},
  };
  // For this sign-in a short balance ends in a plain refusal; a supervisor of attendance gets
  // BeyondBalance instead.
  sign_in_as_clerk();
  for (const Case& k : cases) {
    c.ui->prompts.clear();
    EXPECT_EQ(decide_application(c.ctx, k.number, k.decision), DecisionEnd::NotDecided) << k.label;
    EXPECT_EQ(c.ui->texts(), QStringList{QString::fromLatin1(k.message)}) << k.label;
    // A refused approval leaves the application open, which is why the same CL application can
    // still be decided after the loop.
    EXPECT_TRUE(application(k.number).pending()) << k.label;
  }
  EXPECT_EQ(decide_application(c.ctx, cl, {true, march(3), march(3), {}}), DecisionEnd::Decided)
    << "one day is within the balance";

  // The decision carries days although it is a refusal; they are not stored as allowed days.
  ASSERT_EQ(decide_application(c.ctx, sl, {false, march(10), march(12), QStringLiteral("busy")}), DecisionEnd::Decided);
  const LeaveApplication refused = application(sl);
  EXPECT_EQ(refused.status, kNotApproved);
  EXPECT_FALSE(refused.all_wef);
  EXPECT_FALSE(refused.all_wet);
  EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM employee_leave WHERE lcode = 'SL'")), 0);
}

TEST_F(LeaveApplications, PendingListAndLeaveTypesOffered)
{
  const int first = apply("E1", "SL", march(3), march(4));
  // A null status has to count as pending just as an empty one does.
  conn.exec(QStringLiteral("UPDATE employee_leave_requisition SET status = NULL WHERE rowpos = $1"), {Value(first)});
  apply("E2", "CL", march(5), march(5));
  // This application is pending too, but its employee code is not one of the fixture's employees,
  // and the list of 2 shows that it is left out.
  conn.exec(QStringLiteral("INSERT INTO employee_leave_requisition (company, ecode, lcode, wef, wet, reason, status) "
                           "VALUES (1, 'NOBODY', 'SL', '20250301', '20250301', 'x', '')"));
  const QList<PendingApplication> list = pending_applications(conn, 1);
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0].rowpos, first);
  EXPECT_EQ(list[0].name, QStringLiteral("Asha  Rao"));
  EXPECT_EQ(list[1].ecode, QStringLiteral("E2"));

  // A code that is the beginning of another, C beside CL, so that a lookup by prefix would find
  // the wrong entry.
  add_leave_type(QStringLiteral("C"), QStringLiteral("Compensatory"), false, false, false, false);
  // SL now ends on 28 February and is therefore not offered for 15 March.
  conn.exec(QStringLiteral("UPDATE pay_leave_master SET wet = '20250228' WHERE lcode = 'SL'"));
  const QList<LeaveDefinition> types = application_leave_types(conn, 1, march(15));
  QStringList codes;
  for (const LeaveDefinition& t : types)
    codes << t.lcode;
  EXPECT_EQ(codes, QStringLiteral("C CL FL LOP").split(u' ')) << "no time leave, no WDO, none out of date";
  EXPECT_EQ(leave_item_text(types[1]), QStringLiteral("Casual Leave (CL)")) << "no separator of the program's own";
  EXPECT_EQ(leave_item_code(leave_item_text(types[1])), QStringLiteral("CL"));
  EXPECT_EQ(leave_item_description(leave_item_text(types[1])), QStringLiteral("Casual Leave"));
  EXPECT_EQ(leave_item_index(types, QStringLiteral("CL")), 1) << "the code matches whole, not by its beginning";
  // A code that is not in the list also gives 0, the index of the first entry, so 0 does not prove
  // that the code was found.
  EXPECT_EQ(leave_item_index(types, QStringLiteral("SL")), 0);
}

TEST_F(LeaveApplications, CasualTermsKeepTheWageApartFromTheRemark)
{
  const int number = apply("E3", "SL", march(5), march(6));
  // The terms are for 1 to 3 March, not the 5 to 6 March applied for. They go into the allowed
  // days while the application stays pending.
  ASSERT_TRUE(record_casual_terms(c.ctx, number, march(1), march(3), QStringLiteral("350")));
  LeaveApplication a = application(number);
  EXPECT_TRUE(a.pending());
  // Until the decision the wage stands in both the remark and daily_wage. The decision then writes
  // "ok" over the remark, and only daily_wage still holds 350.
  EXPECT_EQ(a.all_remark, QStringLiteral("350"));
  EXPECT_EQ(a.daily_wage, QStringLiteral("350"));
  EXPECT_EQ(a.all_wef, march(1));
  EXPECT_EQ(pending_applications(conn, 1).first().daily_wage, QStringLiteral("350"));

  ASSERT_EQ(decide_application(c.ctx, number, {true, march(1), march(3), QStringLiteral("ok")}), DecisionEnd::Decided);
  a = application(number);
  EXPECT_EQ(a.all_remark, QStringLiteral("ok"));
  EXPECT_EQ(a.daily_wage, QStringLiteral("350"));
  EXPECT_FALSE(record_casual_terms(c.ctx, 0, march(1), march(3), QStringLiteral("400"))) << "nothing taken up";
}

// Two workstations take up the same application from their lists; while the first decides, the
// second's decision waits on the row and then finds it decided.
TEST_F(LeaveApplications, TwoWorkstationsDecideItOnce)
{
  const int number = apply("E1", "SL", march(3), march(5));
  const std::unique_ptr<TestContext> second = other_workstation();
  // Starts as the opposite of what is expected, so a second decision that never ran would fail the
  // test.
  DecisionEnd second_end = DecisionEnd::Decided;
  const DecisionEnd first_end = while_held(
    c.ctx,
    [&] {
      return decide_application(c.ctx, number, {true, march(3), march(5), QStringLiteral("ok")});
    },
    [&] {
      // Runs on the second thread. The variable is read only after while_held has joined that
      // thread.
      second_end = decide_application(second->ctx, number, {false, {}, {}, QStringLiteral("no")});
    });
  EXPECT_EQ(first_end, DecisionEnd::Decided);
  EXPECT_EQ(second_end, DecisionEnd::NotDecided);
  EXPECT_EQ(second->ui->texts(), QStringList{kStatusUpdated});
  EXPECT_EQ(application(number).status, kApproved);
  // One row for each of 3, 4 and 5 March: the losing refusal neither removed nor added any.
  EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM employee_leave WHERE lcode = 'SL'")), 3);
}

// Two workstations approve one day of casual leave each for an employee whose balance is one day,
// at once: whichever writes its day first, the other waits for it, then finds no balance left and
// is refused, told the balance it found. Nothing overdraws the balance, in either order.
TEST_F(LeaveApplications, TwoApprovalsAtOnceNeverOverdrawTheBalance)
{
  // The sign-in comes before other_workstation, which copies the user name it finds at that
  // moment.
  sign_in_as_clerk();
  const std::unique_ptr<TestContext> other = other_workstation();
  const struct {
    const char* label;
    const char* ecode;
    // Each order has its own employee, so the second round starts with an unspent balance of one
    // day.
    bool this_one_first;
  } orders[] = {{"this workstation first", "E1", true}, {"the other workstation first", "E2", false}};
  for (const auto& order : orders) {
    SCOPED_TRACE(order.label);
    const QString ecode = QString::fromLatin1(order.ecode);
    add_entitlement(ecode, QStringLiteral("CL"), QDate(2025, 2, 28), 1);
    // Two applications, decided for two different days, so the two decisions share neither an
    // application row nor a day. The second must be made to wait by something else, or both would
    // read a balance of 1 and both would be approved.
    const int mine = apply(order.ecode, "CL", march(4), march(4));
    const int theirs = apply(order.ecode, "CL", march(5), march(5));
    AppContext& first = order.this_one_first ? c.ctx : other->ctx;
    AppContext& second = order.this_one_first ? other->ctx : c.ctx;
    c.ui->prompts.clear();
    other->ui->prompts.clear();
    DecisionEnd second_end = DecisionEnd::Decided;
    const DecisionEnd first_end = while_held(
      first,
      [&] {
        return decide_application(first, order.this_one_first ? mine : theirs, {true, march(4), march(4), {}});
      },
      [&] {
        const int number = order.this_one_first ? theirs : mine;
        second_end = decide_application(second, number, {true, march(5), march(5), {}});
      });
    EXPECT_EQ(first_end, DecisionEnd::Decided);
    EXPECT_EQ(second_end, DecisionEnd::NotDecided);
    // Only the side that came second is told anything. It must quote 0 days, the 1 credited less
    // the 1 just taken; quoting 1 would mean that it read the balance before it waited.
    const ScriptedUserInterface& told = order.this_one_first ? *other->ui : *c.ui;
    EXPECT_EQ(told.texts(),
              QStringList{QStringLiteral("Leave Balance Insufficient. Cannot be Allowed: %1 has 0 days of CL "
                                         "left, and this approval takes 1 day.")
                            .arg(ecode)});
    EXPECT_EQ(scalar(
                QStringLiteral("SELECT count(*) FROM employee_leave WHERE ecode = '%1' AND lcode = 'CL'").arg(ecode)),
              1);
  }
}

// A supervisor of attendance is asked before approving beyond the balance: the decision ends
// without writing anything until the supervisor agrees, and then goes beyond it.
TEST_F(LeaveApplications, BeyondTheBalanceOnlyWithTheSupervisorsConsent)
{
  add_entitlement(QStringLiteral("E2"), QStringLiteral("CL"), QDate(2025, 2, 28), 1);
  const int number = apply("E2", "CL", march(3), march(4));
  // The argument makes this sign-in a supervisor of attendance, for whom a short balance is a
  // question and not a refusal.
  sign_in_as_clerk(true);
  Decision d{true, march(3), march(4), {}};
  EXPECT_EQ(decide_application(c.ctx, number, d), DecisionEnd::BeyondBalance);
  EXPECT_TRUE(c.ui->prompts.isEmpty()) << "asks nothing itself";
  EXPECT_TRUE(application(number).pending());
  EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM employee_leave WHERE lcode = 'CL'")), 0);
  // Consent is given by making the whole call again with this flag set; that works because the
  // first call left the application pending.
  d.beyond_balance = true;
  EXPECT_EQ(decide_application(c.ctx, number, d), DecisionEnd::Decided);
  EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM employee_leave WHERE lcode = 'CL'")), 2);
}

} // namespace
