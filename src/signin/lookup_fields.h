#pragma once

#include "signin/lookup_entries.h"
#include "signin/lookup_types.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The editor's detail fields of an entry, as text, and how an entry is shown in them and saved
// from them, per list.
struct EntryFields {
  int code = 0;
  QString description;
  QString abvr;
  QString sequence;                  // TXT_SEQUENCE
  std::array<QString, 4> text{};     // TXT_P1 .. TXT_P4
  std::array<QString, 4> combo{};    // CMB_P1 .. CMB_P4
  QStringList form_ticked;           // keys ticked in LST_FORM
  QStringList p5_ticked;             // keys ticked in LST_P5
};

// A company of the group: its number and abbreviation (the linked profit centre of a warehouse).
struct Corporate {
  int number = 0;
  QString abvr;
};

// The entry in the fields. `company` is the signed-in company, the profit centre of a warehouse
// that names none.
EntryFields fields_from_entry(const LookupType& type, const LookupEntry& entry, const QList<Corporate>& corporates,
                              int company);

// The columns of an entry from the fields (the preparation per list before saving). The entry
// starts from `shown` (the row being modified, or an empty one) so that columns the list does not
// edit keep their values.
LookupEntry entry_from_fields(const LookupType& type, const EntryFields& fields, const QList<Corporate>& corporates,
                              LookupEntry shown = {});
