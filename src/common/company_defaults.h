#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct AppContext;

// The application name, the company's state code, location lists and group companies: module
// values that the shared services and the suite's routines read.

// APP_NAME = "PAYROLL": switches the shared logging, rights, speech and work-table services on.
void SET_APPLICATION(AppContext& ctx);

// This computer's name.
QString COMPUTER_NAME(const AppContext& ctx);

// STATE_CODE from the company's state ("NOT DEFINED" when the state has no code); warns when the
// company has no financial year. The sign-in goes on either way.
void LOAD_COMPANY_DEFAULTS(AppContext& ctx);

// The location's account groups, store groups, rate charts and other accounts as quoted lists
// ('A01','A02'); all empty when the company has no location row.
struct LocationLists {
  QString LOC_ACGROUPS;
  QString LOC_STOREGROUPS;
  QString LOC_RATECHARTS;
  QString LOC_OFAC;
};
LocationLists LOAD_LOCATION(AppContext& ctx);

// "A01,A02," as the quoted list 'A01','A02'; empty text stays empty.
QString quoted_code_list(const QString& codes);

// The group's companies (mode "L"): one row per company with a control row, in number order:
// number, abbreviation, name before any "{", address with the signed-in company's state and PIN,
// GST number, PAN, state.
QList<QStringList> LOAD_CORPORATES(AppContext& ctx);

// The numbers of the picked companies: with at most one listed, the number of the first listed
// abbreviation; else '101','102' for the picked abbreviations, in list order.
QString picked_corporates(const QList<QStringList>& companies, const QStringList& listed, const QStringList& picked);
