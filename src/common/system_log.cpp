/*
 * Keeps two logs in the database: system_log, whose sign-in rows list the windows a user has open,
 * and work_log, whose rows stay uncompleted until work on a document is finished. "NEW" inserts
 * the sign-in row; later actions find it again by user name and stamp, so both must stay the same
 * through a sign-in. WindowLogGuard ties adding and removing a window's tag to its own lifetime.
 * Row changes go through write_program_log, while the count of open windows is kept on the
 * caller's context. Document work is noted either through WORK_LOG_ENTRY, which finds uncompleted
 * rows by document, or through WorkLogRun, which holds on to one row by its rowpos.
 */
#include "common/system_log.h"

#include "common/dates.h"
#include "common/query_executor.h"
#include "common/sql_dialect.h"
#include "common/system_log_writer.h"
#include "common/value_format.h"

#include <QMap>
#include <QSet>

#include <stdexcept>

namespace {

void set_pic_login(AppContext& ctx, bool visible)
{
  ctx.PIC_LOGIN_visible = visible;
  if (ctx.on_pic_login_visibility)
    ctx.on_pic_login_visibility(visible);
}

// Opens the sign-in row of the user and stamp; false when the query failed.
bool open_sign_in_row(AppContext& ctx, Recordset& rs, const QString& user_name, const QString& stamp)
{
  // An empty result still returns true, so callers must test eof() as well. The user name matches
  // in any letter case, the stamp only exactly.
  return EXECUTESQLQUERY(ctx,
                         QStringLiteral("SELECT * FROM system_log WHERE %1 AND li = $2 ORDER BY rowpos")
                           .arg(text_equals(QStringLiteral("suser"), 1)),
                         &rs, ado::LockOptimistic, QStringLiteral("SYSTEM_LOG"),
                         {Value(user_name), Value(stamp)});
}

// Removes a single "tag." so that a second window with the same tag stays listed:
// "MAINT.CFY.MAINT." without MAINT becomes "CFY.MAINT.".
QString without_first(const QString& modules, const QString& tag)
{
  QString result = modules;
  const QString entry = tag + u'.';
  const qsizetype at = result.indexOf(entry);
  if (at >= 0)
    result.remove(at, entry.size());
  return result;
}

// Strips trailing blanks only, so that the next tag follows the last full stop directly: "MAINT.
// " plus "CFY." is stored as "MAINT.CFY.".
QString trimmed_right(const QString& text)
{
  qsizetype end = text.size();
  while (end > 0 && text[end - 1] == u' ')
    --end;
  return text.left(end);
}

// A null `lo` is bound as an empty Value() instead of text. Only a null QString counts for this;
// an empty but non-null one would be stored as text.
void insert_row(AppContext& ctx, const QString& user_name, const QString& li, const QString& lo, const QString& tag)
{
  EXECUTESQLQUERY(ctx,
                  QStringLiteral("INSERT INTO system_log (suser, li, lo, smodule, dsn, ecompany, ecomputer)"
                                 " VALUES ($1, $2, $3, $4, $5, $6, $7)"),
                  nullptr, 0, QStringLiteral("SYSTEM_LOG"),
                  {Value(user_name), Value(li), lo.isNull() ? Value() : Value(lo), Value(tag + u'.'),
                   Value(ctx.COMPANY_DSN), Value(ctx.mCOMPANY_NAME), Value(ctx.mSystemName)});
}

// Saves a change of the sign-in row; a failure was reported by the executor.
void save(AppContext& ctx, Recordset& rs)
{
  // "Update" takes the place of a statement here: the executor gets it together with the recordset
  // that holds the changed fields.
  EXECUTESQLQUERY(ctx, QStringLiteral("Update"), &rs, 0, QStringLiteral("SYSTEM_LOG"));
}

} // namespace

