/*
 * Lets a SQL statement fail under one agreed SQLSTATE when a condition is false, so that the
 * caller can recognise that failure.
 */
#include "db/in_the_way.h"

namespace db {

QString in_the_way_function()
{
  // A NULL condition passes and returns 1, as only FALSE raises.
  return QStringLiteral("CREATE FUNCTION brim_in_the_way(p_clear boolean, p_what text) RETURNS integer LANGUAGE plpgsql "
                        "AS $f$ BEGIN IF p_clear IS FALSE THEN RAISE EXCEPTION USING ERRCODE = %1, "
                        "MESSAGE = 'In the way: ' || p_what; END IF; RETURN 1; END $f$")
    .arg(quote_literal(kInTheWay));
}

QString unless_in_the_way(const QString& clear, const QString& what)
{
  // `clear` goes in as a SQL expression, unquoted; only `what` becomes a literal.
  return QStringLiteral("brim_in_the_way(%1, %2)").arg(clear, quote_literal(what));
}

bool signals_in_the_way(const Error& e)
{
  return e.sqlstate() == kInTheWay;
}

} // namespace db
