/*
 * Lets the user list, add, change and delete the salary revisions of one employee. rows_loaded
 * reads the revisions into revisions_, show_row puts one of them into the entry boxes, and
 * save_entry or delete_entry sends the change through run_tool and then has tell_months report on
 * the months concerned. heads_, LBL and TXT run in step: index i is the same salary head in all
 * three, so they are filled once, while the window is built, and must not be reordered afterwards.
 * The totals are worked out from the text of the boxes and are not part of the saved revision.
 */
#include "employees/windows/frm_employee_change.h"

#include "common/app_context.h"
#include "common/dates.h"
#include "common/messages.h"
#include "common/windows/busy_wait.h"
#include "common/windows/recordset_grid.h"
#include "employees/employee_checks.h"
#include "employees/employee_fields.h"
#include "employees/revision_entry.h"
#include "employees/open_end.h"
#include "employees/pay_held.h"
#include "employees/windows/list_field_checks.h"
#include "common/value_format.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

// Head boxes per line of the salary frame.
constexpr int kHeadsPerLine = 4;

} // namespace

FRM_EMPLOYEE_CHANGE::FRM_EMPLOYEE_CHANGE(AppContext& ctx, std::shared_ptr<const SalaryHeadLists> heads)
  : EmployeeCompanionWindow(ctx, {QStringLiteral("FRM_EMPLOYEE_CHANGE"), QStringLiteral("EMPLOYEE CHANGES"),
                                  QStringLiteral("Employee Salary Change"), {0, 1500, 10155, 11055}})
{
  build_shared(9);
  // The heads are read before anything is laid out, because build_heads makes one box for each.
  // Without a head source heads_ stays empty, and build_heads puts a message in place of the
  // boxes.
  guarded(QStringLiteral("Form_Load"), [&] {
    if (heads)
      heads_ = heads->fixed_heads(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, ctx_.DTP_WRKDT);
  });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(employee_frame());
  layout->addWidget(DBG_DETAIL, 1);
  auto* middle = new QHBoxLayout;
  middle->addWidget(build_entry());
  middle->addWidget(build_heads(), 1);
  layout->addLayout(middle);
  layout->addWidget(build_totals());
  layout->addLayout(button_row());
  // The dates can be set only now, since build_entry creates the two date fields.
  dtp_CHGDATE->setDate(ctx_.DTP_WRKDT);
  DTP_WET->setDate(kOpenEndDate);
  // The lists filled here are also made by build_entry. choose({}) then starts the window with an
  // empty employee code.
  guarded(QStringLiteral("Form_Load"), [this] {
    load_posting_lists();
    choose({});
  });
}

void FRM_EMPLOYEE_CHANGE::load_posting_lists()
{
  // Each posting list is tied to its own lookup letter here, so a new list needs an entry in this
  // table as well as in build_entry.
  const std::pair<QComboBox*, QString> lists[] = {{CMB_LOCATION, QStringLiteral("T")},
                                                  {CMB_GRADE, QStringLiteral("G")},
                                                  {cmb_LEVEL, QStringLiteral("J")},
                                                  {cmb_DEPARTMENT, QStringLiteral("D")},
                                                  {CMB_DESIGNATION, QStringLiteral("I")}};
  for (const auto& [list, type] : lists)
    list->addItems(lookup_descriptions(ctx_.CS_BRIMVALETTA, type));
}

