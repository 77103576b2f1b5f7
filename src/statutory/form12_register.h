#pragma once

#include "statutory/form12_selection.h"

#include <QString>

struct AppContext;

// The register of adult workers in the layout of Form No. 12 as printer text: per employee two
// lines with a mark for every day of the month, in the detail layout with the block of periods of
// work and rest and the wage and deduction columns.

struct Form12Options {
  RegisterSelection selection;
  bool detail = true;
};

// REPORTS/AR12.TXT
QString form12_path();

// Writes the register anew. Throws db::Error when a statement fails; false when the file cannot be
// written.
bool write_form12_register(AppContext& ctx, const Form12Options& options, const QString& path);