namespace {

// The sign-in row's change for the action, on the writer's context (or a worker's).
void write_sign_in_entry(AppContext& ctx, const QString& action, const QString& user_name, const QString& stamp,
                         const QString& sign_out, const QString& tag)
{
  if (action == QLatin1String("NEW")) {
    insert_row(ctx, user_name, stamp, QString(), tag);
    return;
  }
  // The stamp goes into `lo` and fixed words into `li`, so open_sign_in_row, which looks for the
  // stamp in `li`, does not take this row for the sign-in row.
  if (action == QLatin1String("OTHER")) {
    insert_row(ctx, user_name, QStringLiteral("WARNING IGNORED"), stamp, tag);
    return;
  }
  Recordset rs;
  // The order matters: eof() is asked only once the query has succeeded.
  const bool found = open_sign_in_row(ctx, rs, user_name, stamp) && !rs.eof();
  if (action == QLatin1String("ADD")) {
    const QString emodule = found ? rs.Fields(QStringLiteral("EMODULE")).toString() : QString();
    // The length is tested before the new tag is added, and the message does not stop the entry:
    // the tag is still appended below.
    if (emodule.size() > kSystemLogWarnLength)
      ctx.ui->message_box(
        QStringLiteral("Warning. System Log is Out of space. Please close all Options & Login again."),
        msgbox::OkOnly, QString());
    // SMODULE lists the windows open now, EMODULE all those opened during the sign-in. Both gain
    // the tag here, but closing a window takes it out of SMODULE only.
    if (found) {
      rs.SetField(QStringLiteral("SMODULE"),
                  Value(trimmed_right(rs.Fields(QStringLiteral("SMODULE")).toString()) + tag + u'.'));
      rs.SetField(QStringLiteral("EMODULE"), Value(trimmed_right(emodule) + tag + u'.'));
      save(ctx, rs);
    }
    return;
  }
  // "END" and "REMOVE" share this part: both take the tag out of SMODULE, and "END" also sets the
  // sign-out time.
  if (found) {
    const QString smodule = rs.Fields(QStringLiteral("SMODULE")).toString();
    if (action == QLatin1String("END"))
      rs.SetField(QStringLiteral("LO"), Value(sign_out));
    if (smodule.contains(tag + u'.'))
      rs.SetField(QStringLiteral("SMODULE"), Value(without_first(smodule, tag)));
    // With neither field set there is no edit pending, as when "REMOVE" finds no such tag, and
    // nothing is sent to the database.
    if (rs.EditMode() != ado::EditNone)
      save(ctx, rs);
  }
}

} // namespace

// Without an APP_NAME, or with an action other than the five known ones, it returns before
// anything is written or counted.
void SYSTEM_LOG_ENTRY(AppContext& ctx, const QString& action, const QString& user_name, const QString& stamp,
                      const QString& sign_out, const QString& tag)
{
  if (ctx.APP_NAME.isEmpty())
    return;
  const bool add = action == QLatin1String("ADD");
  const bool remove = action == QLatin1String("REMOVE");
  if (!add && !remove && action != QLatin1String("END") && action != QLatin1String("NEW")
      && action != QLatin1String("OTHER"))
    return;
  // The lambda copies its strings because it may run after this call has returned, and it works on
  // the context handed to it, not on the caller's.
  write_program_log(ctx, [action, user_name, stamp, sign_out, tag](AppContext& own) {
    write_sign_in_entry(own, action, user_name, stamp, sign_out, tag);
  });
  // The windows open are counted here, as they open and close, whenever their rows are written.
  if (add && ++ctx.open_window_count == 1)
    set_pic_login(ctx, false);
  // Only the step to zero shows the picture again: closing one of two windows takes the count from
  // 2 to 1 and changes nothing.
  if (remove && --ctx.open_window_count == 0)
    set_pic_login(ctx, true);
}