QWidget* FRM_EMPLOYEE_CHANGE::build_entry()
{
  dtp_CHGDATE = date_field(QStringLiteral("dtp_CHGDATE"), QStringLiteral("dd-MMM-yyyy"));
  DTP_WET = date_field(QStringLiteral("DTP_WET"), QStringLiteral("dd-MMM-yyyy"));
  CMB_LOCATION = list_field(QStringLiteral("CMB_LOCATION"), {}, Field::DataList);
  CMB_GRADE = list_field(QStringLiteral("CMB_GRADE"), {}, Field::DataList);
  cmb_LEVEL = list_field(QStringLiteral("cmb_LEVEL"), {}, Field::DataList);
  cmb_DEPARTMENT = list_field(QStringLiteral("cmb_DEPARTMENT"), {}, Field::DataList);
  CMB_DESIGNATION = list_field(QStringLiteral("CMB_DESIGNATION"), {}, Field::DataList);
  TXT_REMARK = text_field(QStringLiteral("TXT_REMARK"), 100);
  TXT_REMARK->setMaximumWidth(320);
  for (QComboBox* c : {CMB_LOCATION, CMB_GRADE, cmb_LEVEL, cmb_DEPARTMENT, CMB_DESIGNATION}) {
    c->setMinimumContentsLength(18);
    // The list is captured by value, because the loop variable is gone by the time the check runs.
    check_on_leave(c, c->objectName() + QStringLiteral("_Validate"),
                   [this, c] { return check_list_field_on_leave(ctx_, c, ListField::Posting); });
  }
  // Both dates are put right by their checks themselves: the user, told so, goes on to the field
  // chosen, whose keys would otherwise land in the date (and an amount typed there be lost).
  check_on_leave(dtp_CHGDATE, QStringLiteral("dtp_CHGDATE_Validate"), [this] {
    const Employee* e = employee();
    // Nothing is checked while no employee is chosen or the employee has no joining date. Someone
    // who joined on 15 March and is given 1 March gets 15 March; 15 March itself passes.
    if (e && e->edoj && dtp_CHGDATE->date() < *e->edoj) {
      SHOW_MESSAGE(ctx_, 1, QStringLiteral("Salary Effective date cannot be before Joining Date"));
      dtp_CHGDATE->setDate(*e->edoj);
    }
    return true;
  });
  check_on_leave(DTP_WET, QStringLiteral("DTP_WET_Validate"), [this] {
    // An end on the day of the start is accepted, giving a revision of one day. With a start of 10
    // May, an end of 9 May is replaced by the open end, not by the start.
    if (DTP_WET->date() < dtp_CHGDATE->date()) {
      SHOW_MESSAGE(ctx_, 1, QStringLiteral("End Effective date cannot be before With Effect From Date"));
      DTP_WET->setDate(kOpenEndDate);
    }
    return true;
  });

  FRAM_CHANGE = new QGroupBox(QStringLiteral("Salary Details"), this);
  FRAM_CHANGE->setObjectName(QStringLiteral("FRAM_CHANGE"));
  auto* g = new QGridLayout(FRAM_CHANGE);
  const QList<QPair<QString, QWidget*>> rows = {
    {QStringLiteral("Effective From"), dtp_CHGDATE}, {QStringLiteral("Valid Upto"), DTP_WET},
    {QStringLiteral("Location"), CMB_LOCATION},      {QStringLiteral("Grade"), CMB_GRADE},
    {QStringLiteral("Level"), cmb_LEVEL},            {QStringLiteral("Department"), cmb_DEPARTMENT},
    {QStringLiteral("Designation"), CMB_DESIGNATION}, {QStringLiteral("Remarks"), TXT_REMARK},
  };
  for (int i = 0; i < rows.size(); ++i) {
    add_captioned(g, rows[i].first, rows[i].second, i, 0);
  }
  entry_part(FRAM_CHANGE);
  return FRAM_CHANGE;
}

