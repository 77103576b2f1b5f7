#pragma once

#include "db/record_map.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// The rows of LEDGER (voucher lines) and BILL (bill-wise rows of debtors and creditors), each
// table described once: every writer of the program, the posting writer and the bill-wise tools
// alike, derives its statements from these descriptions, so that no writer keeps a column list of
// its own. Amounts are whole cents, written with two decimals.

// What both kinds of row begin with: the row's key, its voucher and the account.
struct VoucherRow {
  int rowpos = 0;
  int company = 0;
  QString fy;
  QDate vcdt;
  QString vctp;
  int vcno = 0;
  QString mcode;
};

// A voucher line as the program posts it.
struct LedgerRow : VoucherRow {
  QString nart;
  qint64 debit = 0;
  qint64 credit = 0;
  QString concode; // book account
  bool auto_posted = true;
  QDateTime edate;
  QString etime;
  QString euser;
  bool approved = true;
  QString esystem;
  QString eversion;
  QString currency;
  double currency_rate = 1;
};

const db::RecordMap<LedgerRow>& ledger_row_map();

// A bill-wise row: a bill, a payment set against one, or a payment not yet set against any.
struct BillRow : VoucherRow {
  qint64 vamt = 0;  // the voucher line's amount, debit positive
  QString bno;
  QDate bdt;
  qint64 bamt = 0;  // billed
  qint64 bpmnt = 0; // paid
  qint64 bded = 0;  // deducted
  double btds = 0;  // tax deducted at source
  QString trntp;
  QString itype;
  QString ofac;
  QString currency;
  double currency_rate = 1;
  QString chqno;
  QDate chqdt;
  QString chqbnk;
  QString chqpty;
  int rowlink = 0;
  QString remark;
  bool tdsrcvd = false;
  bool approved = true;
};

const db::RecordMap<BillRow>& bill_row_map();
