#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The salary register the benchmark exports: 100,000 lines written by the register's own writer
// in its workbook form, and what the workbook must show of them.
struct RegisterFigures {
  long long lines = 0;           // lines of the report text file
  double seconds = 0;            // the writer's own time, from its first line to the file complete (the rows it is handed not counted)
  int employees = 0;             // data rows, one per salary row
  double net_total = 0;          // the net payable of every row, added up
  QList<QPair<QString, double>> sample; // code and net payable of every `kSampleEvery`-th row
};

inline constexpr int kSampleEvery = 997;

// Writes the register to `path`; `lines` is 0 when it could not be written.
RegisterFigures write_register(const QString& path);
