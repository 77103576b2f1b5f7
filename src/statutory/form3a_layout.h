#pragma once

#include "statutory/form3a_card.h"

#include <QDate>
#include <QString>
#include <QStringList>

struct AppContext;

// The two files of a Form 3A run, line by line: the printer text of the cards (FORM3A.TXT, for a
// dot-matrix printer in condensed print, one card after another) and the data file (A3DBF.TX),
// one comma-separated record per member. The caller writes each line with CR LF.

struct Form3aHeading {
  QDate from;             // the period as chosen
  QDate to;
  QString establishment;  // EPF_NO
  QString company_name;
};

// Every line of one card: title and details, column headings, the month lines with their rulings,
// the arrears, the totals and the certificate ending in a form feed.
QStringList form3a_card_lines(const AppContext& ctx, const Form3aHeading& heading, const Form3aCard& card);

// Line k (from 1) of the remarks column: 22 characters and a bar.
QString form3a_remark(const AppContext& ctx, const Form3aCard& card, int k);

// The member's data-file record: 70 + 4 x months fields, each followed by a comma.
QStringList a3dbf_fields(const AppContext& ctx, const QString& establishment, const Form3aCard& card);
