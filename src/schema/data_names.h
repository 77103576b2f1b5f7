#pragma once

#include "db/value.h"

#include <QString>
#include <QStringList>

namespace schema {

// Names of tables and columns built from data (a warehouse's stock tables, a loan type's salary
// column, a quality check's columns) go into DDL unquoted. Before use each must be upper case
// letters, digits and "_" beginning with a letter, not a reserved word, and fit PostgreSQL's 63
// bytes together with the longest suffix the program adds to it: the server would cut a longer
// name without an error, and two names could meet.
//
// Why `name` cannot be used so, or empty when it can. `what` names it in the message ("Column").
QString data_name_problem(const QString& name, const QString& what, const QStringList& suffixes = {});

// True when `name` equals one of `names` as the server folds unquoted names (letter case aside).
bool same_name_in(const QString& name, const QStringList& names);

// A list of texts as one value for a text[] parameter (" = ANY ($1::text[])"): each element is
// quoted, so that a comma or quote in it stays inside it.
Value text_array(const QStringList& texts);

} // namespace schema
