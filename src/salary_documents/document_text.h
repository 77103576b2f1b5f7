#pragma once

#include "db/db_connection.h"
#include "payroll/engine_month.h"

#include <QString>
#include <QStringList>

#include <functional>

// What the salary reports share in writing their files.

// A text cell of printer text: the text cut or padded with blanks on the right to the width.
QString text_cell(const QString& text, int width);

// The company as a report's title gives it, from the company row.
struct CompanyTitle {
  int company = 0;
  QString name;
  QString address;
};
CompanyTitle company_title(db::Connection& conn, int company);

// Each row of a result by lower-case column name, one row at a time.
void for_each_row(const db::Result& rows, const std::function<void(const RowValues&)>& fn);
