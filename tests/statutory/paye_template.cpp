/*
 * Builds the small macro workbook that the PAYE tests use as their template.
 */
#include "paye_template.h"

#include "reports/workbook_reader.h"
#include "reports/xlsx_writer.h"

#include <gtest/gtest.h>

QByteArray paye_macro_bytes()
{
  // The compound-file signature, then text: the length is the literal's, its closing zero left out.
  static const char bytes[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 dummy VBA project";
  return QByteArray(bytes, sizeof bytes - 1);
}

// A failed ASSERT_TRUE returns from this function only, which is why it must be void; the caller
// carries on.
void make_paye_template(const QString& path)
{
  Workbook book;
  Sheet basic;
  basic.name = QStringLiteral("A_BasicInfo");
  basic.cell(4, 1).content = QStringLiteral("Registration Number");
  basic.cell(5, 1).content = QStringLiteral("Return Type");
  basic.cell(7, 1).content = QStringLiteral("Period From");
  basic.cell(8, 1).content = QStringLiteral("Period To");
  Sheet part_i;
  part_i.name = QStringLiteral("Part_I");
  part_i.cell(9, 1).content = QStringLiteral("Employees at the beginning");
  Sheet part_ii;
  part_ii.name = QStringLiteral("Part_II");
  // The headings fill row 3, so the return's lines begin in row 4.
  for (int c = 0; c < 6; ++c)
    part_ii.cell(3, c + 1).content =
      QStringList{"IdType", "IdNo", "NAME", "EmpType", "GROSSSAL", "TDS"}.at(c);
  book.sheets << basic << part_i << part_ii;
  ASSERT_TRUE(write_xlsx(book, path));
  // The macro part comes last because it is added to the package write_xlsx has just put at path.
  ASSERT_TRUE(add_package_part(path, QStringLiteral("xl/vbaProject.bin"), paye_macro_bytes()));
}