namespace {

// A condition and its parameters, kept together because the $ numbers in `where` are positions in
// `params`. log_action uses the same pair for its SELECT and its closing UPDATE.
struct DocumentKey {
  QString where;
  QList<Value> params;
};

DocumentKey document_key(AppContext& ctx, const QString& form, const QString& doc_series, long long number,
                         const QDate& date)
{
  DocumentKey key;
  key.where = QStringLiteral("company = $1 AND %1 AND %2 AND doc_number = $4")
                .arg(text_equals(QStringLiteral("doc_form"), 2), text_equals(QStringLiteral("doc_series"), 3));
  key.params = {Value(ctx.mCOMPANY_NUMBER), Value(form), Value(doc_series), Value(static_cast<long long>(number))};
  // The date must be appended last, as $5, since the first four places are taken. Without a valid
  // date the condition matches rows of any date.
  if (date.isValid()) {
    key.where += QStringLiteral(" AND doc_date = $5");
    key.params << Value(date);
  }
  // A null `completed` counts as not completed. Finished rows never match, so new work on the same
  // document starts a new row.
  key.where += QStringLiteral(" AND COALESCE(completed, 0) = 0");
  return key;
}

bool is_part_of_load(const QString& detail)
{
  // The test runs from the fixed word to the detail: "Load", "Lo" and an empty detail are true,
  // while "Loading" and "Save" are false.
  return QStringLiteral("Load").contains(detail);
}

} // namespace

// True means that nothing holds the user up, which includes a failed query. `found` is appended to
// and not cleared first, so the caller decides what it starts with.
bool check_open_documents(AppContext& ctx, const QString& form, QString& found)
{
  Recordset rs;
  if (!EXECUTESQLQUERY(ctx,
                       QStringLiteral("SELECT * FROM work_log WHERE company = $1 AND %1"
                                      " AND COALESCE(completed, 0) = 0 ORDER BY doc_series, doc_number, rowpos")
                         .arg(text_equals(QStringLiteral("doc_form"), 2)),
                       &rs, ado::LockPessimistic, QStringLiteral("WORK_LOG"),
                       {Value(ctx.mCOMPANY_NUMBER), Value(form)}))
    return true;
  if (rs.eof())
    return true;
  QString list;
  QSet<QString> listed;
  for (; !rs.eof(); rs.MoveNext()) {
    const QString series = rs.Fields(QStringLiteral("DOC_SERIES")).toString();
    const Value number = rs.Fields(QStringLiteral("DOC_NUMBER"));
    // Whole entries are compared: "L-DEL CLK - 0" is no double of "CL-DEL CLK - 0".
    const QString entry = series + QStringLiteral(" - ") + number.toString();
    // Rows come sorted by series, number and rowpos, so the first row of a document is listed and
    // left open, and later rows with the same entry are closed as doubles.
    if (listed.contains(entry)) {
      const QString log = rs.Fields(QStringLiteral("ACTION_LOG")).toString();
      rs.SetField(QStringLiteral("ACTION_LOG"), Value((log + QStringLiteral(",CLOSED")).left(kWorkLogActionSize)));
      rs.SetField(QStringLiteral("COMPLETED"), Value(1));
      EXECUTESQLQUERY(ctx, QStringLiteral("Update"), &rs, 0, QStringLiteral("WORK_LOG"));
    } else {
      listed.insert(entry);
      list += entry + QStringLiteral("\r\n");
      // The caller's list differs from the one shown: series and number run together, each
      // document ended by a comma.
      found += series + FORMAT_COLUMN(ctx, number, 10, 0).trimmed() + u',';
    }
  }
  ctx.ui->message_box(QStringLiteral("Unsaved Documents Found. Please Complete and Save them\r\n\r\n") + list,
                      msgbox::OkOnly | msgbox::Critical, QString());
  return false;
}

