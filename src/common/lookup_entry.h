#pragma once

#include "db/record_map.h"

#include <QDate>
#include <QString>

#include <optional>

// One entry of a lookup list: a row of PARAMETER. The meaning of the detail columns depends on
// the list (the list editor's types say which of them a list uses); every module reads its
// lists (stores, books, loan types, classes of employees) through this one description.
struct LookupEntry {
  int rowpos = 0;
  QString type;
  QString typeid_keyword;
  int code = 0;
  QString description;
  QString abvr;
  QString line1;
  QString line2;
  QString line3;
  QString line4;
  QString line5;
  std::optional<double> ecode;
  std::optional<double> amt1;
  QDate ldate;
};

const db::RecordMap<LookupEntry>& lookup_entry_map();
