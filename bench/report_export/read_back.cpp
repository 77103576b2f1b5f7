/*
 * Pulls the workbook's rows one at a time from a Python child process and walks them beside the
 * register's text file, gathering the differences. The child prints a line for each row, and
 * next() blocks until one is complete and decodes it. check_workbook pairs each row with the next
 * register line, except for header rows repeated on later sheets. Untagged rows are also held to
 * figures recomputed from the employee and month, so an error shared by text and workbook still
 * shows. A failed reader ends the rows just as a finished one does, so error() has to be asked
 * afterwards.
 */
#include "read_back.h"

#include "register_row.h"

#include "common/ansi_text.h"

#include <QRegularExpression>

#include <algorithm>

SpreadsheetReader::SpreadsheetReader(const QString& path)
{
  reader_.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(BENCH_REPORT_EXPORT_DIR "/read_back.py"), path});
}

// The rows may be abandoned before the end, as when the register cannot be opened, so the child is
// killed first; waiting alone could last forever on a child blocked writing to a full pipe.
SpreadsheetReader::~SpreadsheetReader()
{
  reader_.kill();
  reader_.waitForFinished(-1);
}

std::optional<ReadRow> SpreadsheetReader::next()
{
  QProcess& reader = reader_;
  while (!reader.canReadLine()) {
    if (!reader.waitForReadyRead(-1)) {
      // A false wait means the child has ended or never started, but whole lines may still be
      // buffered; they are handed out before the end is reported.
      if (!reader.canReadLine()) {
        reader.waitForFinished(-1);
        if (reader.error() == QProcess::FailedToStart || reader.exitStatus() != QProcess::NormalExit
            || reader.exitCode() != 0)
          error_ = QStringLiteral("the workbook could not be read back: ")
                   + QString::fromLocal8Bit(reader.readAllStandardError()).trimmed();
        return std::nullopt;
      }
      break;
    }
  }
  QByteArray line = reader.readLine();
  line.chop(1); // the line end
  if (line.startsWith('#'))
    return ReadRow{QString::fromUtf8(line.mid(1)), {}};
  ReadRow row;
  // A field with neither prefix stays Blank, so an empty line gives a row of one blank cell.
  for (const QByteArray& field : line.split('\t')) {
    ReadCell cell;
    if (field.startsWith('n')) {
      cell.kind = ReadCell::Kind::Number;
      cell.number = field.mid(1).toDouble();
    } else if (field.startsWith('s')) {
      cell.kind = ReadCell::Kind::Text;
      QString text = QString::fromUtf8(field.mid(1));
      static const QRegularExpression escaped(QStringLiteral("\\\\(.)"));
      QString unescaped;
      qsizetype at = 0;
      // One pass from left to right, so an escaped backslash followed by t stays a backslash and a
      // t; replacing the escapes one kind after another could turn it into a tab.
      for (auto it = escaped.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        unescaped += text.mid(at, m.capturedStart() - at);
        const QChar c = m.captured(1).front();
        unescaped += c == u't' ? QChar(u'\t') : c == u'n' ? QChar(u'\n') : c == u'r' ? QChar(u'\r') : c;
        at = m.capturedEnd();
      }
      cell.text = unescaped + text.mid(at);
    }
    row.cells << cell;
  }
  return row;
}

