#pragma once

#include "db/db_connection.h"
#include "schema/yearwise_store.h"
#include "stores/issue_walk.h"

#include <QDate>
#include <QSet>
#include <QString>

// The stock of an item in one store as the daily stock view (ST_DAY) counts it, asked of that
// store's own tables: its opening stock and its stock table of each year (a line is kept in the
// table of its store and year). The stock tools ask it for every line of a document; the view
// joins every store's every year, which costs the server more to plan than the store's few tables
// cost to read. The questions of a store are written once in the program's run, one for the
// days of each year, and each planned once in a session, for any item and day of its days: a year
// whose check allows no line by the day is left out of the question, so that a new session pays
// to plan only the tables that can hold the lines asked. The view itself stays for every other
// reader.
namespace stores {

// What the store holds of the item by the day.
struct StoreStock {
  bool listed = false;        // the item has its STNAME row
  bool batch_issue = false;   // kept by batch
  long long lines = 0;        // rows of the view up to the day
  double received = 0;        // up to the day, the opening stock of the day included
  double issued = 0;
  double value = 0;           // received less issued value
  double later_opening = 0;   // opening stock dated after the day
  // The view's rows up to the day, as the stock issue reads them: none unless listed and moved.
  ItemStock by_day() const;
  // The balance ST_DAY_ITM_BAL gives for the item: every opening row, and the rest up to the day.
  double balance() const { return received + later_opening - issued; }
};

// The question over the given tables of the stock tables' layout ($1 to $4: company, store, item
// and day), with the opening stock, for the days from `day` until the next of the tables' years
// begins: those whose names are in `year_checked` have the check of their year, and are left out
// when their year begins after the day (all of them for the Null date). The others may hold lines
// of any day.
QString store_stock_question(const QList<schema::StockTable>& tables, const QSet<QString>& year_checked, const QDate& day);

// The question, to be sent with others (the item's lock, say) in one round trip.
db::Statement store_stock_statement(db::Connection& conn, int company, const QString& store, const QString& item,
                                    const QDate& day);
StoreStock read_store_stock(const db::Result& answer);

// Asks it alone.
StoreStock store_stock(db::Connection& conn, int company, const QString& store, const QString& item, const QDate& day);

// The batches of an item in a store that hold stock (receipts less issues over all days, as
// ST_DAY_BATCH counts them), soonest expiry first, kept to a batch and an expiry when given.
struct BatchQuestion {
  QString store;
  QString item;
  QString batch;   // empty: any
  QDate expiry;    // invalid: any
  QDate day;       // the day of the document, by which the store's years are known
};
struct BatchBalance {
  QString batch;
  double balance = 0;
};
QList<BatchBalance> store_batches(db::Connection& conn, int company, const BatchQuestion& asked);

} // namespace stores
