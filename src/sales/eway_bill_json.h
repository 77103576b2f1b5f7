#pragma once

#include "db/db_connection.h"
#include "db/value.h"

#include <QDate>
#include <QHash>
#include <QIODevice>
#include <QList>
#include <QString>

// The e-way bill file for bulk generation on the government e-way-bill portal (format version
// 1.0.0621): an outer object with "version" and "billLists", one object per bill with its items
// in "itemList". The portal reads keys in a fixed order and tells strings from numbers, so both
// are fixed here; strings are escaped, so the file is valid JSON whatever the rows hold.

// One row of EWAYBILL (one item of a bill; the bill's header values repeat on every row), by
// column name in capitals.
struct EwayBillRow {
  QHash<QString, Value> columns;
  Value operator[](const QString& column) const { return columns.value(column.toUpper()); }
};

// The source document a bill belongs to.
struct EwayBillKey {
  QString fy, io, series;
  qint64 number = 0;
  QDate date;
  bool operator==(const EwayBillKey&) const = default;
};
EwayBillKey eway_bill_key(const EwayBillRow& row);

// Writes the bill of `key` from rows[position] on (the rows of one bill, ordered by item): the
// file's head before the first bill, the list's end after the last. The items end at the first
// row of another document. Returns the position after the bill's rows. The caller opens and
// closes the file.
qsizetype WRITE_EWAY_BILL_JSON(QIODevice& out, const QList<EwayBillRow>& rows, qsizetype position,
                               const EwayBillKey& key, bool first_bill, bool last_bill);

// Writes a whole file: every bill of the rows in turn (a bill being the run of rows of one source
// document). No rows give a file with an empty bill list.
void write_eway_bills_json(QIODevice& out, const QList<EwayBillRow>& rows);

// The company's EWAYBILL rows of the given documents' bills (all of its rows when none is given),
// ordered by document and item.
QList<EwayBillRow> read_eway_bill_rows(db::Connection& conn, int company, const QList<EwayBillKey>& documents = {});

// The cleaning of three header values before they are written.
QString clean_trade_name(QString text); // listed punctuation becomes blanks
QString clean_place(QString text);
QString clean_vehicle_number(QString text); // listed punctuation and blanks removed
