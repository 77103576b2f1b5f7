/*
 * Ties each member of LeaveDefinition to its column of pay_leave_master and reads rows through
 * that one map, so a member added to the struct stays at its default until it is listed here too.
 */
#include "payroll/leave_definition.h"

const db::RecordMap<LeaveDefinition>& leave_definition_map()
{
  // Built on the first call and shared by every later one; C++ makes this initialisation safe when
  // threads arrive together.
  static const db::RecordMap<LeaveDefinition> map = db::RecordMap<LeaveDefinition>(QStringLiteral("pay_leave_master"))
    .key("rowpos", &LeaveDefinition::rowpos)
    .column("company", &LeaveDefinition::company)
    .column("seq", &LeaveDefinition::seq)
    .column("lcode", &LeaveDefinition::lcode)
    .column("wef", &LeaveDefinition::wef)
    .column("wet", &LeaveDefinition::wet)
    .column("description", &LeaveDefinition::description)
    .column("ask_time", &LeaveDefinition::ask_time)
    .column("half", &LeaveDefinition::half)
    .column("include_wdo", &LeaveDefinition::include_wdo)
    .column("ded_sal", &LeaveDefinition::ded_sal)
    .column("ded_sal_days", &LeaveDefinition::ded_sal_days)
    .column("statutory", &LeaveDefinition::statutory)
    .column("accumulate", &LeaveDefinition::accumulate)
    .column("accumulate_days", &LeaveDefinition::accumulate_days)
    .column("accumulate_max", &LeaveDefinition::accumulate_max)
    .column("lvperyr", &LeaveDefinition::lvperyr)
    .column("lvreset", &LeaveDefinition::lvreset)
    .column("system_defined", &LeaveDefinition::system_defined);
  return map;
}

// Adds no condition of its own: a caller wanting one company's leave types must say so in `where`.
QList<LeaveDefinition> read_leave_definitions(db::Connection& conn, const QString& where, const QList<Value>& params)
{
  return leave_definition_map().select(conn, where, params);
}
