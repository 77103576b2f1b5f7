#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct AppContext;

namespace stores {

// The document series of the warehouses (or of an order type) as a list offers them, with the
// codes of the warehouses read. `kind` "I" gives the inward series, "O" the outward ones (a
// warehouse without its own outward series serves both with its inward ones), anything else
// both. With an order type, only the series its list allows remain.
struct SeriesList {
  QStringList series;
  QStringList store_codes;
  bool any = false; // entries remain
};
SeriesList FILL_SERIES_LIST(AppContext& ctx, const QString& store_name, const QString& kind, const QString& order_type);

// One warehouse the user may use, with what the stores forms need of it.
struct UserStore {
  QString code;        // ABVR
  QString description;
  QString company;     // ECODE: empty means the signed-in company
  QString inward_series;
  QString outward_series;
  QString further_text; // LINE2
};
struct UserStores {
  QList<UserStore> stores;  // every permitted warehouse, by name
  QStringList listed;       // mode "L": the codes of those of the signed-in company
  QString codes;            // all codes, comma-separated
};
// The warehouses the signed-in user holds a right to (a SECURITY_ST row of the company naming
// the warehouse and, as one of its comma-separated names, the user), limited to `keep` when
// given.
UserStores LOAD_USER_STORES(AppContext& ctx, const QString& mode, const QStringList& keep = {});

// The entries of a lookup type as lists offer them: the description, and unless hidden ":;" and
// the code. `account_column` lists only the entries that column of the chart of accounts uses.
// Empty (nothing, so that the list keeps what it had) when no row is found or the program has
// no name yet.
struct CodeListQuery {
  QString type;            // lookup type, or "QUERY" for `statement`
  QString account_column;
  QString statement;       // with type "QUERY": a statement of the program giving ABVR, DESCRIPTION
  bool codes_hidden = false;
  bool all_locations = false; // ignore the location's lists of rate charts and warehouses
};
std::optional<QStringList> FILL_CODE_LIST(AppContext& ctx, const CodeListQuery& query);

// The codes of a quoted location list ('A01','A02').
QStringList location_codes(const QString& quoted);

// The code of a list entry: what follows ":;" (the whole entry when there is none).
QString entry_code(const QString& entry);

} // namespace stores
