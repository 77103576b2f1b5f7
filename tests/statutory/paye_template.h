#pragma once

#include <QByteArray>
#include <QString>

// A small stand-in for the authority's PAYE workbook, made by the program's own workbook writer:
// the sheets A_BasicInfo, Part_I and Part_II with their labels, and a dummy macro project.
void make_paye_template(const QString& path);
QByteArray paye_macro_bytes();