namespace {

// The most problems named one by one; the rest are counted.
constexpr qsizetype kNamed = 200;

class Problems {
public:
  void add(const QString& problem)
  {
    if (list_.size() < kNamed)
      list_ << problem;
    else
      ++more_;
  }
  QStringList list() const
  {
    return more_ == 0 ? list_ : list_ + QStringList{QStringLiteral("... and %1 problems more").arg(more_)};
  }

private:
  QStringList list_;
  long long more_ = 0;
};

// "A", ..., "Z", "AA", ...
QString column_name(qsizetype i)
{
  const auto letter = [](qsizetype n) { return QChar(static_cast<char16_t>(u'A' + n)); };
  // Index 25 is "Z"; 26 gives 26 / 26 - 1 = 0 and 26 % 26 = 0, hence "AA". Two letters reach as
  // far as index 701, "ZZ".
  return i < 26 ? QString(letter(i)) : QString(letter(i / 26 - 1)) + letter(i % 26);
}

QString shown(const ReadCell& c)
{
  switch (c.kind) {
  case ReadCell::Kind::Blank:
    return QStringLiteral("nothing");
  case ReadCell::Kind::Number:
    return QString::number(c.number, 'g', 15);
  case ReadCell::Kind::Text:
    return u'"' + c.text + u'"';
  }
  return {};
}

// The text stays empty, as in a number cell from the reader, because equality compares all three
// fields of a cell.
ReadCell number_cell(double value)
{
  return {ReadCell::Kind::Number, value, {}};
}

ReadCell text_cell(const QString& text)
{
  return {ReadCell::Kind::Text, 0, text};
}

// A line of the register's text as its cells: a banner line (tags CH, CA, RI) is one text in the
// first column; any other line is its fields between the separators, a field "text^n" spanning n
// columns, a field of digits (with a point and a sign) a number, a blank field nothing.
struct RegisterLine {
  QString tag; // empty for a data line
  QList<ReadCell> cells;
};

RegisterLine register_line(const QString& line)
{
  RegisterLine r;
  QString body = line;
  if (line.size() >= 4 && line.front() == u'<' && line[3] == u'>') {
    r.tag = line.mid(1, 2);
    body = line.mid(4);
  }
  if (r.tag == QLatin1String("CH") || r.tag == QLatin1String("CA") || r.tag == QLatin1String("RI")) {
    r.cells << text_cell(body.trimmed());
    return r;
  }
  static const QRegularExpression spanning(QStringLiteral("^(.*)\\^(\\d+)$"));
  // Grouping commas, a leading plus and exponents do not match: "-12.50" becomes a number, "1,200"
  // stays text.
  static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
  for (QString field : body.split(u'|')) {
    int span = 1;
    // The span comes off before the number test, so "150.00^3" gives the number 150 and then two
    // blanks, keeping later fields in their columns.
    if (const QRegularExpressionMatch m = spanning.match(field); m.hasMatch()) {
      field = m.captured(1);
      span = m.captured(2).toInt();
    }
    const QString text = field.trimmed();
    r.cells << (text.isEmpty()                  ? ReadCell{}
                : number.match(text).hasMatch() ? number_cell(text.toDouble())
                                                : text_cell(text));
    for (int i = 1; i < span; ++i)
      r.cells << ReadCell{};
  }
  return r;
}

// Every cell of the row against the register's line.
void compare_cells(const QString& where, const QList<ReadCell>& read, const QList<ReadCell>& expected,
                   Problems& problems)
{
  for (qsizetype i = 0; i < std::max(read.size(), expected.size()); ++i) {
    // value() gives a blank cell past the end of a list, so trailing blanks missing on one side
    // are no difference.
    const ReadCell got = read.value(i), want = expected.value(i);
    if (!(got == want))
      problems.add(
        QStringLiteral("%1: column %2 holds %3, the register %4").arg(where, column_name(i), shown(got), shown(want)));
  }
}

// A data row's figures against the salary row the register was given.
void compare_figures(const QString& where, const QList<ReadCell>& read, const RegisterFigures::Row& row,
                     Problems& problems)
{
  // Columns count from 0. For employee 1 the basic is 9000 + 125.5 = 9125.50, house rent 3650.20,
  // provident fund 1095.06 and professional tax 200, so net payable is 12775.70 - 1295.06 =
  // 11480.64. Amounts are rounded to the paisa before the exact comparison.
  const RegisterPay pay = register_pay(row.employee, row.month);
  const struct {
    int column;
    const char* what;
    ReadCell expected;
  } figures[] = {
    {1, "code", text_cell(pay.code)},
    {2, "name", text_cell(pay.name)},
    {3, "guardian", text_cell(pay.guardian)},
    {4, "designation", text_cell(QStringLiteral("Operator"))},
    {5, "days worked", number_cell(pay.wrk)},
    {13, "loss of pay", number_cell(pay.lop)},
    {14, "actual basic", number_cell(to_paisa(pay.basic))},
    {15, "actual total", number_cell(to_paisa(pay.gross()))},
    {16, "basic", number_cell(to_paisa(pay.basic))},
    {17, "house rent", number_cell(to_paisa(pay.hra))},
    {18, "total", number_cell(to_paisa(pay.gross()))},
    {19, "provident fund", number_cell(to_paisa(pay.pf))},
    {20, "professional tax", number_cell(to_paisa(pay.ptax))},
    {21, "deductions", number_cell(to_paisa(pay.deductions()))},
    {22, "net payable", number_cell(to_paisa(pay.net()))},
    {23, "payment mode", text_cell(QStringLiteral("Bank"))},
  };
  for (const auto& f : figures) {
    const ReadCell got = read.value(f.column);
    if (!(got == f.expected))
      problems.add(QStringLiteral("%1: the %2 of %3 is %4, the salary row's %5")
                     .arg(where, QLatin1String(f.what), pay.code, shown(got), shown(f.expected)));
  }
}

} // namespace

