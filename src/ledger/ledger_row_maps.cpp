/*
 * Ties the columns of the tables ledger and bill to the members of LedgerRow and BillRow. The
 * voucher columns that both share come from one template, and each table then adds its own. Each
 * map is built at the first call and handed out by reference from then on.
 */
#include "ledger/ledger_row_maps.h"

namespace {

// A map of one of the two tables with the columns of the voucher row first.
template <typename Row>
db::RecordMap<Row> voucher_row_map(const char* table)
{
  db::RecordMap<Row> m{QString::fromLatin1(table)};
  // These members are declared in VoucherRow, so &Row::rowpos has the type int VoucherRow::*; the
  // cast makes it a member pointer of Row, the type this map is for.
  m.key("rowpos", static_cast<int Row::*>(&Row::rowpos));
  m.column("company", static_cast<int Row::*>(&Row::company)).column("fy", static_cast<QString Row::*>(&Row::fy));
  m.column("vcdt", static_cast<QDate Row::*>(&Row::vcdt)).column("vctp", static_cast<QString Row::*>(&Row::vctp));
  m.column("vcno", static_cast<int Row::*>(&Row::vcno)).column("mcode", static_cast<QString Row::*>(&Row::mcode));
  return m;
}

} // namespace

const db::RecordMap<LedgerRow>& ledger_row_map()
{
  using L = LedgerRow;
  // A local static is initialised once, even with several threads calling, and the reference stays
  // valid until the program ends.
  static const db::RecordMap<L> map = [] {
    db::RecordMap<L> m = voucher_row_map<L>("ledger");
    m.column("nart", &L::nart).cents("debit", &L::debit).cents("credit", &L::credit).column("concode", &L::concode);
    // The column auto needs another member name, as auto is a C++ keyword.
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
    db::RecordMap<B> m = voucher_row_map<B>("bill");
    m.cents("vamt", &B::vamt).column("bno", &B::bno).column("bdt", &B::bdt).cents("bamt", &B::bamt);
    // btds is a double and so an ordinary column, while the amounts beside it are whole cents and
    // go through cents().
    m.cents("bpmnt", &B::bpmnt).cents("bded", &B::bded).column("btds", &B::btds).column("trntp", &B::trntp);
    m.column("itype", &B::itype).column("ofac", &B::ofac).column("currency", &B::currency);
    m.column("currency_rate", &B::currency_rate).column("chqno", &B::chqno).column("chqdt", &B::chqdt);
    m.column("chqbnk", &B::chqbnk).column("chqpty", &B::chqpty).column("rowlink", &B::rowlink);
    m.column("remark", &B::remark).column("tdsrcvd", &B::tdsrcvd).column("approved", &B::approved);
    return m;
  }();
  return map;
}
