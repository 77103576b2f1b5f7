#pragma once

#include <QDate>

// The date that stands for an open end: a "valid upto" with no end, an employee not left.
inline const QDate kOpenEndDate(2078, 12, 31);
