#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

struct AppContext;

// The gratuity report (contract employees whose contract ends in a month, with the gratuity due)
// and the retirement-benefit report (employees who retire in a month, with the benefit due), each
// a report text file exported as a workbook. The amounts follow the company's own rules: the
// gratuity is the service months times the current basic times GRATUITY_PCNT per cent; the
// retirement benefit the current pay of the basic heads times GRATUITY_PCNT for each year of
// service.

enum class BenefitReport { Gratuity, Retirement };

struct BenefitLine {
  QString ecode;
  QString name;
  QDate edoj;
  std::optional<QDate> edol;
  int service_months = 0;
  double current_basic = 0;
  std::optional<double> amount; // none: not eligible
};

// The employees of the month's report, by first name, last name and joining date.
QList<BenefitLine> benefit_lines(AppContext& ctx, BenefitReport report, const QDate& month);

// "2Years and 6 Months".
QString service_text(int months);

QString benefit_report_path(BenefitReport report);
QString benefit_report_title(BenefitReport report);

struct BenefitOutcome {
  bool written = false;
  int lines = 0;
  QString message; // why nothing was written
};

// Writes the report text file; with no employee for the month nothing is written.
BenefitOutcome write_benefit_report(AppContext& ctx, BenefitReport report, const QDate& month);
// Writes it and exports it as a workbook.
BenefitOutcome benefit_report_excel(AppContext& ctx, BenefitReport report, const QDate& month);
