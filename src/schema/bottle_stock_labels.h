#pragma once

#include <QString>

namespace schema {

// The stock categories of filled bottles (values of BOTTLE.TYPE) that the bottling views and the
// tax return compare with: fixed labels of the bottling documents, written into the views' text.
inline const QString kTypeFilled = QStringLiteral("Filled");
inline const QString kTypeWarehouseFilled = QStringLiteral("W/H Filled");
inline const QString kTypeDefectiveFilled = QStringLiteral("Defective Filled");

} // namespace schema
