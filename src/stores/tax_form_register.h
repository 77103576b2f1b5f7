#pragma once

#include "db/record_map.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

struct AppContext;

namespace stores {

// A document that names forms, as the register keeps it: one row of STFORM per form, the
// document's form types and numbers narrowed to that form's.
struct FormDocument {
  QString fy;
  QString inout;
  QString series;
  int number = 0;
  QDate date;
  QString party;
  QString types;
  QString numbers;
  QString bill_number;
  QDate bill_date;
  double bill_amount = 0;
  QString user;
  QString source;
};

// The register's columns; the documents are read from their books under the same names.
const db::RecordMap<FormDocument>& form_document_map();

// The forms of a document: its list of form types and list of form numbers, entries separated by
// ",,", paired in order (a missing number is empty); types "NONE", "N/A" and blank name no form.
QList<QPair<QString, QString>> pair_forms(QString types, QString numbers);

// What a load of the register wrote.
struct FormsLoaded {
  int bottling_forms = 0;   // rows of the bottling documents
  int store_forms = 0;      // rows of the stores documents
  int warehouses = 0;       // warehouses whose stock tables were read
  int forms() const { return bottling_forms + store_forms; }
};

// Rebuilds the company's register of statutory forms from the bottling documents and the stores
// documents of every store and year. The old rows are deleted and the new ones inserted in one
// transaction with bound values, so a failure keeps the register as it was. The company's register
// is locked first: a second load waits for the first and replaces what it wrote. The parties the
// register names are shared (ledger/code_locks.h) and the documents read again under their locks;
// a party merged away meanwhile writes nothing (CodeGone).
FormsLoaded load_tax_forms(AppContext& ctx);

} // namespace stores