// Returns true when the action is completed or when a load needs no entry. It returns false after
// a failed look-up, and also after an uncompleted action has been noted normally, so false alone
// does not mean an error.
bool log_action(AppContext& ctx, const WorkAction& action)
{
  // Series and action share one column: series "CL" with action "DEL CLK" is stored, and looked
  // up, as "CL-DEL CLK".
  const QString doc_series = action.series + u'-' + action.action;
  const DocumentKey key = document_key(ctx, action.form, doc_series, action.number, action.date);
  Recordset rs;
  if (!EXECUTESQLQUERY(ctx, QStringLiteral("SELECT * FROM work_log WHERE ") + key.where + QStringLiteral(" ORDER BY rowpos"),
                       &rs, ado::LockBatchOptimistic, QStringLiteral("WORK_LOG"),
                       key.params))
    return false;
  if (rs.eof()) {
    // Loading a document does not open a row by itself, even when marked completed. This must come
    // before AddNew, or a new record would be left pending.
    if (is_part_of_load(action.detail))
      return true;
    rs.AddNew();
    rs.SetField(QStringLiteral("COMPANY"), Value(ctx.mCOMPANY_NUMBER));
    rs.SetField(QStringLiteral("EUSER"), Value(ctx.DCMB_USERNAME));
    rs.SetField(QStringLiteral("EDATE"), Value(ctx.clock->now()));
    rs.SetField(QStringLiteral("ESYSTEM"), Value(ctx.mSystemName));
    rs.SetField(QStringLiteral("DOC_FORM"), Value(action.form));
    rs.SetField(QStringLiteral("DOC_SERIES"), Value(doc_series));
    rs.SetField(QStringLiteral("DOC_NUMBER"), Value(action.number));
    if (action.date.isValid())
      rs.SetField(QStringLiteral("DOC_DATE"), Value(action.date));
  }
  // Reached with a load only when a row already exists; that row keeps its log and revision time.
  if (!action.completed && is_part_of_load(action.detail))
    return true;
  // Details build up separated by commas: "New" and then "Save" give "New,Save". At the size limit
  // the earlier text is kept and the end is cut off.
  const QString log = rs.Fields(QStringLiteral("ACTION_LOG")).toString();
  rs.SetField(QStringLiteral("ACTION_LOG"),
              Value((log.isEmpty() ? action.detail : log + u',' + action.detail).left(kWorkLogActionSize)));
  rs.SetField(QStringLiteral("COMPLETED"), Value(action.completed ? 1 : 0));
  rs.SetField(QStringLiteral("REVDATE"), Value(ctx.clock->now()));
  EXECUTESQLQUERY(ctx, QStringLiteral("UpdateBatch"), &rs, 0, QStringLiteral("WORK_LOG"));
  // The recordset changed just one row. This statement completes the remaining open rows under the
  // same key, which without a date means those of every date.
  if (action.completed)
    EXECUTESQLQUERY(ctx, QStringLiteral("UPDATE work_log SET completed = 1 WHERE ") + key.where, nullptr, 0,
                    QStringLiteral("WORK_LOG"), key.params);
  return action.completed;
}

// Inserts a row without looking for an open one. It calls the connection directly and catches
// nothing, so a db::Error reaches the caller. $7 serves as both entry and revision time, so the
// two start equal.
WorkLogRun::WorkLogRun(AppContext& ctx, const WorkAction& start) : ctx_(ctx)
{
  const QDateTime now = ctx.clock->now();
  const db::Result r = ctx.CS_BRIMVALETTA.exec(
    QStringLiteral("INSERT INTO work_log (company, doc_form, doc_series, doc_number, doc_date, euser, edate, esystem, "
                   "action_log, completed, revdate) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, left($9, $10), 0, $7) "
                   "RETURNING rowpos"),
    {Value(ctx.mCOMPANY_NUMBER), Value(start.form), Value(start.series + u'-' + start.action), Value(start.number),
     start.date.isValid() ? Value(start.date) : Value(), Value(ctx.DCMB_USERNAME), Value(now), Value(ctx.mSystemName),
     Value(start.detail), Value(kWorkLogActionSize)});
  // RETURNING gives the number of the new row, by which close() finds exactly this row whatever
  // else is open for the document.
  rowpos_ = r.value(0, 0).toInt();
}

