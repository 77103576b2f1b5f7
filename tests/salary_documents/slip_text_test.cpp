// The printer-text slips, byte for byte against a stored file.
#include "salary_documents/slip_text.h"

#include "golden_file.h"
#include "slip_samples.h"

#include <QFile>
#include <QTemporaryDir>

#include <list>

#include <gtest/gtest.h>

namespace {

class SlipText : public ::testing::Test {
protected:
  SlipText()
  {
    samples::company_12(t.ctx);
    path = dir.filePath(QStringLiteral("SALARY_SLIP12.TXT"));
  }

  SalarySlip slip(const SlipEmployee& e, const QList<RowValues>& rows, bool recalculated = false)
  {
    QList<const RowValues*> pointers;
    for (const RowValues& r : rows)
      pointers << &kept.emplace_back(r);
    SlipBuilder builder(t.ctx, settings, samples::heads(), samples::leaves(), QDate(2024, 3, 1));
    return builder.build(e, pointers, true, recalculated);
  }

  // Three slips: a paid regular row with a leave and a salary arrear; a cash-paid employee whose
  // company lacks some of the printed leave types; an employee without a row for the month.
  QByteArray written()
  {
    RowValues paid = samples::regular_row();
    paid.insert(QStringLiteral("spaid"), Value(QDate(2024, 4, 5)));
    SlipEmployee second = samples::employee("E12", "Ravi (Senior) Das");
    second.epaymentmode = QStringLiteral("Cash");
    second.pfno.clear();
    second.currency = QStringLiteral("USD");
    RowValues zero = samples::regular_row();
    zero.insert(QStringLiteral("ot"), Value(0.0));
    SlipTextFile file(path);
    file.write(slip_text_lines(t.ctx, settings, slip(samples::employee("E7", "Asha K Menon"),
                                                     {samples::leave_arrear(), paid, samples::salary_arrear()})));
    file.write(slip_text_lines(t.ctx, settings, slip(second, {zero}, true)));
    file.write(slip_text_lines(t.ctx, settings, slip(samples::employee("E9", "Nobody"), {})));
    EXPECT_TRUE(file.commit());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }

  TestContext t;
  SlipSettings settings = samples::settings();
  std::list<RowValues> kept;
  QTemporaryDir dir;
  QString path;
};

TEST_F(SlipText, FileMatchesTheStoredSlipsByteForByte)
{
  expect_golden(written(), QStringLiteral("SALARY_SLIP12.TXT"));
}

TEST_F(SlipText, ControlCodesAndWidths)
{
  const QList<QByteArray> lines = written().split('\n');
  for (const QByteArray& l : lines.mid(0, lines.size() - 1))
    EXPECT_TRUE(l.endsWith('\r')) << l.toStdString();
  // Page length of 24 lines and condensed print, once.
  EXPECT_EQ(lines[0], QByteArray("\x1b" "C\x18\x0f\r"));
  int slips = 0;
  for (QByteArray l : lines) {
    l.chop(1);
    if (l.startsWith('\f')) {
      ++slips;
      // The company name in double width, centred in 66 characters.
      EXPECT_EQ(l, QByteArray("\f\x0e                        Malabar Spices Ltd\x14") + QByteArray(24, ' '));
    }
    const int width = l.startsWith("|Employee Code|") ? 129 : 127;
    if (l.startsWith('|') || l.startsWith('.') || l.startsWith('\'')) {
      EXPECT_EQ(l.size(), width) << l.toStdString();
    }
  }
  EXPECT_EQ(slips, 3);
}

// Each leave cell reads the leave type of its description, else the type of the conventional
// code; a type with no days, or one the company lacks, prints the dash.
TEST_F(SlipText, LeaveCellsReadTheirDescriptionThenTheirCode)
{
  struct Case {
    const char* label;
    QList<LeaveColumn> leaves;
    RowValues days;
    const char* sick; // the Sick Lv. cell, read for "Medical" or ML
    const char* casual; // the Casual Lv. cell, read for "Casual" or CL
  } const cases[] = {
    {"Medical under the code SL", {{QStringLiteral("Medical"), QStringLiteral("sl")}},
     {{QStringLiteral("sl"), Value(2.0)}}, "  2.0", "  -  "},
    {"Medical under SL, none taken", {{QStringLiteral("Medical"), QStringLiteral("sl")}},
     {{QStringLiteral("sl"), Value(0.0)}}, "  -  ", "  -  "},
    {"no Medical: the code ML", {{QStringLiteral("Sick Leave"), QStringLiteral("ml")}},
     {{QStringLiteral("ml"), Value(1.5)}}, "  1.5", "  -  "},
    {"Casual by its description before the code CL",
     {{QStringLiteral("casual "), QStringLiteral("cs")}, {QStringLiteral("Compassionate"), QStringLiteral("cl")}},
     {{QStringLiteral("cs"), Value(2.0)}, {QStringLiteral("cl"), Value(3.0)}}, "  -  ", "    2"},
  };
  for (const Case& c : cases) {
    RowValues row = samples::regular_row();
    for (auto it = c.days.cbegin(); it != c.days.cend(); ++it)
      row.insert(it.key(), it.value());
    const QList<const RowValues*> rows{&kept.emplace_back(row)};
    SlipBuilder builder(t.ctx, settings, samples::heads(), c.leaves, QDate(2024, 3, 1));
    const QStringList lines =
      slip_text_lines(t.ctx, settings, builder.build(samples::employee("E7", "Asha K Menon"), rows, true, false));
    const auto cell = [&](const QString& caption) {
      for (const QString& l : lines)
        if (const qsizetype at = l.indexOf(caption); at >= 0)
          return l.mid(at + caption.size(), 5);
      return QString();
    };
    EXPECT_EQ(cell(QStringLiteral("Sick Lv. |")), QString::fromLatin1(c.sick)) << c.label;
    EXPECT_EQ(cell(QStringLiteral("Casual Lv. |")), QString::fromLatin1(c.casual)) << c.label;
  }
}

} // namespace
