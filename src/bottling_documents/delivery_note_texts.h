#pragma once

#include <QMap>
#include <QString>

// The site texts of the delivery notes, kept in DATA/delivery_notes.conf of the install folder so
// that a site words them without a new program. A missing file or key leaves the line empty.
//
//   [excise_division]                  the excise-division line of a company's goods notes
//   101 = "Central Excise Range II, Division Jaipur"
//   [principal_place]                  the principal place of business of a company, 101 to 299
//   101 = "Principal Place : Plot 4, Industrial Area"
//
// Values are written between double quotes where their blanks matter.
struct DeliveryNoteTexts {
  QMap<int, QString> excise_division;
  QMap<int, QString> principal_place;

  static DeliveryNoteTexts load(const QString& path);
  static DeliveryNoteTexts load_default(); // install_path("DATA/delivery_notes.conf")
};