// A null action_log joined with ',' stays null, and COALESCE turns it into '', so the log becomes
// just "Done" with no leading comma; "Start" becomes "Start,Done".
void WorkLogRun::close(const QString& detail)
{
  ctx_.CS_BRIMVALETTA.exec(
    QStringLiteral("UPDATE work_log SET action_log = left(COALESCE(action_log || ',', '') || $2, $3), completed = 1, "
                   "revdate = $4 WHERE rowpos = $1"),
    {Value(rowpos_), Value(detail), Value(kWorkLogActionSize), Value(ctx_.clock->now())});
}

// `action_word` has two roles: for the detail "Check" it receives the list of open documents,
// otherwise it supplies the action. "Check" returns before the date is read, so series, number and
// date have no effect on it.
bool WORK_LOG_ENTRY(AppContext& ctx, const QString& form, const QString& series, QString& action_word,
                    long long number, const QString& date_text, const QString& detail, bool completed)
{
  if (detail == QLatin1String("Check"))
    return check_open_documents(ctx, form, action_word);
  QDate date;
  if (!date_text.isEmpty()) {
    const auto day = date_of_text(ctx, date_text);
    // An unreadable date throws, because an invalid QDate passed on would widen the key to rows of
    // any date.
    if (!day)
      throw std::invalid_argument(
        QStringLiteral("The work-log date \"%1\" is not a date").arg(date_text).toStdString());
    date = day->date();
  }
  // The braces fill WorkAction by position, so this order must follow the order of its fields.
  return log_action(ctx, {form, series, action_word, number, date, detail, completed});
}

// Names are matched exactly, letter case included, and an unknown window gives an empty tag, which
// WindowLogGuard counts but does not log. Tags need not be unique: two windows share "EMP LEV REQ"
// and look the same in the log.
QString module_tag(const QString& window_name)
{
  static const QMap<QString, QString> tags = {
    {QStringLiteral("MDI_START_FRM"), QStringLiteral("MAIN MENU")},
    {QStringLiteral("FRM_MAINTAINANCE"), QStringLiteral("MAINT")},
    {QStringLiteral("FRM_CFY"), QStringLiteral("CFY")},
    {QStringLiteral("FRM_PARAMETERS"), QStringLiteral("PARAMETER")},
    {QStringLiteral("FRM_SECURITY"), QStringLiteral("SECURITY")},
    {QStringLiteral("FRM_PAYROLLS_SETUP"), QStringLiteral("PaySetup")},
    {QStringLiteral("FRM_TRANSFERING_DATA"), QStringLiteral("TRNF DTA")},
    {QStringLiteral("FRM_EMPLOYEE_MASTER"), QStringLiteral("Pres_Mast")},
    {QStringLiteral("FRM_EMPLOYEE_FAMILY"), QStringLiteral("EMP_FAM")},
    {QStringLiteral("FRM_EMPLOYEE_QUALIFICATION"), QStringLiteral("EMP_QUAL")},
    {QStringLiteral("FRM_EMPLOYEE_CHANGE"), QStringLiteral("PERS_SUBS")},
    {QStringLiteral("FRM_SALARY_STRUCTURE"), QStringLiteral("SAL STRU")},
    {QStringLiteral("FRM_SALARY_SLAB"), QStringLiteral("SAL SLAB")},
    {QStringLiteral("FRM_EMPLOYEE_MONTHLY_ENTRY"), QStringLiteral("PERS_MTH_ENT")},
    {QStringLiteral("FRM_EMPLOYEE_ARREAR_PAYABLE"), QStringLiteral("EMP_ARR")},
    {QStringLiteral("RPA_MONTHLY_ENTRY_CHECK_LIST"), QStringLiteral("EMP CHKLST")},
    {QStringLiteral("RPA_OVER_TIME_CHECK_LIST"), QStringLiteral("OT CHKLST")},
    {QStringLiteral("FRM_TDS_CALCULATOR"), QStringLiteral("TDS CALC")},
    {QStringLiteral("RPA_FORM12A_MONTHLY_PF_RETURN"), QStringLiteral("PF MTH")},
    {QStringLiteral("RPA_FORM12_AR"), QStringLiteral("ATT DLY")},
    {QStringLiteral("FRM_LEAVE_MASTER"), QStringLiteral("LEV MAST")},
    {QStringLiteral("FRM_LEAVE_ELIGIBLITY"), QStringLiteral("LEV ELIG")},
    {QStringLiteral("FRM_EMPLOYEE_ATTENDENCE"), QStringLiteral("EMP ATT")},
    {QStringLiteral("FRM_EMPLOYEE_INOUT"), QStringLiteral("EMP INOUT")},
    {QStringLiteral("FRM_MARK_MONTHLY_HOLIDAY"), QStringLiteral("MRK HOL")},
    {QStringLiteral("FRM_EMPLOYEE_ROTATE_SHIFT"), QStringLiteral("ROT SHFT")},
    {QStringLiteral("FRM_EMPLOYEE_LEAVE_REQUISITION"), QStringLiteral("EMP LEV REQ")},
    {QStringLiteral("FRM_CASUAL_WORKER_RECRUITMENT"), QStringLiteral("EMP LEV REQ")},
    {QStringLiteral("FRM_EMPLOYEE_LOAN_REQUISITION"), QStringLiteral("LON_REQ")},
    {QStringLiteral("RPA_EMPLOYEE_LOAN_STATUS"), QStringLiteral("LOAN_STATUS")},
    {QStringLiteral("RPA_SALARY_SLIP"), QStringLiteral("SAL SLIP")},
    {QStringLiteral("RPA_SALARY_PAID_FOR_MONTH"), QStringLiteral("SAL_REG")},
    {QStringLiteral("FRM_PAYMENT_REGISTER"), QStringLiteral("PMNT REG")},
    {QStringLiteral("RPA_BANK_CHEQUE_CASH_REPORT"), QStringLiteral("PMNT LST")},
    {QStringLiteral("FRM_EMPLOYEE_PAYMENT_HISTORY"), QStringLiteral("EMP HIST")},
    {QStringLiteral("FRM_ANNUAL_SALARY_LEDGER"), QStringLiteral("ANL SAL LED")},
    {QStringLiteral("FRM_REIMBURSEMENT_REPORT"), QStringLiteral("REMB REP")},
    {QStringLiteral("RPA_PAYEE"), QStringLiteral("ITAX")},
    {QStringLiteral("RPA_GRATUITY_RETIREMENT_REPORT"), QStringLiteral("GRAT_REP")},
    {QStringLiteral("RPA_PF_ANNEXURE"), QStringLiteral("PF ANEX")},
    {QStringLiteral("RPA_FORM4_AR"), QStringLiteral("ATT4A")},
  };
  return tags.value(window_name);
}

