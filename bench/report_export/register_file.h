#pragma once

#include <QString>

#include <vector>

// The salary register the benchmark exports: 100,000 lines written by the register's own writer
// in its workbook form, and what the workbook must show of them.
struct RegisterFigures {
  long long lines = 0; // lines of the report text file
  double seconds =
    0; // the writer's own time, from its first line to the file complete (the rows it is handed not counted)
  // The salary rows handed to the writer, in their order: the employee and the month of each, from
  // which its figures are worked out again (register_row.h).
  struct Row {
    int employee;
    int month;
  };
  std::vector<Row> rows;
};

inline constexpr int kRegisterLines = 100'000;

// Writes the register of about `lines` lines to `path`; `lines` of the figures is 0 when it could
// not be written.
RegisterFigures write_register(const QString& path, int lines = kRegisterLines);
