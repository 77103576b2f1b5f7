#include "schema/account.h"

namespace schema {

const db::RecordMap<Account>& account_map()
{
  using A = Account;
  static const db::RecordMap<A> map = [] {
    db::RecordMap<A> m(QStringLiteral("acname"));
    m.read_only("mcode", &A::mcode).read_only("acname", &A::acname).read_only("alias", &A::alias);
    m.read_only("control", &A::control).read_only("add1", &A::add1).read_only("add2", &A::add2);
    m.read_only("city", &A::city).read_only("state", &A::state).read_only("pin", &A::pin);
    m.read_only("country", &A::country).read_only("gst_no", &A::gst_no).read_only("pan", &A::pan);
    m.read_only("agethisaccount", &A::agethisaccount);
    return m;
  }();
  return map;
}

QList<Account> account_list(db::Connection& conn, const AccountGroups& groups)
{
  return account_map().select(
    conn,
    QStringLiteral("mcode IS NOT NULL AND (cardinality($1::text[]) = 0 "
                   "OR EXISTS (SELECT 1 FROM unnest($1::text[]) g WHERE left(control, length(g)) = g) "
                   "OR ($2 AND length(control) = 1)) ORDER BY acname, mcode"),
    {Value(db::array_literal(groups.prefixes)), Value(groups.main_heads)});
}

} // namespace schema