QWidget* FRM_EMPLOYEE_CHANGE::build_heads()
{
  FRAM_SALARY_STRUCTURE = new QGroupBox(QStringLiteral("Salary Structure (monthly)"), this);
  FRAM_SALARY_STRUCTURE->setObjectName(QStringLiteral("FRAM_SALARY_STRUCTURE"));
  auto* g = new QGridLayout(FRAM_SALARY_STRUCTURE);
  for (int i = 0; i < heads_.size(); ++i) {
    QLineEdit* box = text_field(QStringLiteral("TXT_%1").arg(i), 12, Field::Number);
    QLabel* caption = label(heads_[i].print_name, box);
    caption->setObjectName(QStringLiteral("LBL_%1").arg(i));
    g->addWidget(caption, i / kHeadsPerLine, (i % kHeadsPerLine) * 2);
    g->addWidget(box, i / kHeadsPerLine, (i % kHeadsPerLine) * 2 + 1);
    // editingFinished comes when a box is left or Enter is pressed, so the totals follow finished
    // entries, not each key. Text set from code does not raise it, which is why show_row calls
    // show_totals itself.
    on(box, &QLineEdit::editingFinished, box->objectName() + QStringLiteral("_LostFocus"), [this] { show_totals(); });
    LBL << caption;
    TXT << box;
  }
  if (heads_.isEmpty()) {
    // An empty panel would leave the user guessing why no salary can be entered.
    auto* why = new QLabel(no_fixed_heads_message(ctx_.DTP_WRKDT).replace(u'\r', u'\n'), FRAM_SALARY_STRUCTURE);
    why->setObjectName(QStringLiteral("LBL_NO_HEADS"));
    why->setWordWrap(true);
    g->addWidget(why, 0, 0);
  }
  // The heads use columns 0 to 7; column 8 and the row after the last one take the spare room, so
  // the boxes stay together at the top left.
  g->setColumnStretch(kHeadsPerLine * 2, 1);
  g->setRowStretch(g->rowCount(), 1);
  entry_part(FRAM_SALARY_STRUCTURE);
  return FRAM_SALARY_STRUCTURE;
}

// Builds a grid with the captions in row 0, the monthly figures in row 1 and the yearly ones in
// row 2. It must run before show_totals, which writes into the labels made here.
QWidget* FRM_EMPLOYEE_CHANGE::build_totals()
{
  auto* frame = new QWidget(this);
  auto* g = new QGridLayout(frame);
  const QStringList heads = {QStringLiteral("CTC ->"), QStringLiteral("Basic"), QStringLiteral("Allowance"),
                             QStringLiteral("Contribution"), QStringLiteral("Total Salary"), QStringLiteral("Reimbursement"),
                             QStringLiteral("Perks"), QStringLiteral("Total")};
  for (int i = 0; i < heads.size(); ++i) {
    auto* h = new QLabel(heads[i], frame);
    h->setObjectName(QStringLiteral("LBL_CTC_%1").arg(i));
    if (i == 0)
      LBL_CTC_0 = h;
    g->addWidget(h, 0, i, Qt::AlignRight);
  }
  const std::pair<const char*, const char*> rows[] = {{"LBL_CTC_MONTH", "Monthly"}, {"LBL_CTC_YEAR", "Yearly"}};
  for (int r = 0; r < 2; ++r) {
    auto* l = new QLabel(QString::fromLatin1(rows[r].second), frame);
    l->setObjectName(QString::fromLatin1(rows[r].first));
    g->addWidget(l, r + 1, 0);
  }
  // The labels, their names, the captions after the first and the monthly array in show_totals
  // share one order; a total added or moved in one has to be added or moved in all. The label at c
  // = 3, r = 1 is the yearly total salary: it is named LBL_TOTAL_SALARY_1 and stands in row 2,
  // column 4.
  QLabel** columns[] = {LBL_TOTAL_BASIC, LBL_TOTAL_ALLOWANCES, LBL_TOTAL_CONTRIBUTION, LBL_TOTAL_SALARY,
                        LBL_TOTAL_REIMBURSEMENT, LBL_TOTAL_PERK, LBL_TOTAL_CTC};
  const char* names[] = {"LBL_TOTAL_BASIC", "LBL_TOTAL_ALLOWANCES", "LBL_TOTAL_CONTRIBUTION", "LBL_TOTAL_SALARY",
                         "LBL_TOTAL_REIMBURSEMENT", "LBL_TOTAL_PERK", "LBL_TOTAL_CTC"};
  for (int c = 0; c < 7; ++c)
    for (int r = 0; r < 2; ++r) {
      columns[c][r] = new QLabel(QStringLiteral("0"), frame);
      columns[c][r]->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(names[c])).arg(r));
      g->addWidget(columns[c][r], r + 1, c + 1, Qt::AlignRight);
    }
  return frame;
}

