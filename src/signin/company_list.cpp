/*
 * Finds the companies a user may sign in to and prepares the greeting. open_company_list comes
 * first: it leaves CS_START open on the company list and sets the connection globals from it. The
 * list queries go through EXECUTESQLQUERY under the PRE LOGIN label. company_type_condition writes
 * the filter text and type_parameter supplies its value, so company_groups and listed_companies
 * keep to the same companies.
 */
#include "signin/company_list.h"

#include "common/app_context.h"
#include "common/company_connection.h"
#include "common/messages.h"
#include "common/query_executor.h"
#include "common/texts.h"
#include "signin/login_lists.h"

bool open_company_list(AppContext& ctx)
{
  // Both connections are closed before the data source is looked up, so a false return leaves
  // neither open.
  ctx.CS_BRIMVALETTA.close();
  ctx.CS_START.close();
  const std::optional<db::DataSource> source = ctx.data_sources.find(kCompanyListSource);
  if (!source)
    return false;
  // The loop ends at the first login that opens the list. Pair 1 is tried even with an empty
  // login, while later empty pairs are skipped: with only pairs 2 and 5 filled, the tries are 1, 2
  // and 5.
  for (int number = 1; number <= kStartupLoginPairs && !ctx.CS_START.is_open(); ++number) {
    const LoginPair pair = ctx.logins.pair(number);
    if (pair.login.isEmpty() && number > 1)
      continue;
    try {
      ctx.CS_START.open(kCompanyListSource, *source, pair.login, pair.password);
    } catch (const db::Error&) {
      // The next login of the list may be the right one.
    }
  }
  if (!ctx.CS_START.is_open())
    return false;
  set_connection_globals(ctx, ctx.CS_START);
  return true;
}

// Only the column is upper-cased, so APP_NAME has to be in capitals. With "PAY", the type "pay"
// matches as a name and "Payroll" because it contains PAY. The second test looks for the whole of
// APP_NAME, commas included.
QString company_type_condition(const AppContext& ctx, int parameter)
{
  if (ctx.APP_NAME.isEmpty())
    return QStringLiteral("TRUE");
  return QStringLiteral("(upper(company_type) = ANY (string_to_array($%1, ',')) OR strpos(upper(company_type), $%1) > 0)")
    .arg(parameter);
}

namespace {

// Must stay in step with company_type_condition: "TRUE" has no placeholder, and PostgreSQL rejects
// a value that the statement has no place for.
QList<Value> type_parameter(const AppContext& ctx)
{
  return ctx.APP_NAME.isEmpty() ? QList<Value>{} : QList<Value>{Value(ctx.APP_NAME)};
}

} // namespace

// A failed query and a list without groups both return an empty list.
QStringList company_groups(AppContext& ctx)
{
  QStringList groups;
  Recordset rs;
  if (!EXECUTESQLQUERY(ctx,
                       QStringLiteral("SELECT DISTINCT company_dsn FROM brimvaletta WHERE COALESCE(company_dsn, '') <> '' AND ")
                         + company_type_condition(ctx, 1) + QStringLiteral(" ORDER BY company_dsn"),
                       &rs, ado::LockReadOnly, kPreLabel, type_parameter(ctx)))
    return groups;
  for (rs.MoveFirst(); !rs.eof(); rs.MoveNext())
    groups << rs.Fields(0).toString();
  return groups;
}

// No company type filter applies here, so the row may be one that listed_companies leaves out.
std::optional<CompanyRow> company_list_head(AppContext& ctx)
{
  Recordset rs;
  if (!EXECUTESQLQUERY(ctx,
                       QStringLiteral("SELECT company, COALESCE(version, '1') AS version, minversion, psound "
                                      "FROM brimvaletta ORDER BY rowpos LIMIT 1"),
                       &rs, ado::LockReadOnly, kPreLabel)
      || rs.eof())
    return std::nullopt;
  return company_row_map().read(rs);
}

std::optional<QStringList> listed_companies(AppContext& ctx, const QString& group)
{
  QList<Value> params = type_parameter(ctx);
  // The group takes the number after the values already there: $2 when $1 holds APP_NAME, $1 when
  // the application has no name.
  const int next = static_cast<int>(params.size()) + 1;
  QString where = company_type_condition(ctx, 1);
  if (group.isEmpty()) {
    where += QStringLiteral(" AND COALESCE(hico, 0) = 0");
  } else {
    where += QStringLiteral(" AND company_dsn = $%1").arg(next);
    params << Value(group);
  }
  Recordset rs;
  if (!EXECUTESQLQUERY(ctx, QStringLiteral("SELECT company, company_name FROM brimvaletta WHERE ") + where
                              + QStringLiteral(" ORDER BY company_name"),
                       &rs, ado::LockReadOnly, kPreLabel, params))
    return std::nullopt;
  QStringList names;
  for (rs.MoveFirst(); !rs.eof(); rs.MoveNext())
    names << company_row_map().read(rs).company_name;
  return names;
}

// Hours 21 to 23 and 0 to 5 fall through to the general greeting.
QString greeting_text(const AppContext& ctx, int hour)
{
  QString first;
  if (hour >= 6 && hour <= 11)
    first = GET_TEXT(ctx, 115, QStringLiteral("GOOD MORNING"));
  else if (hour >= 12 && hour <= 15)
    first = GET_TEXT(ctx, 116, QStringLiteral("GOOD AFTERNOON"));
  else if (hour >= 16 && hour <= 20)
    first = GET_TEXT(ctx, 117, QStringLiteral("GOOD EVENING"));
  else
    first = GET_TEXT(ctx, 118, QStringLiteral("GREETINGS! WE APPRECIATE YOUR DEDICATION FOR THE COMPANY"));
  return first + GET_TEXT(ctx, 119, QStringLiteral("! WELCOME TO BRIMVALETTA!"));
}

void GREET_USER(AppContext& ctx, bool sound_flag)
{
  ctx.SOUND_ON = sound_flag && ctx.speech && ctx.speech->available();
  if (ctx.SOUND_ON)
    SHOW_MESSAGE(ctx, 0, greeting_text(ctx, ctx.clock->now().time().hour()));
}

QString sign_in_stamp(const QDateTime& at)
{
  return at.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}
