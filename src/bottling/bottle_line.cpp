/*
 * Ties the columns of the bottle table to the members of BottleLine, in one map that code moving
 * lines to or from the database can share. The map holds no line itself: it pairs names with
 * member pointers, and a statement such as the one select_of builds takes its column list and
 * table name from it. It is built on first use and then handed out by reference.
 */
#include "bottling/bottle_line.h"

namespace bottling {

// Three members have no column here: rate_chart_row, saleac and wef serve rate chart rows, so this
// map leaves them alone.
const db::RecordMap<BottleLine>& bottle_line_map()
{
  using L = BottleLine;
  // A local static is initialised once, even when several threads make the first call together,
  // and the reference returned stays good for later callers.
  static const db::RecordMap<L> map = [] {
    db::RecordMap<L> m(QStringLiteral("bottle"));
    // The row's identity, rowpos, is declared as the key, apart from the plain columns. Each name
    // must stand beside its own member: most neighbours share a type, so pairing "cst" with lst
    // would still compile and quietly exchange two tax rates.
    m.key("rowpos", &L::rowpos)
      .column("company", &L::company).column("fill_empty", &L::fill_empty).column("series", &L::series)
      .column("sn", &L::sn).column("edt", &L::edt).column("party", &L::party).column("billto", &L::billto)
      .column("saleman", &L::saleman).column("currency", &L::currency).column("euser", &L::euser)
      .column("esystem", &L::esystem).column("chno", &L::chno).column("chdt", &L::chdt).column("vehno", &L::vehno)
      .column("porno", &L::porno).column("pordt", &L::pordt).column("currency_rate", &L::currency_rate)
      .column("frtintopty", &L::frtintopty).column("id", &L::id).column("qty", &L::qty).column("prod", &L::prod)
      .column("type", &L::type)
      .column("complete", &L::complete).column("bottle", &L::bottle).column("shell", &L::shell)
      .column("pack", &L::pack).column("edpack", &L::edpack).column("leak", &L::leak).column("burst", &L::burst)
      .column("expbot", &L::expbot).column("brkbot", &L::brkbot).column("rejbot", &L::rejbot)
      .column("shortbot", &L::shortbot).column("openbs", &L::openbs).column("brkcas", &L::brkcas)
      .column("rejcas", &L::rejcas).column("shortcas", &L::shortcas)
      .column("filledrate", &L::filledrate).column("bottlerate", &L::bottlerate).column("shellrate", &L::shellrate)
      .column("shelltp", &L::shelltp).column("frtin", &L::frtin).column("insurance", &L::insurance)
      .column("mrp", &L::mrp).column("excisetp", &L::excisetp).column("excise", &L::excise).column("bed", &L::bed)
      .column("sed", &L::sed).column("edcess", &L::edcess).column("shedcess", &L::shedcess).column("frt", &L::frt)
      .column("roc", &L::roc).column("discount", &L::discount).column("cst", &L::cst).column("lst", &L::lst)
      .column("taxcess", &L::taxcess).column("schg", &L::schg).column("othertaxtype", &L::othertaxtype)
      .column("othertax", &L::othertax).column("clearancefee", &L::clearancefee).column("permitfee", &L::permitfee)
      .column("agentcomm", &L::agentcomm).column("tcspcnt", &L::tcspcnt)
      .column("filledamt", &L::filledamt).column("frtinamt", &L::frtinamt).column("insuranceamt", &L::insuranceamt)
      .column("emptyamt", &L::emptyamt).column("bedamt", &L::bedamt).column("sedamt", &L::sedamt)
      .column("edcessamt", &L::edcessamt).column("shedcessamt", &L::shedcessamt).column("frtamt", &L::frtamt)
      .column("rocamt", &L::rocamt).column("discountam", &L::discountam).column("cstamt", &L::cstamt)
      .column("lstamt", &L::lstamt).column("schgamt", &L::schgamt).column("taxcessamt", &L::taxcessamt)
      .column("othertaxamt", &L::othertaxamt).column("clearancefeeamt", &L::clearancefeeamt)
      .column("permitfeeamt", &L::permitfeeamt).column("agentcommamt", &L::agentcommamt)
      .column("tcsamt", &L::tcsamt).column("slcode", &L::slcode).column("saletaxac", &L::saletaxac);
    return m;
  }();
  return map;
}

} // namespace bottling
