#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// What a real spreadsheet reader (openpyxl) finds in a written workbook: per sheet its name,
// cells (value, type, font, fill, borders, number format), merged ranges, column widths, hidden
// columns and rows, protection, pictures and conditional formats. Empty when it cannot be read.
QJsonObject read_workbook(const QString& path);
// The sheet of that name.
QJsonObject sheet_named(const QJsonObject& book, const QString& name);

// Adds a part to a workbook package as another program would (a macro project, say), with the
// real zip library of the reader's language.
bool add_package_part(const QString& path, const QString& name, const QByteArray& bytes);
