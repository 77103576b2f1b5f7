#pragma once

#include "payroll/loan_records.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct AppContext;

// The two one-page loan documents, the requisition and sanction slip and the receipt (or payment
// acknowledgement) of one cash row, laid out as texts and rules on an A4 page in centimetres from
// the top left corner, all in bold Courier. The page is drawn by loan_pdf.h.

struct PageText {
  double x = 0;
  double y = 0;
  int size = 12;   // points
  QString text;
};
struct PageRule {
  double x1, y1, x2, y2;
};
struct LoanPage {
  QString title;   // the loan window's caption
  QList<PageText> texts;
  QList<PageRule> rules;
};

// The employee as both documents head them.
struct DocumentEmployee {
  QString ecode, name;
  QString designation, category, department, location;
};

// What the slip prints of the loan shown in the window.
struct SlipValues {
  QString loan_type;            // the loan-type box's text
  QDate loan_date;
  int form_number = 0;          // the request's ROWPOS
  DocumentEmployee employee;
  QString basic_label, outstanding_label;
  QString reason;
  Value loan_required;
  QStringList sureties;         // six "name {code}" texts, empty where none
  QStringList recommenders;     // two
  QStringList remarks;          // two
  QString hr_remark_by, hr_remark;
  QString loan_number;
  QDate approval_date;
  QStringList approvers;        // two
  QString sanctioned, interest, instalments;
  QDate deduct_from;
  QString current_loan, previous_outstanding, total;
  QString status;
};

// An earlier loan of the employee as the slip lists it.
struct EarlierLoan {
  QDate loan_date;
  QString reason;
  Value sanctioned;
};

// The employee's loans applied for in the twelve months (from the first of the month) before the
// loan's date, newest first, at most four; the loan itself and loans of its day are not among them.
QList<EarlierLoan> earlier_loans(AppContext& ctx, const QString& ecode, const QDate& loan_date);

LoanPage loan_slip_page(AppContext& ctx, const QString& caption, const SlipValues& v, const QList<EarlierLoan>& earlier);

// What the receipt prints of one cash row and its loan.
struct ReceiptValues {
  LoanCash cash;
  QString loan_field, loan_type;
  Value loan_sanctioned;
  DocumentEmployee employee;
  QString loan_number;
  double outstanding_before = 0; // what the loan owed just before this receipt
};

LoanPage loan_receipt_page(AppContext& ctx, const QString& caption, const ReceiptValues& v);

// The files: the slip as the window's caption with blanks as "_", the receipt of the same window
// with its type after that, so neither replaces the other.
QString loan_slip_path(const QString& caption);
QString loan_receipt_path(const QString& caption, const QString& cash_type);
