/*
 * Builds one shared table description per row type, pairing each column name with the struct
 * member that holds its value. The four functions follow one pattern: the first call assembles the
 * map, and every later call hands back the same constant object. Two maps describe document rows,
 * in bottle and bottle_route, and identify a row by rowpos; the other two both describe
 * bottle_control, each taking the account columns its own kind of posting needs. No database call
 * is made here, so the functions need no connection and no order of calls.
 */
#include "bottling/bottle_row_maps.h"

namespace bottling {

// Covers a whole bottling line: the document's heading fields, the counts of cases and bottles,
// the rates, and the amounts worked out from them. Heading fields such as series, sn and party are
// therefore mapped on each line and not in a separate heading map.
const db::RecordMap<BottleLine>& bottle_line_map()
{
  using L = BottleLine;
  // The lambda runs once, on the first call, and C++ makes other threads wait until the static is
  // built. Assembling a local map first lets the shared one be const, so no caller can alter it
  // for the others.
  static const db::RecordMap<L> map = [] {
    db::RecordMap<L> m(QStringLiteral("bottle"));
    // The member pointer ties each column to a field the compiler checks, but the column name is
    // plain text: a misspelt one still compiles. Rates and amounts are separate columns, as in cst
    // and cstamt; the amount beside discount is spelled discountam, without a final t.
    m.key("rowpos", &L::rowpos)
      .column("company", &L::company)
      .column("fill_empty", &L::fill_empty)
      .column("series", &L::series)
      .column("sn", &L::sn)
      .column("edt", &L::edt)
      .column("party", &L::party)
      .column("billto", &L::billto)
      .column("saleman", &L::saleman)
      .column("currency", &L::currency)
      .column("euser", &L::euser)
      .column("esystem", &L::esystem)
      .column("chno", &L::chno)
      .column("chdt", &L::chdt)
      .column("vehno", &L::vehno)
      .column("porno", &L::porno)
      .column("pordt", &L::pordt)
      .column("currency_rate", &L::currency_rate)
      .column("frtintopty", &L::frtintopty)
      .column("id", &L::id)
      .column("qty", &L::qty)
      .column("prod", &L::prod)
      .column("type", &L::type)
      .column("complete", &L::complete)
      .column("bottle", &L::bottle)
      .column("shell", &L::shell)
      .column("pack", &L::pack)
      .column("edpack", &L::edpack)
      .column("leak", &L::leak)
      .column("burst", &L::burst)
      .column("expbot", &L::expbot)
      .column("brkbot", &L::brkbot)
      .column("rejbot", &L::rejbot)
      .column("shortbot", &L::shortbot)
      .column("openbs", &L::openbs)
      .column("brkcas", &L::brkcas)
      .column("rejcas", &L::rejcas)
      .column("shortcas", &L::shortcas)
      .column("filledrate", &L::filledrate)
      .column("bottlerate", &L::bottlerate)
      .column("shellrate", &L::shellrate)
      .column("shelltp", &L::shelltp)
      .column("frtin", &L::frtin)
      .column("insurance", &L::insurance)
      .column("mrp", &L::mrp)
      .column("excisetp", &L::excisetp)
      .column("excise", &L::excise)
      .column("bed", &L::bed)
      .column("sed", &L::sed)
      .column("edcess", &L::edcess)
      .column("shedcess", &L::shedcess)
      .column("frt", &L::frt)
      .column("roc", &L::roc)
      .column("discount", &L::discount)
      .column("cst", &L::cst)
      .column("lst", &L::lst)
      .column("taxcess", &L::taxcess)
      .column("schg", &L::schg)
      .column("othertaxtype", &L::othertaxtype)
      .column("othertax", &L::othertax)
      .column("clearancefee", &L::clearancefee)
      .column("permitfee", &L::permitfee)
      .column("agentcomm", &L::agentcomm)
      .column("tcspcnt", &L::tcspcnt)
      .column("filledamt", &L::filledamt)
      .column("frtinamt", &L::frtinamt)
      .column("insuranceamt", &L::insuranceamt)
      .column("emptyamt", &L::emptyamt)
      .column("bedamt", &L::bedamt)
      .column("sedamt", &L::sedamt)
      .column("edcessamt", &L::edcessamt)
      .column("shedcessamt", &L::shedcessamt)
      .column("frtamt", &L::frtamt)
      .column("rocamt", &L::rocamt)
      .column("discountam", &L::discountam)
      .column("cstamt", &L::cstamt)
      .column("lstamt", &L::lstamt)
      .column("schgamt", &L::schgamt)
      .column("taxcessamt", &L::taxcessamt)
      .column("othertaxamt", &L::othertaxamt)
      .column("clearancefeeamt", &L::clearancefeeamt)
      .column("permitfeeamt", &L::permitfeeamt)
      .column("agentcommamt", &L::agentcommamt)
      .column("tcsamt", &L::tcsamt)
      .column("slcode", &L::slcode)
      .column("saletaxac", &L::saletaxac);
    return m;
  }();
  // The reference stays valid until the program's statics are destroyed, so callers may keep it
  // instead of copying the map.
  return map;
}

// The accounts used for bottling documents other than through the route map. The columns empty_ac,
// trade_ac and fg_sampling_ac also appear in route_accounts_map, so renaming one of them in the
// table means changing both maps.
const db::RecordMap<BottleAccounts>& bottle_accounts_map()
{
  using A = BottleAccounts;
  static const db::RecordMap<A> map = [] {
    db::RecordMap<A> m(QStringLiteral("bottle_control"));
    // Neither a key nor a company column is mapped, so the map by itself does not say which row of
    // bottle_control is meant.
    m.column("sale_book_plant_ac", &A::sale_book_plant_ac)
      .column("sale_book_trading_ac", &A::sale_book_trading_ac)
      .column("credit_book_ac", &A::credit_book_ac)
      .column("debit_book_ac", &A::debit_book_ac)
      .column("trade_ac", &A::trade_ac)
      .column("frt_sale_ac", &A::frt_sale_ac)
      .column("roc_ac", &A::roc_ac)
      .column("frt_in_ac", &A::frt_in_ac)
      .column("empty_ac", &A::empty_ac)
      .column("insurance_ac", &A::insurance_ac)
      .column("clearancefee_ac", &A::clearancefee_ac)
      .column("permitfee_ac", &A::permitfee_ac)
      .column("agentcomm_ac", &A::agentcomm_ac)
      .column("vatimport_ac", &A::vatimport_ac)
      .column("schg_ac", &A::schg_ac)
      .column("othertax_ac", &A::othertax_ac)
      .column("gstcess_ac", &A::gstcess_ac)
      .column("excise_consumed_ac", &A::excise_consumed_ac)
      .column("excise_paid_ac", &A::excise_paid_ac)
      .column("excisedutyimport_ac", &A::excisedutyimport_ac)
      .column("edcess_consumed_ac", &A::edcess_consumed_ac)
      .column("edcess_paid_ac", &A::edcess_paid_ac)
      .column("shedcess_consumed_ac", &A::shedcess_consumed_ac)
      .column("shedcess_paid_ac", &A::shedcess_paid_ac)
      .column("vatsampling_ac", &A::vatsampling_ac)
      .column("fg_sampling_ac", &A::fg_sampling_ac)
      .column("frt_roc", &A::frt_roc);
    return m;
  }();
  return map;
}

// A route row carries its money as ready totals, such as sale, lst, cst and cash, and has no rate
// columns beside them, unlike the bottle map.
const db::RecordMap<RouteRow>& route_row_map()
{
  using R = RouteRow;
  static const db::RecordMap<R> map = [] {
    db::RecordMap<R> m(QStringLiteral("bottle_route"));
    // The key is rowpos, not series and sn: those are ordinary columns here, so the map does not
    // treat a document number as identifying a single row.
    m.key("rowpos", &R::rowpos)
      .column("company", &R::company)
      .column("series", &R::series)
      .column("sn", &R::sn)
      .column("edt", &R::edt)
      .column("saleman", &R::saleman)
      .column("party", &R::party)
      .column("slcs", &R::slcs)
      .column("slbs", &R::slbs)
      .column("sale", &R::sale)
      .column("lst", &R::lst)
      .column("cst", &R::cst)
      .column("empty", &R::empty)
      .column("freight", &R::freight)
      .column("discount", &R::discount)
      .column("cash", &R::cash)
      .column("cashmemo", &R::cashmemo)
      .column("expense", &R::expense)
      .column("sampling", &R::sampling)
      .column("brklk", &R::brklk)
      .column("grno", &R::grno)
      .column("porno", &R::porno)
      .column("pordt", &R::pordt);
    return m;
  }();
  return map;
}

// A second view of bottle_control, kept apart from bottle_accounts_map so that RouteAccounts holds
// only what a route settlement uses. A column added for one struct does not reach the other.
const db::RecordMap<RouteAccounts>& route_accounts_map()
{
  using A = RouteAccounts;
  static const db::RecordMap<A> map = [] {
    db::RecordMap<A> m(QStringLiteral("bottle_control"));
    m.column("route_expenses_ac", &A::route_expenses_ac)
      .column("sale_book_route_ac", &A::sale_book_route_ac)
      .column("cheques_in_hand_ac", &A::cheques_in_hand_ac)
      .column("cash_ac", &A::cash_ac)
      .column("empty_ac", &A::empty_ac)
      .column("trade_ac", &A::trade_ac)
      .column("route_sampling_ac", &A::route_sampling_ac)
      .column("fg_sampling_ac", &A::fg_sampling_ac)
      .column("break_leak_ac", &A::break_leak_ac);
    return m;
  }();
  return map;
}

} // namespace bottling
