/*
 * Carries out a Form 3A run from request to files. write_form3a checks the period and the EPF head
 * before it opens anything, then reads each member's groups, builds the card and writes it to both
 * files in the same pass. After both files are closed it reports the months left out. The member
 * query and that report share chosen_members, which numbers its placeholders by the parameters
 * already in the list.
 */
#include "statutory/form3a_run.h"

#include "common/ansi_text.h"
#include "common/app_context.h"
#include "common/settings_files.h"
#include "common/sql_dialect.h"
#include "statutory/form3a_layout.h"
#include "statutory/pf_rules.h"
#include "statutory/statutory_period.h"

namespace {

QString reports(const QString& folder)
{
  return folder.isEmpty() ? install_path(QStringLiteral("REPORTS")) : folder;
}

// The request's conditions over EMPLOYEE_MASTER beyond the company: the one member asked for, the classes.
QString chosen_members(const Form3aRequest& request, QList<Value>& params)
{
  // The caller's own parameters must be in `params` before the call, because the member's
  // placeholder is the list's size after appending: $3 from form3a_members, which starts with two,
  // and $4 from write_form3a, which starts with three.
  QString where;
  if (!request.only_ecode.isEmpty()) {
    params << Value(request.only_ecode);
    where += QStringLiteral(" AND ") + text_equals(QStringLiteral("ecode"), static_cast<int>(params.size()));
  }
  return where + class_conditions(request.filter, params);
}

} // namespace

QString form3a_card_path(const QString& folder) { return reports(folder) + QStringLiteral("/FORM3A.TXT"); }
QString a3dbf_path(const QString& folder) { return reports(folder) + QStringLiteral("/A3DBF.TX"); }

QList<StatutoryMember> form3a_members(db::Connection& conn, int company, const Form3aRequest& request,
                                      const QString& pf_column)
{
  QList<Value> params{Value(company), Value(request.from)};
  const QString where = QStringLiteral("company = $1 AND ")
                        + pf_members_sql(documented_salary_rows_sql(QStringLiteral("s")), pf_column,
                                         QStringLiteral("s.mth >= $2"));
  const QString chosen = chosen_members(request, params);
  return statutory_member_map().select(conn, where + chosen + member_order_sql(request.order), params);
}

Form3aOutcome write_form3a(AppContext& ctx, const Form3aRequest& request, const QString& folder)
{
  const int months = months_spanned(request.from, request.to);
  if (months < 0)
    return {Form3aResult::DateWrong, 0, QStringLiteral("DATE IS WRONG")};
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const std::optional<StatutoryHead> epf =
    statutory_head(conn, ctx.mCOMPANY_NUMBER, ctx.DTP_WRKDT, {QStringLiteral("EPF")});
  // The head's description and calcval go into the query for every member's groups, so a head with
  // a blank calcval is refused like a missing one.
  if (!epf || epf->calcval.trimmed().isEmpty())
    return {Form3aResult::NoEpfHead, 0, QStringLiteral("EPF Salary Head not Defined for the Month")};
  const PfSettings settings = read_pf_settings(conn, ctx.mCOMPANY_NUMBER);
  const Form3aHeading heading{request.from, request.to, settings.epf_no, ctx.mCOMPANY_NAME};

  AnsiTextWriter data(a3dbf_path(folder));
  AnsiTextWriter cards(form3a_card_path(folder));
  if (!data.open() || !cards.open())
    return {Form3aResult::NotWritten, 0, QStringLiteral("Report not written: ") + cards.path()};
  // Groups are read by wage month, one month before the return month: a period from April 2019 to
  // March 2020 reads March 2019 to February 2020.
  const QDate first = wage_month(request.from);
  const QDate last = wage_month(request.to);
  Form3aOutcome outcome;
  for (const StatutoryMember& m : form3a_members(conn, ctx.mCOMPANY_NUMBER, request, epf->description)) {
    const QList<PfGroup> groups =
      pf_groups(conn, ctx.mCOMPANY_NUMBER, m.ecode, epf->description, epf->calcval, first, last, PfRows::CardRows);
    const Form3aCard card = form3a_card(m, groups, request.from, months, request.to, settings);
    for (const QString& line : form3a_card_lines(ctx, heading, card))
      cards.write_line(line);
    data.write_line(a3dbf_fields(ctx, settings.epf_no, card).join(u',') + u',');
    // An empty line follows every record in the data file.
    data.write_line(QString());
    ++outcome.cards;
  }
  // A failure on closing also makes the run NotWritten, though the outcome still carries the
  // number of cards composed.
  if (!cards.close() || !data.close())
    return {Form3aResult::NotWritten, outcome.cards, QStringLiteral("Report not written: ") + cards.path()};
  // The conditions are built again because here three parameters come first, so the placeholder
  // numbers differ from those in form3a_members. The report does not change the outcome.
  QList<Value> params{Value(ctx.mCOMPANY_NUMBER), Value(first), Value(last)};
  const QString chosen = chosen_members(request, params);
  say_left_out(ctx, pf_left_out(conn, epf->description, QStringLiteral("s.mth >= $2 AND s.mth <= $3"), chosen, params),
               QStringLiteral("Form 3A cards"));
  return outcome;
}