QStringList check_workbook(WorkbookRows& rows, const QString& register_text, const RegisterFigures& figures)
{
  Problems problems;
  AnsiLineReader text(register_text);
  if (!text.open())
    return {QStringLiteral("the register %1 cannot be read").arg(register_text)};
  // The header block: the register's first run of header lines, which each further sheet begins
  // with again.
  QList<QList<ReadCell>> header_block;
  bool header_done = false;
  long long line_number = 0;
  size_t data_rows = 0;
  int sheet = 0, sheet_row = 0;
  while (const std::optional<ReadRow> row = rows.next()) {
    if (row->sheet) {
      ++sheet;
      sheet_row = 0;
      continue;
    }
    ++sheet_row;
    // A repeated header row must not take a register line, or every later row would be compared
    // one line off. With a block of two, rows 1 and 2 of sheet 2 are checked here and row 3 takes
    // the next line.
    if (sheet > 1 && sheet_row <= header_block.size()) {
      compare_cells(QStringLiteral("sheet %1 row %2 (the header block's row %2)").arg(sheet).arg(sheet_row), row->cells,
                    header_block[sheet_row - 1], problems);
      continue;
    }
    const std::optional<QString> line = text.next();
    ++line_number;
    const QString where = QStringLiteral("sheet %1 row %2 (register line %3)").arg(sheet).arg(sheet_row).arg(line_number);
    if (!line) {
      problems.add(where + QStringLiteral(": a row past the register's end"));
      continue;
    }
    const RegisterLine expected = register_line(*line);
    // Lines before the first RH line leave the block open; the first other line after it closes it
    // for good. CH, RH, RH, data, RH thus gives a block of two.
    if (expected.tag == QLatin1String("RH") && !header_done)
      header_block << expected.cells;
    else if (!header_block.isEmpty())
      header_done = true;
    compare_cells(where, row->cells, expected.cells, problems);
    if (expected.tag.isEmpty()) {
      if (data_rows < figures.rows.size())
        compare_figures(where, row->cells, figures.rows[data_rows], problems);
      // Counted even beyond the salary rows given, so that a surplus shows in the total below.
      ++data_rows;
    }
  }
  long long missing = 0;
  while (text.next())
    ++missing;
  if (missing > 0)
    problems.add(QStringLiteral("the register's last %1 lines are not in the workbook").arg(missing));
  if (data_rows != figures.rows.size())
    problems.add(QStringLiteral("%1 data rows for %2 salary rows").arg(data_rows).arg(figures.rows.size()));
  if (sheet == 0)
    problems.add(QStringLiteral("no sheet read"));
  return problems.list();
}
