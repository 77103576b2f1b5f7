#include "employees/pay_held.h"

#include "common/another_workstation.h"

namespace {

QString pay_of(const QString& ecode)
{
  return QStringLiteral("the pay of %1 (a salary run of its months, or a change of its salary, loans or leave)").arg(ecode);
}

} // namespace

QString employee_pay_held_message(const QString& ecode)
{
  return another_workstation_message(pay_of(ecode));
}

QString recalculation_mark_held_message(const QString& ecode, const QString& done)
{
  return QStringLiteral("Another workstation is using %1. The salary revision was %2, but its months were not marked "
                        "for recalculation: when it has finished, work them out again in the salary slip run with "
                        "\"Recalculate Paid Salary\" ticked.")
    .arg(pay_of(ecode), done);
}
