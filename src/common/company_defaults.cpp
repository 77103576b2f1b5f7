/*
 * Reads the company's surroundings from the database: its state code, a financial-year check, the
 * location's code lists and the rows of the group's companies. The loaders take the company from
 * RS_BRIMVALETTA and mCOMPANY_NUMBER, so both must be set before they are called. A query that
 * fails or finds nothing leaves the default or empty lists behind, and the caller gets no error.
 * The rows LOAD_CORPORATES returns are what picked_corporates later searches to turn abbreviations
 * into company numbers.
 */
#include "common/company_defaults.h"

#include "common/app_context.h"
#include "common/company_row.h"
#include "common/messages.h"
#include "common/query_executor.h"
#include "common/sql_dialect.h"
#include "db/catalog.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcDefaults, "brim.defaults", QtWarningMsg)

QString field_text(const Recordset& rs, const QString& name)
{
  // A column the row lacks reads as empty text, so the callers need no check of their own.
  return rs.HasField(name) ? rs.Fields(name).toString() : QString();
}

// Relies on the column order of LOAD_CORPORATES: 0 is the number, 1 the abbreviation. The match is
// exact in letter case, the first row wins, and no match gives empty text.
QString number_of(const QList<QStringList>& companies, const QString& abbreviation)
{
  for (const QStringList& row : companies)
    if (row.value(1) == abbreviation)
      return row.value(0);
  return {};
}

} // namespace

void SET_APPLICATION(AppContext& ctx)
{
  ctx.APP_NAME = QStringLiteral("PAYROLL");
}

QString COMPUTER_NAME(const AppContext& ctx)
{
  return ctx.machine->computer_name().left(255);
}

void LOAD_COMPANY_DEFAULTS(AppContext& ctx)
{
  Recordset rs;
  // Set before the query, so that a failure or an unknown state cannot leave the code of an
  // earlier company standing.
  ctx.STATE_CODE = QStringLiteral("NOT DEFINED");
  const QString state = field_text(ctx.RS_BRIMVALETTA, QStringLiteral("COMP_STATE"));
  // The state's name is matched without regard to letter case: the company row may say KERALA
  // where the list of states says Kerala.
  if (EXECUTESQLQUERY(ctx,
                      QStringLiteral("SELECT DISTINCT COALESCE(line1, '0') AS stcd FROM parameter "
                                     "WHERE upper(type) = 'U' AND %1")
                        .arg(text_equals(QStringLiteral("description"), 1)),
                      &rs, ado::LockReadOnly, QStringLiteral("LOAD DEFAULTS"), {Value(state)})
      && !rs.eof())
    ctx.STATE_CODE = rs.Fields(QStringLiteral("STCD")).toString();

  // Only the presence of a row counts here; its years are not read. A failed query gives no
  // warning, since eof is tested only after success.
  Recordset years;
  if (EXECUTESQLQUERY(ctx,
                      QStringLiteral("SELECT * FROM financial_year WHERE company = $1 ORDER BY year_from, year_to LIMIT 1"),
                      &years, ado::LockReadOnly,
                      QStringLiteral("LOAD DEFAULTS"), {Value(ctx.mCOMPANY_NUMBER)})
      && years.eof())
    SHOW_MESSAGE(ctx, 1, QStringLiteral("System Start Financial Year not Identified. Setting to Current Financial Year"));
}

QString quoted_code_list(const QString& codes)
{
  if (codes.isEmpty())
    return {};
  // The last character is dropped without a look at it, so the text must end in a comma:
  // "A01,A02," becomes A01,A02, then A01','A02, and the outer quotes complete it.
  QString list = codes.left(codes.size() - 1);
  list.replace(u',', QStringLiteral("','"));
  return u'\'' + list + u'\'';
}

LocationLists LOAD_LOCATION(AppContext& ctx)
{
  LocationLists lists;
  // A database the upgrade has not reached yet may lack the location table.
  try {
    if (!db::catalog::table_exists(ctx.CS_BRIMVALETTA, QStringLiteral("locationmaster")))
      return lists;
  } catch (const db::Error& e) {
    // Reading on as if the table were missing leaves the lists empty, which the sign-in survives.
    qCWarning(lcDefaults).noquote() << "cannot tell whether the location table exists:" << e.message();
    return lists;
  }
  Recordset rs;
  // The location column is matched against the company number.
  if (!EXECUTESQLQUERY(ctx, QStringLiteral("SELECT * FROM locationmaster WHERE location = $1"), &rs, ado::LockReadOnly,
                       QStringLiteral("Load Location"),
                       {Value(ctx.mCOMPANY_NUMBER)})
      || rs.eof())
    return lists;
  lists.LOC_ACGROUPS = quoted_code_list(field_text(rs, QStringLiteral("ACGROUPS")));
  lists.LOC_STOREGROUPS = quoted_code_list(field_text(rs, QStringLiteral("STOREGROUPS")));
  lists.LOC_RATECHARTS = quoted_code_list(field_text(rs, QStringLiteral("RATECHARTS")));
  lists.LOC_OFAC = quoted_code_list(field_text(rs, QStringLiteral("OFAC")));
  return lists;
}

QList<QStringList> LOAD_CORPORATES(AppContext& ctx)
{
  QList<QStringList> companies;
  Recordset rs;
  if (!EXECUTESQLQUERY(ctx,
                       QStringLiteral("SELECT c.comp_abvr, c.company, c.company_name, c.company_address, b.gst_no, c.pan "
                                      "FROM brimvaletta c JOIN bottle_control b ON c.company = b.company ORDER BY c.company"),
                       &rs, ado::LockReadOnly, QStringLiteral("LOAD CORP")))
    return companies;
  const QString state = field_text(ctx.RS_BRIMVALETTA, QStringLiteral("COMP_STATE"));
  const Value pin = ctx.RS_BRIMVALETTA.HasField(QStringLiteral("COMP_PIN")) ? ctx.RS_BRIMVALETTA.Fields(QStringLiteral("COMP_PIN")) : Value();
  // A missing, null or empty PIN is written as 0, so an address then ends like "Kerala-0".
  const QString pin_text = pin.isNull() || pin.toString().isEmpty() ? QStringLiteral("0") : pin.toString();
  for (rs.MoveFirst(); !rs.eof(); rs.MoveNext()) {
    const CompanyRow row = company_row_map().read(rs);
    companies << QStringList{
      QString::number(row.company),
      row.comp_abvr,
      row.company_name.section(u'{', 0, 0).trimmed(),
      row.company_address + QStringLiteral(", ") + state + u'-' + pin_text,
      rs.Fields(QStringLiteral("GST_NO")).toString(),
      row.pan,
      state,
    };
  }
  return companies;
}

QString picked_corporates(const QList<QStringList>& companies, const QStringList& listed, const QStringList& picked)
{
  // With a single entry listed, the picks are ignored and the number comes back without quotes,
  // unlike the list built below.
  if (listed.size() <= 1)
    return listed.isEmpty() ? QString() : number_of(companies, listed.first());
  // Walking the listed entries, not the picked ones, keeps list order and passes over picks that
  // are not listed. Nothing picked gives empty text.
  QStringList numbers;
  for (const QString& abbreviation : listed)
    if (picked.contains(abbreviation))
      numbers << u'\'' + number_of(companies, abbreviation) + u'\'';
  return numbers.join(u',');
}