QString FRM_EMPLOYEE_CHANGE::list_sql() const { return revision_list_sql(); }

// Keeps the revisions as records beside the grid's rows, since show_row and revision_read look
// them up by rowpos. With no employee chosen the list is emptied, so that no revision of the
// employee before can be found.
void FRM_EMPLOYEE_CHANGE::rows_loaded()
{
  const Employee* e = employee();
  revisions_ = e ? revisions_of(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, e->ecode) : QList<SalaryRevision>{};
  // The totals are in the employee's currency.
  LBL_CTC_0->setText(e ? QStringLiteral("CTC ") + e->currency.trimmed() : QStringLiteral("CTC ->"));
}

// The texts are set, not selected, so a posting shows even when it is not among the entries of its
// list.
void FRM_EMPLOYEE_CHANGE::fill_posting(const QString& location, const QString& grade, const QString& level,
                                       const QString& department, const QString& designation)
{
  CMB_LOCATION->setEditText(location);
  CMB_GRADE->setEditText(grade);
  cmb_LEVEL->setEditText(level);
  cmb_DEPARTMENT->setEditText(department);
  CMB_DESIGNATION->setEditText(designation);
}

void FRM_EMPLOYEE_CHANGE::show_row(int row)
{
  cmb_LEVEL->setEnabled(false);
  const Employee* e = employee();
  // The grid row only supplies the rowpos; the record comes from revisions_, so the two need not
  // be in the same order. A negative row becomes 0, the rowpos save_entry gives a revision not yet
  // stored.
  const int rowpos = row < 0 ? 0 : static_cast<int>(DBG_DETAIL->value(row, QStringLiteral("rowpos")).toInt());
  const auto it = std::find_if(revisions_.cbegin(), revisions_.cend(),
                               [rowpos](const SalaryRevision& r) { return r.rowpos == rowpos; });
  if (!e || it == revisions_.cend()) {
    // Nothing to show until Add: a list's first entry would read as the employee's posting.
    fill_posting({}, {}, {}, {}, {});
    for (QLineEdit* box : std::as_const(TXT))
      box->clear();
    show_totals();
    return;
  }
  const SalaryRevision& r = *it;
  // A date field cannot stand empty, so a revision without a valid start shows the first day of
  // the current month and one without a valid end the open end.
  dtp_CHGDATE->setDate(r.chgdate.isValid() ? r.chgdate : MONTH_FIRST_DATE(ctx_.clock->today()));
  DTP_WET->setDate(r.wet.isValid() ? r.wet : kOpenEndDate);
  // Posting parts the revision leaves empty come from the employee's record: with its own location
  // but an empty grade, the revision shows its location and the employee's grade.
  auto or_employee = [](const QString& own, const QString& employees) { return own.isEmpty() ? employees : own; };
  fill_posting(or_employee(r.elocation, e->elocation), or_employee(r.egrade, e->egrade), or_employee(r.elevel, e->elevel),
               or_employee(r.edepartment, e->edepartment), or_employee(r.edesignation, e->edesignation));
  TXT_REMARK->setText(r.remarks);
  for (int i = 0; i < heads_.size(); ++i)
    TXT[i]->setText(number_text(r.amount(heads_[i].column)));
  show_totals();
}

// Sums the amounts in the boxes by head type and shows each sum for one month and for twelve: 2500
// a month shows as 30000 a year. Text that gives no number counts as 0 here; save_entry is where
// such text is put through number_problem.
void FRM_EMPLOYEE_CHANGE::show_totals()
{
  QList<HeadAmount> amounts;
  for (int i = 0; i < heads_.size(); ++i)
    amounts << HeadAmount{heads_[i].type, entry_number(TXT[i]->text()).value_or(0)};
  const CtcTotals t = ctc_totals(amounts);
  const double monthly[] = {t.basic, t.allowances, t.contribution, t.salary(), t.reimbursement, t.perk, t.total()};
  QLabel** columns[] = {LBL_TOTAL_BASIC, LBL_TOTAL_ALLOWANCES, LBL_TOTAL_CONTRIBUTION, LBL_TOTAL_SALARY,
                        LBL_TOTAL_REIMBURSEMENT, LBL_TOTAL_PERK, LBL_TOTAL_CTC};
  for (int c = 0; c < 7; ++c) {
    columns[c][0]->setText(number_text(monthly[c]));
    columns[c][1]->setText(number_text(monthly[c] * 12));
  }
}

