// Indexes the postings and their work-log rows, and the bottling documents of a product, are found
// by, made by every derived-objects run like the other indexes.
#include "schema/derived_objects.h"

namespace schema {

QList<DerivedObject> posting_index_objects()
{
  return {
    // A re-posting reads a bottling document's lines by the document's key, one document after
    // another: without the index each document reads the whole year's lines.
    index_object("BOTTLE_DOCUMENT",
                 "CREATE INDEX IF NOT EXISTS bottle_document ON bottle (company, fill_empty, series, sn)"),
    // A posting replaces the lines of its vouchers, found by type and number (the year and the
    // date may be left open): the other indexes of the ledger would read every voucher of the type.
    index_object("LEDGER_VOUCHER_NUMBER",
                 "CREATE INDEX IF NOT EXISTS ledger_voucher_number ON ledger (company, vctp, vcno)"),
    // A document's open work-log row is found by its form and series compared without regard to
    // case and trailing blanks, which the plain index of the work log cannot serve: every posted
    // document would read the whole log.
    index_object("WORK_LOG_OPEN_DOCUMENT",
                 "CREATE INDEX IF NOT EXISTS work_log_open_document ON work_log (company, doc_number, "
                 "upper(rtrim(doc_form)), upper(rtrim(doc_series)))"),
    // The daily stock view counts the bottling documents as stock rows, their product as the item:
    // an item's balance up to a day, asked for every line of a stock document, would otherwise
    // read every bottling document of the company.
    index_object("BOTTLE_ITEM_DAY", "CREATE INDEX IF NOT EXISTS bottle_item_day ON bottle (company, id, edt)"),
  };
}

} // namespace schema
