#include "payroll/leave_definition.h"

#include "employees/record_fields.h"

static LeaveDefinition leave_definition_from_row(const db::Result& r, int row)
{
  using namespace fields;
  LeaveDefinition d;
  d.rowpos = static_cast<int>(number_or(r, row, "rowpos", 0));
  d.company = static_cast<int>(number_or(r, row, "company", 0));
  d.wef = date(r, row, "wef").value_or(QDate());
  d.wet = date(r, row, "wet").value_or(QDate());
  d.seq = static_cast<int>(number_or(r, row, "seq", 0));
  d.lcode = text(r, row, "lcode");
  d.description = text(r, row, "description");
  d.ask_time = flag(r, row, "ask_time");
  d.half = flag(r, row, "half");
  d.include_wdo = flag(r, row, "include_wdo");
  d.ded_sal = flag(r, row, "ded_sal");
  d.ded_sal_days = number_or(r, row, "ded_sal_days", 0);
  d.statutory = flag(r, row, "statutory");
  d.accumulate = flag(r, row, "accumulate");
  d.accumulate_days = number_or(r, row, "accumulate_days", 0);
  d.accumulate_max = number_or(r, row, "accumulate_max", 0);
  d.lvperyr = number_or(r, row, "lvperyr", 0);
  d.lvreset = text(r, row, "lvreset");
  if (d.lvreset.isEmpty() && r.is_null(row, r.column_index(QStringLiteral("lvreset"))))
    d.lvreset = QStringLiteral("N/A");
  d.system_defined = flag(r, row, "system_defined");
  return d;
}

QList<LeaveDefinition> read_leave_definitions(db::Connection& conn, const QString& where, const QList<Value>& params)
{
  return fields::read_records(conn, QStringLiteral("pay_leave_master"), where, params, leave_definition_from_row);
}