QString FRM_EMPLOYEE_CHANGE::row_locked(int row, bool deleting) const { return revision_row_lock(row, deleting); }

// Prepares the fields for a new revision, or leaves them as shown for an edit. Adding needs an
// employee chosen beforehand, whose joining date and posting are read here.
void FRM_EMPLOYEE_CHANGE::start_entry(bool adding)
{
  const Employee* e = employee();
  if (adding) {
    // The current revision stands first in revisions_, so its end is what the proposal starts
    // from. With no revisions yet there is no end to pass, and the working date, today and the
    // joining date are left to go by.
    const std::optional<QDate> current_end =
      revisions_.isEmpty() ? std::nullopt : std::optional<QDate>(revisions_.first().wet);
    dtp_CHGDATE->setDate(proposed_effective_date(current_end, ctx_.DTP_WRKDT, ctx_.clock->today(), e->edoj));
    DTP_WET->setDate(kOpenEndDate);
    fill_posting(e->elocation, e->egrade, e->elevel, e->edepartment, e->edesignation);
    // The amounts and remark on screen stay: a new revision starts from the one shown.
  }
  dtp_CHGDATE->setFocus();
  if (heads_.isEmpty())
    SHOW_MESSAGE(ctx_, 1, no_fixed_heads_message(ctx_.DTP_WRKDT));
}

// Checks the posting, then each amount, then asks about a revision of zeros, and only then goes to
// the database. The first failure ends the save before anything is written.
Outcome FRM_EMPLOYEE_CHANGE::save_entry(bool adding)
{
  // The posting is checked again: Update may be clicked without leaving a list.
  for (QComboBox* c : {CMB_LOCATION, CMB_GRADE, cmb_DEPARTMENT, CMB_DESIGNATION})
    if (!check_list_field(ListField::Posting, combo_state(c)).accepted) {
      refuse(c);
      return Outcome::refused(QStringLiteral("Invalid Selection"));
    }
  SalaryRevision r;
  // An added revision has no stored row yet and carries 0; an edit carries the rowpos of the row
  // being changed.
  r.rowpos = adding ? 0 : current_rowpos();
  r.company = ctx_.mCOMPANY_NUMBER;
  r.ecode = employee()->ecode;
  r.chgdate = dtp_CHGDATE->date();
  r.wet = DTP_WET->date();
  r.elocation = CMB_LOCATION->currentText();
  r.egrade = CMB_GRADE->currentText();
  r.elevel = cmb_LEVEL->currentText();
  r.edepartment = cmb_DEPARTMENT->currentText();
  r.edesignation = CMB_DESIGNATION->currentText();
  r.remarks = TXT_REMARK->text();
  QList<double> amounts;
  for (int i = 0; i < heads_.size(); ++i) {
    const QString text = TXT[i]->text();
    if (const QString problem = number_problem(heads_[i].print_name, text); !problem.isEmpty()) {
      refuse(TXT[i]);
      return Outcome::refused(problem);
    }
    // Amounts are keyed by column name in lower case. An empty box is kept as no amount and a
    // typed 0 as zero, while the list for the question below takes both as 0.
    r.amounts.insert(heads_[i].column.toLower(),
                     text.trimmed().isEmpty() ? std::nullopt : entry_number(text));
    amounts << entry_number(text).value_or(0);
  }
  // The test on heads_ comes first, as without heads there is no TXT[0] to go back to. No is the
  // default button, so Enter alone does not save a revision of zeros.
  if (!heads_.isEmpty() && all_amounts_zero(amounts)
      && SHOW_MESSAGE(ctx_, 1, kZeroRevisionQuestion,
                      QString::number(msgbox::YesNo | msgbox::Question | msgbox::DefaultButton2))
           != msgbox::Yes) {
    refuse(TXT[0]);
    return Outcome::refused({});
  }
  // The earlier revision and the computed months are both read before the save, because
  // tell_months compares the state before the change with the state after it.
  const std::optional<SalaryRevision> before = revision_read(r.rowpos);
  const QList<QDate> computed = computed_months(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, r.ecode);
  // The save waits for a month of the employee being worked out on another workstation: on a
  // connection of its own. Kept past the wait, the user has been told and the entry stays.
  const std::optional<Outcome> o = run_tool(
    ctx_, QStringLiteral("Saving the salary revision of %1").arg(r.ecode), employee_pay_held_message(r.ecode),
    [](AppContext& own, const SalaryRevision& revision, const AuditStamp& by, bool add) {
      // The work uses the connection of the context it is handed, not the window's. Revision,
      // stamp and flag come in as arguments, so the lambda touches nothing of the window.
      return add ? add_revision(own.CS_BRIMVALETTA, revision, by) : edit_revision(own.CS_BRIMVALETTA, revision, by);
    },
    r, stamp(), adding);
  if (!o)
    return Outcome::refused({});
  if (o->ok)
    tell_months(computed, adding ? std::nullopt : before);
  return *o;
}

