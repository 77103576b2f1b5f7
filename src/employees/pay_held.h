#pragma once

#include <QString>

// What the user is told when another workstation kept what an employee's months rest on beyond
// any one month (the revisions, loans and leave openings a salary run reads, or one of them being
// changed) past the lock wait.
QString employee_pay_held_message(const QString& ecode);

// The same for the mark for recalculation that follows a revision `done` ("saved", "deleted"):
// the revision stays as done, only its months are not marked, and the user is told how to have
// them worked out again.
QString recalculation_mark_held_message(const QString& ecode, const QString& done);
