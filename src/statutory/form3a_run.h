#pragma once

#include "statutory/statutory_rows.h"

#include <QDate>
#include <QList>
#include <QString>

struct AppContext;

// A run of the Form 3A window: the cards of the chosen members for the period, written to
// FORM3A.TXT, and their records to A3DBF.TX, both in REPORTS.

struct Form3aRequest {
  QDate from;          // the period as chosen: its first month is the first return month
  QDate to;
  QString only_ecode;  // one member, or empty for all
  ClassFilter filter;
  MemberOrder order = MemberOrder::Name;
};

// The members the cards are written for: the company's employees with a provident fund deduction
// (the column of the EPF head) in a salary row that reaches a document (payroll/documented_salary.h)
// of a month from `from` on, narrowed as asked.
QList<StatutoryMember> form3a_members(db::Connection& conn, int company, const Form3aRequest& request,
                                      const QString& pf_column);

enum class Form3aResult { Written, DateWrong, NoEpfHead, NotWritten };
struct Form3aOutcome {
  Form3aResult result = Form3aResult::Written;
  int cards = 0;
  QString message; // what the window shows when it is not Written
};

// Writes both files anew (nothing is written when the dates are wrong or no EPF head is in force
// in the work-date month), then says whose months of the period it left out. `folder` is REPORTS of
// the install folder unless given.
Form3aOutcome write_form3a(AppContext& ctx, const Form3aRequest& request, const QString& folder = {});

QString form3a_card_path(const QString& folder = {});
QString a3dbf_path(const QString& folder = {});