// A window without a tag does not register itself: it writes nothing into the log, but counts as
// open, so that the main window's status panel makes room for it as for any other.
WindowLogGuard::WindowLogGuard(AppContext& ctx, QString tag) : ctx_(ctx), tag_(std::move(tag))
{
  // SYSTEM_LOG_ENTRY does its own counting, so only the branch without a tag counts here, under
  // the same APP_NAME condition. Use `tag_`, as `tag` has been moved from.
  if (!tag_.isEmpty())
    SYSTEM_LOG_ENTRY(ctx_, QStringLiteral("ADD"), ctx_.DCMB_USERNAME, ctx_.mLITM, QString(), tag_);
  else if (!ctx_.APP_NAME.isEmpty() && ++ctx_.open_window_count == 1)
    set_pic_login(ctx_, false);
}

// Mirrors the constructor branch for branch, which keeps the count balanced. User name and stamp
// are read from the context again at this point, so the row is found only if they still are what
// they were when the window opened.
WindowLogGuard::~WindowLogGuard()
{
  if (!tag_.isEmpty())
    SYSTEM_LOG_ENTRY(ctx_, QStringLiteral("REMOVE"), ctx_.DCMB_USERNAME, ctx_.mLITM, QString(), tag_);
  else if (!ctx_.APP_NAME.isEmpty() && --ctx_.open_window_count == 0)
    set_pic_login(ctx_, true);
}
