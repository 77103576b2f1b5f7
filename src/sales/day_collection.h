#pragma once

#include <QDate>
#include <QString>

struct AppContext;
class ListTarget;

// The money taken on a day ("M": in the month of that day): cash and each card type of the sale
// documents and of the approved sale orders, a total per payment kind and the total sale. Only
// documents whose type is in the sales-type list count; returns count negative; a sale order
// counts once however many item rows it has. The list is cleared first; a database error is
// thrown to the caller.
void FILL_DAY_COLLECTION(AppContext& ctx, ListTarget& list, const QString& mode, const QDate& date);
