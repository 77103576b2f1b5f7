#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The rows of LEDGER (voucher lines) and BILL (bill-wise rows of debtors and creditors), as plain
// values: a posting plan is made of them. Each table's columns are described once, beside these
// rows (ledger_row_maps.h). Amounts are whole cents.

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
