#pragma once

#include <QString>

// What the user is told when another workstation kept what an employee's months rest on beyond
// any one month (the revisions, loans and leave openings a salary run reads, or one of them being
// changed) past the lock wait.
QString employee_pay_held_message(const QString& ecode);
