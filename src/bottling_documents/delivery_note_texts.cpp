/*
 * Reads the delivery notes' site texts from an INI file into one map per section, keyed by company
 * number.
 */
#include "bottling_documents/delivery_note_texts.h"

#include "common/settings_files.h"

#include <QSettings>

namespace {

// Keys that are not whole numbers are skipped. An unquoted value such as A,B arrives as a list and
// is stored as "A, B".
QMap<int, QString> company_texts(QSettings& file, const QString& section)
{
  QMap<int, QString> texts;
  file.beginGroup(section);
  for (const QString& key : file.childKeys()) {
    bool number = false;
    const int company = key.toInt(&number);
    // An unquoted text with commas reads as a list: it is still one line.
    const QVariant value = file.value(key);
    if (number)
      texts.insert(company, value.typeId() == QMetaType::QStringList ? value.toStringList().join(QStringLiteral(", "))
                                                                     : value.toString());
  }
  // Closes the section, because the same file object reads the next one, which would otherwise be
  // looked up inside this section.
  file.endGroup();
  return texts;
}

} // namespace

DeliveryNoteTexts DeliveryNoteTexts::load(const QString& path)
{
  QSettings file(path, QSettings::IniFormat);
  DeliveryNoteTexts texts;
  texts.excise_division = company_texts(file, QStringLiteral("excise_division"));
  texts.principal_place = company_texts(file, QStringLiteral("principal_place"));
  return texts;
}

DeliveryNoteTexts DeliveryNoteTexts::load_default()
{
  return load(install_path(QStringLiteral("DATA/delivery_notes.conf")));
}
