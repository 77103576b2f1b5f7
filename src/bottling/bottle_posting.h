#pragma once

#include "bottling/amount_heads.h"
#include "bottling/bottle_line.h"
#include "ledger/posting_plan.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <stdexcept>

// The posting of a plant or depot bottling document: its ledger lines, one or two per amount head
// in a fixed order, the party's line and the bill-wise rows, in the main voucher of the kind and,
// for invoices, in the freight and empties vouchers of their own.

namespace bottling {

// The control row's accounts a bottling document posts to (line accounts and book accounts).
struct BottleAccounts {
  QString sale_book_plant_ac, sale_book_trading_ac, credit_book_ac, debit_book_ac;
  QString trade_ac, frt_sale_ac, roc_ac, frt_in_ac, empty_ac;
  QString insurance_ac, clearancefee_ac, permitfee_ac, agentcomm_ac;
  QString vatimport_ac, schg_ac, othertax_ac, gstcess_ac;
  QString excise_consumed_ac, excise_paid_ac, excisedutyimport_ac;
  QString edcess_consumed_ac, edcess_paid_ac, shedcess_consumed_ac, shedcess_paid_ac;
  QString vatsampling_ac, fg_sampling_ac;
  bool frt_roc = false; // outward freight and ROC in the main voucher, not a freight voucher of their own
};

// One document with everything its posting reads.
struct BottleDocument {
  int company = 0;
  QString kind;          // the kind code
  QChar direction;       // I, O or B: only I changes the narration
  QString voucher_type;  // of the kind, without the series' suffix
  QString iebook;        // the import/export book, blank unless the series ends in E
  QList<BottleLine> lines; // in entry order
  QHash<QString, QString> party_names; // account code -> name
  QStringList creditors;               // the parties and bill-to accounts whose bills stand on the credit side
  BottleAccounts accounts;
  ValuationSetting setting;
  QString currency; // the company's
  QString version;  // the company row's, stamped on the lines
  QDate today;
  QString now; // hours and minutes
};

// Thrown, with nothing planned, for a document that would post an amount to an account it does
// not have: names the document and the head.
class UnpostableDocument : public std::runtime_error {
public:
  explicit UnpostableDocument(const QString& why) : std::runtime_error(why.toStdString()) {}
};

// How a document is named to the user: "Document F 2023-2024A/5".
QString bottle_document_name(const QString& kind, const QString& series, int sn);

// The refusal of a document that would post `cents` of a head to an account it does not have (or
// with no book account): "Document M 2023-2024A/91: no account for the cash of 100".
UnpostableDocument amount_without_account(const QString& kind, const QString& series, int sn, bool book_account,
                                          const QString& head, qint64 cents);

// The voucher types of the document's postings, each with the series' suffix: the main voucher
// first, then the empties and freight vouchers of invoices.
QStringList bottle_voucher_types(const QString& kind, const QString& voucher_type, const QString& series);

// Bills each of the accounts, voucher by voucher, what the plan's lines to it carry, under the
// document's number, by the one rule of bill-wise rows (ledger/posting_plan.h): those of
// `creditors` on the credit side, the others on the debit side.
void bill_accounts(PostingPlan& plan, int company, const QStringList& accounts, const QStringList& creditors,
                   const QString& bill_number);

// The plan of the document: what replaces its vouchers. Each party (or bill-to account) of the
// document is posted from its own lines, so a document of several parties keeps every party's
// posting. Each account it posts a party's lines to is billed what they carry, voucher by voucher,
// by the one rule of bill-wise rows (ledger/posting_plan.h), under the document's number.
PostingPlan bottle_document_plan(const BottleDocument& doc);

} // namespace bottling
