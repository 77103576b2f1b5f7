#pragma once

#include "db/value.h"

#include <QString>
#include <QStringList>

struct AppContext;

// What the sales routines read of the signed-in company: fields of the company row and the
// control row (Null when the row or the field is missing) and the sales-type list.
namespace sales {

Value company_field(const AppContext& ctx, const QString& name);
Value control_field(const AppContext& ctx, const QString& name);
// A flag of the control row (Null as off).
bool control_flag(const AppContext& ctx, const QString& name);

// The document types that count as sales: the control row's CollectionOrderType, a
// comma-separated list of "type -> direction" entries, bound as one parameter.
QString sales_types(const AppContext& ctx);

// The SQL condition that a document's type and direction (of the table alias given, or none) are
// in the list bound as parameter $n.
QString sales_type_condition(int n, const QString& alias = {});

} // namespace sales
