#pragma once

#include "db/db_connection.h"

#include <QString>

struct AppContext;

namespace stores {

// The code of a new item: the first five characters of its name padded with blanks, then a serial
// with leading zeros up to the width of the item code column, one above the highest serial of the
// codes that begin with those letters. The serials of a prefix are taken under a lock held until
// the caller's transaction ends, so two workstations adding items of one prefix never get one
// code; outside a transaction the lock ends with the statement.
QString NEXT_ITEM_CODE(db::Connection& conn, const QString& item_name);

// Makes a colour (or other) variant of an item: the item becomes the "N/A" variant of its group
// unless it is a variant already, and a copy of it under a new code is named after the base
// name and the colour. Returns the new code. One transaction, under the item's lock shared: an item
// another workstation merged away throws CodeGone, nothing written.
struct VariantSplit {
  QString code;
  QString name;
  QString colour;
  QString group;        // empty: the first 50 characters of the name
  int longest_name = 0; // the longest item name allowed
};
QString SPLIT_ITEM_VARIANT(db::Connection& conn, int company, const VariantSplit& split);

// Adds the lookup entry of the type with the description when there is none, numbered one above
// the type's highest code (the number is also its ECODE), under the lookup list's lock.
void ENSURE_PARAMETER(db::Connection& conn, const QString& type, const QString& description, const QString& abbreviation);

// Asks for a fresh evaluation of the item's stock in the store (STEVAL_ITEM, ECHANGE 1), under the
// item's lock shared: an item another workstation merged away throws CodeGone, nothing written.
void MARK_ITEM_FOR_EVALUATION(AppContext& ctx, const QString& item, const QString& store);

// Empties the item's evaluation date.
void CLEAR_EVALUATION_DATE(db::Connection& conn, const QString& item);

} // namespace stores