Outcome FRM_EMPLOYEE_CHANGE::delete_entry(int)
{
  // The revision to delete is named by current_rowpos, so the row passed in is not needed. The
  // computed months are read first here too, for the same comparison afterwards.
  const QString ecode = employee()->ecode;
  const QList<QDate> computed = computed_months(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, ecode);
  const std::optional<Outcome> o = run_tool(ctx_, QStringLiteral("Deleting the salary revision of %1").arg(ecode),
                                            employee_pay_held_message(ecode), &delete_revision, ecode, current_rowpos());
  if (!o)
    return Outcome::refused({});
  if (o->ok)
    tell_months(computed);
  return *o;
}

// Looks in the list rows_loaded filled, not in the database, so it gives the values from before a
// save as long as that list has not been reloaded. The result is a copy and outlives a reload; no
// match gives nullopt.
std::optional<SalaryRevision> FRM_EMPLOYEE_CHANGE::revision_read(int rowpos) const
{
  const auto it = std::find_if(revisions_.cbegin(), revisions_.cend(),
                               [rowpos](const SalaryRevision& r) { return r.rowpos == rowpos; });
  return it == revisions_.cend() ? std::nullopt : std::optional<SalaryRevision>(*it);
}

void FRM_EMPLOYEE_CHANGE::tell_months(const QList<QDate>& computed, const std::optional<SalaryRevision>& before)
{
  QDate from = dtp_CHGDATE->date();
  QDate to = DTP_WET->date();
  if (before) {
    // The period spans the old and the new dates together. When a revision of 1 March to 31 August
    // becomes 15 April to 30 June, from is 1 March and to is 31 August, so the months it no longer
    // covers are named too.
    from = std::min(from, before->chgdate);
    to = std::max(to, before->wet);
  }
  const QString ecode = employee()->ecode;
  QStringList notes;
  // The start goes back to the first of its month, so a revision beginning on 15 April still
  // counts April among the paid months.
  if (const QList<QDate> paid =
        revised_months(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, ecode, MONTH_FIRST_DATE(from), to).paid;
      !paid.isEmpty())
    notes << paid_months_note(paid);
  if (const QList<QDate> marked = months_marked(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, ecode, computed);
      !marked.isEmpty())
    notes << marked_months_note(marked);
  // Both notes share one box, with an empty line between them; when neither applies no box
  // appears.
  if (!notes.isEmpty())
    SHOW_MESSAGE(ctx_, 1, notes.join(QStringLiteral("\r\r")), QStringLiteral("64"));
}
