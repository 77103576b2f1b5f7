/*
 * Builds the two tables of correspondence between row structs and database columns, one for ledger
 * rows and one for bill rows. Each function fills its map on the first call and then hands out the
 * same constant object, so callers may keep the reference. Both maps take rowpos as the key and
 * pair a column name with the member that holds it.
 */
#include "common/ledger_rows.h"

const db::RecordMap<LedgerRow>& ledger_row_map()
{
  using L = LedgerRow;
  // The lambda runs once, even when several threads make the first call together, because a local
  // static is initialised under the language's own guard.
  static const db::RecordMap<L> map = [] {
    db::RecordMap<L> m(QStringLiteral("ledger"));
    m.key("rowpos", &L::rowpos).column("company", &L::company).column("fy", &L::fy).column("vcdt", &L::vcdt);
    m.column("vctp", &L::vctp).column("vcno", &L::vcno).column("mcode", &L::mcode).column("nart", &L::nart);
    m.cents("debit", &L::debit).cents("credit", &L::credit).column("concode", &L::concode);
    // The column is named auto, which C++ reserves, so the member has another name.
    m.column("auto", &L::auto_posted).column("edate", &L::edate).column("etime", &L::etime);
    m.column("euser", &L::euser).column("approved", &L::approved).column("esystem", &L::esystem);
    m.column("eversion", &L::eversion).column("currency", &L::currency).column("currency_rate", &L::currency_rate);
    return m;
  }();
  return map;
}

const db::RecordMap<BillRow>& bill_row_map()
{
  using B = BillRow;
  static const db::RecordMap<B> map = [] {
    db::RecordMap<B> m(QStringLiteral("bill"));
    m.key("rowpos", &B::rowpos).column("company", &B::company).column("fy", &B::fy).column("vcdt", &B::vcdt);
    m.column("vctp", &B::vctp).column("vcno", &B::vcno).column("mcode", &B::mcode).cents("vamt", &B::vamt);
    m.column("bno", &B::bno).column("bdt", &B::bdt).cents("bamt", &B::bamt).cents("bpmnt", &B::bpmnt);
    m.cents("bded", &B::bded).column("btds", &B::btds).column("trntp", &B::trntp).column("itype", &B::itype);
    m.column("ofac", &B::ofac).column("currency", &B::currency).column("currency_rate", &B::currency_rate);
    m.column("chqno", &B::chqno).column("chqdt", &B::chqdt).column("chqbnk", &B::chqbnk).column("chqpty", &B::chqpty);
    m.column("rowlink", &B::rowlink).column("remark", &B::remark).column("tdsrcvd", &B::tdsrcvd);
    m.column("approved", &B::approved);
    return m;
  }();
  return map;
}
