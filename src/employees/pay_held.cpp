/*
 * Puts the employee's code into a phrase naming what is held and wraps it in the common
 * another-workstation message.
 */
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
