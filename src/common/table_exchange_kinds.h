#pragma once

#include "db/db_connection.h"

// The kinds of column a table file carries, by the database type of the column.
enum class ExchangeKind { None, Int, Deci, Bit, BigInt, Char, Date };

inline ExchangeKind exchange_kind(unsigned type_oid)
{
  switch (type_oid) {
  case db::oid::Int2:
  case db::oid::Int4: return ExchangeKind::Int;
  case db::oid::Int8: return ExchangeKind::BigInt;
  case db::oid::Float4:
  case db::oid::Float8:
  case db::oid::Numeric: return ExchangeKind::Deci;
  case db::oid::Bool: return ExchangeKind::Bit;
  case db::oid::Text:
  case db::oid::VarChar:
  case db::oid::BpChar: return ExchangeKind::Char;
  case db::oid::Date:
  case db::oid::Timestamp:
  case db::oid::TimestampTz: return ExchangeKind::Date;
  default: return ExchangeKind::None;
  }
}
