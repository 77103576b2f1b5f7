#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The site texts of the sale documents, kept in DATA/sale_documents.conf of the install folder so
// that a site changes them without a new program. A missing file or key leaves the shipped text.
//
//   [credit]
//   line = "Printed by the Brimvaletta business suite"   the page foot's credit line
//   suite = "Brimvaletta"                                the suite's name after it
//   [retail_terms]                                       terms of companies 201 to 209, in order
//   1 = " 1. No Refund."
//   [export_101]                                         export references of company 101 (102 ...):
//   2019-04-01 = "LUT/101/2019-20 ; 28-Mar-2019"         valid from that day: number ; its date
//
// Values are written between double quotes where their blanks matter.
struct SaleDocumentTexts {
  struct ExportReference {
    QDate from;
    QString number;
    QString dated;
  };

  QString credit_line = QStringLiteral("Printed by the Brimvaletta business suite");
  QString suite_name = QStringLiteral("Brimvaletta");
  QStringList retail_terms = {
    QStringLiteral(" 1. No Refund."),
    QStringLiteral(" 2. Exchange Within Week after 2 PM."),
    QStringLiteral(" 3. No Gurantee of Colour, Zari and Thread."),
    QStringLiteral(" 4. No exchange on Saturdays & Sundays."),
    QStringLiteral(" 5. No exchange without Bill & Barcode."),
    QStringLiteral(" 6. No exchange after alteration."),
  };
  QMap<int, QList<ExportReference>> export_references; // by company, none shipped

  static SaleDocumentTexts load(const QString& path);
  static SaleDocumentTexts load_default(); // install_path("DATA/sale_documents.conf")

  // The reference in force on the day (the latest that starts on or before it), if any.
  const ExportReference* export_reference(int company, const QDate& day) const;
};
