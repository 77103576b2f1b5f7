#pragma once

#include "db/db_connection.h"

#include <QDate>
#include <QString>

// A year of a bottling plant's documents for the re-posting benchmark: company 1 with its control
// row (the books and line accounts), 400 dealers and 10 head offices that some invoices bill to,
// and documents of five kinds with five lines each, spread evenly over the year 2024-25 in two
// series: excisable invoices (F), trading invoices (O), sale returns (V), empties received from
// dealers (E) and empties gate passes (D). Filled lines carry goods of twelve products on three
// sale accounts, two rates of sales tax, excise on the excisable kinds, a discount on every fourth
// document, freight on every third, a GST cess on every fifth and bottle deposits on every sixth
// invoice; returns take back the glass; empties documents value shells and bottles.
// Every line is also in the ledger as the document's earlier posting (marked old), beside a year
// of journal vouchers and receipts that no document owns.
namespace bench {

inline constexpr int kCompany = 1;
inline const QDate kYearFrom(2024, 4, 1);
inline const QDate kYearTo(2025, 3, 31);
// The kinds generated, in the order the benchmark re-posts them.
inline constexpr const char* kKinds[] = {"F", "O", "V", "E", "D"};

// Writes the company, the documents and the ledger's other vouchers (not the old postings, which
// the floor makes: see set_based.h).
void create_year(db::Connection& conn, int documents);

// Marks every posting of the documents as old (its narration), so that a posting the engine fails
// to replace cannot pass for a new one.
void mark_postings_old(db::Connection& conn);

} // namespace bench
