/*
 * Describes how a lookup entry is stored in the parameter table, through one map built on first
 * use and shared by all callers.
 */
#include "common/lookup_entry.h"

const db::RecordMap<LookupEntry>& lookup_entry_map()
{
  // The column typeid goes to typeid_keyword because typeid is a reserved word in C++. The names
  // in quotes must match the table's columns.
  static const db::RecordMap<LookupEntry> map =
    db::RecordMap<LookupEntry>(QStringLiteral("parameter"))
      .key("rowpos", &LookupEntry::rowpos)
      .column("type", &LookupEntry::type)
      .column("typeid", &LookupEntry::typeid_keyword)
      .column("code", &LookupEntry::code)
      .column("description", &LookupEntry::description)
      .column("abvr", &LookupEntry::abvr)
      .column("line1", &LookupEntry::line1)
      .column("line2", &LookupEntry::line2)
      .column("line3", &LookupEntry::line3)
      .column("line4", &LookupEntry::line4)
      .column("line5", &LookupEntry::line5)
      .column("ecode", &LookupEntry::ecode)
      .column("amt1", &LookupEntry::amt1)
      .column("ldate", &LookupEntry::ldate);
  return map;
}
