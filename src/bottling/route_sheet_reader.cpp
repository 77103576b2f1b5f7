// Reading a route settlement sheet and posting it.
#include "bottling/route_sheet_reader.h"

#include "bottling/bottle_document_reads.h"
#include "bottling/bottle_row_maps.h"
#include "common/app_context.h"
#include "common/company_row.h"
#include "db/advisory_locks.h"
#include "db/column_of.h"
#include "ledger/posting_writer.h"
#include "schema/account.h"

namespace bottling {

namespace {

QString chq_columns()
{
  QStringList names;
  for (int i = 1; i <= 9; ++i)
    names << QStringLiteral("r.chq%1, r.chq%1no").arg(i);
  return names.join(QStringLiteral(", "));
}

// The reads of a sheet in the order they are sent.
enum RouteRead { RowsRead, LinesRead, AccountsRead, SalemanRead, CompanyRead, CreditorsRead, RouteReads };

QList<RouteRow> rows_of(const db::Result& r)
{
  // The cheques are nine numbered column pairs, and the name comes from the chart of accounts:
  // both read beside the map.
  QList<RouteRow> rows = route_row_map().read(r);
  for (int row = 0; row < rows.size(); ++row) {
    rows[row].acname = r.value(row, r.column_index(QStringLiteral("acname"))).toString();
    for (int i = 0; i < 9; ++i) {
      rows[row].chq[i] = r.value(row, r.column_index(QStringLiteral("chq%1").arg(i + 1))).toDouble();
      rows[row].chqno[i] = r.value(row, r.column_index(QStringLiteral("chq%1no").arg(i + 1))).toString();
    }
  }
  return rows;
}

} // namespace

std::vector<db::Statement> route_sheet_reads(int company, const QString& series, int sn)
{
  const QList<Value> sheet{Value(company), Value(series), Value(sn)};
  const QList<Value> just_company{Value(company)};
  return {
    {QStringLiteral("SELECT %1, %2, (SELECT a.acname FROM acname a WHERE a.mcode = r.party LIMIT 1) AS acname "
                    "FROM bottle_route r WHERE r.company = $1 AND r.series = $2 AND r.sn = $3 ORDER BY r.rowpos")
       .arg(route_row_map().select_list(QStringLiteral("r")), chq_columns()),
     sheet},
    {select_of(bottle_line_map(),
               QStringLiteral("company = $1 AND fill_empty = 'M' AND series = $2 AND sn = $3 ORDER BY rowpos")),
     sheet},
    {select_of(route_accounts_map(), QStringLiteral("company = $1 ORDER BY rowpos LIMIT 1")), just_company},
    // The salesman of the sheet's first row.
    {QStringLiteral("SELECT a.acname FROM acname a WHERE a.mcode = (SELECT r.saleman FROM bottle_route r WHERE "
                    "r.company = $1 AND r.series = $2 AND r.sn = $3 ORDER BY r.rowpos LIMIT 1) LIMIT 1"),
     sheet},
    {select_of(company_row_map(), QStringLiteral("company = $1 ORDER BY rowpos LIMIT 1")), just_company},
    // The parties and bill-to accounts of the sheet whose bills stand on the credit side.
    {QStringLiteral("SELECT a.mcode FROM acname a WHERE %1 AND a.mcode IN (SELECT r.party FROM bottle_route r "
                    "WHERE r.company = $1 AND r.series = $2 AND r.sn = $3 UNION SELECT b.billto FROM bottle b WHERE "
                    "b.company = $1 AND b.fill_empty = 'M' AND b.series = $2 AND b.sn = $3)")
       .arg(schema::creditor_sql(QStringLiteral("a.control"))),
     sheet},
  };
}

RouteSheet route_sheet_of(AppContext& ctx, const QString& series, int sn, std::span<const db::Result> results)
{
  RouteSheet sheet;
  sheet.company = ctx.mCOMPANY_NUMBER;
  sheet.series = series;
  sheet.sn = sn;
  sheet.rows = rows_of(results[RowsRead]);
  sheet.lines = bottle_line_map().read(results[LinesRead]);
  sheet.accounts = route_accounts_map().read(results[AccountsRead]).value(0);
  if (results[SalemanRead].rows() > 0)
    sheet.saleman_name = results[SalemanRead].value(0, 0).toString();
  if (results[CompanyRead].rows() > 0) {
    const CompanyRow company = company_row_map().read(results[CompanyRead], 0);
    sheet.currency = company.currency;
    sheet.version = company.version;
  }
  sheet.creditors = db::column_of(results[CreditorsRead]);
  const QDateTime now = ctx.clock->now();
  sheet.today = now.date();
  sheet.now = now.time().toString(QStringLiteral("HH:mm"));
  sheet.user = ctx.DCMB_USERNAME;
  sheet.system = ctx.mSystemName;
  return sheet;
}

void POST_ROUTE_SETTLEMENT(AppContext& ctx, const QString& series, int sn)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  db::Transaction tx(conn);
  // The sheet's lock, the one its re-post takes, before it is read: two postings of one sheet take
  // turns, and the second posts what the first left.
  const db::LockKey sheet = db::bottle_document_lock(ctx.mCOMPANY_NUMBER, QStringLiteral("M"), series, sn);
  std::vector<db::Statement> batch{db::LockSet().add(sheet).statement()};
  for (db::Statement& read : route_sheet_reads(ctx.mCOMPANY_NUMBER, series, sn))
    batch.push_back(std::move(read));
  const std::vector<db::Result> results = conn.exec_batch(batch);
  write_posting_plan(conn, route_settlement_plan(route_sheet_of(ctx, series, sn, std::span(results).subspan(1))));
  tx.commit();
}

} // namespace bottling
