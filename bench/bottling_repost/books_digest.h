#pragma once

#include "db/db_connection.h"

#include <QStringList>

#include <array>
#include <string>
#include <vector>

// Every row of the company's books (the ledger and the bill-wise table), read back voucher by
// voucher for comparing two databases: the documents' postings, and the journals, receipts and
// any other voucher beside them, so that a re-post that deletes, doubles or adds a row anywhere is
// caught. Every column is compared but the row's number and the time of the entry (EDATE, ETIME),
// which tells when each run wrote its rows.
namespace bench {

// Sixteen bytes of hash of each voucher's rows, sorted by the voucher ("2024-2025|FEA|17"), in one
// block: a year of 50,000 documents and its other vouchers in a few MB.
struct BooksDigest {
  struct Voucher {
    std::string key;
    std::array<char, 16> md5;
  };
  std::vector<Voucher> vouchers; // in key order (bytes)
};

BooksDigest digest_books(db::Connection& conn);

// The differences between the two databases' books, one line per voucher that differs (its rows
// from both sides for the first few); empty when every voucher's rows are equal.
QStringList compare_books(db::Connection& left, const BooksDigest& a, db::Connection& right, const BooksDigest& b);

} // namespace bench
