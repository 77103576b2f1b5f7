#include "statutory/pf_portal_files.h"

#include "golden_files.h"
#include "statutory_fixture.h"
#include "support/connected_context.h"

#include <QFile>
#include <QFileInfo>

namespace {

class PfPortalFiles : public StatutoryTest {
protected:
  PfPortalFiles() : StatutoryTest(QDate(2024, 10, 15)) {}
  QStringList column(PortalFile file, int field)
  {
    QStringList values;
    for (const QStringList& r : portal_records(c.ctx, file))
      values << r.value(field);
    return values;
  }
};

TEST_F(PfPortalFiles, EachKindMatchesItsGoldenFile)
{
  for (const PortalKind& k : portal_kinds()) {
    const PortalOutcome o = write_portal_file(c.ctx, k.file);
    ASSERT_TRUE(o.written) << k.caption.toStdString();
    const QString path = portal_file_path(c.ctx, k.file);
    EXPECT_EQ(o.message, k.message + QChar(13) + QStringLiteral("Refer file ") + path);
    EXPECT_TRUE(matches_golden(path, QFileInfo(path).fileName())) << k.caption.toStdString();
  }
  EXPECT_EQ(portal_file_path(c.ctx, PortalFile::EmployeeData),
            home.filePath(QStringLiteral("DOWNLOAD/EMPLOYEE_DATA_1_Oct2024.CSV")));
}

// Every kind holds members' personal details or wages.
TEST_F(PfPortalFiles, EveryFileIsTheOwnersAlone)
{
  const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  for (const PortalKind& k : portal_kinds()) {
    const QString path = portal_file_path(c.ctx, k.file);
    // An earlier file that others could read is narrowed too.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    QFile::setPermissions(path, owner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    ASSERT_TRUE(write_portal_file(c.ctx, k.file).written);
    const QFileDevice::Permissions p = QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(p, owner) << k.caption.toStdString();
  }
}

TEST_F(PfPortalFiles, WhoIsInWhichFile)
{
  // October: E2 left on its first day; E4 has no PF number.
  EXPECT_EQ(column(PortalFile::EmployeeData, 0), (QStringList{"100200300401", "100200300402", "100200300403"}));
  EXPECT_EQ(column(PortalFile::Form10, 0), QStringList{"100200300402"});
  EXPECT_EQ(column(PortalFile::Form10, 2), QStringList{"R"});
  // November: E2, who left on the last day of the month before, is in neither.
  c.ctx.DTP_WRKDT = QDate(2024, 11, 1);
  c.ctx.CS_BRIMVALETTA.exec(QStringLiteral("UPDATE employee_master SET edol = '20241031' WHERE ecode = 'E2'"));
  EXPECT_EQ(column(PortalFile::EmployeeData, 0), (QStringList{"100200300401", "100200300403"}));
  EXPECT_TRUE(column(PortalFile::Form10, 0).isEmpty());
  // A PF number of zero counts as none.
  c.ctx.CS_BRIMVALETTA.exec(QStringLiteral("UPDATE employee_master SET pfno = '0' WHERE ecode = 'E3'"));
  EXPECT_EQ(column(PortalFile::AnnexureI, 0), QStringList{"100200300401"});
}

TEST_F(PfPortalFiles, WageDataHasARecordPerSalaryRowWithARate)
{
  // September: E3's arrear is a record of its own; E4's row without a rate is none; company 2's E1
  // does not mix in.
  c.ctx.DTP_WRKDT = QDate(2024, 9, 1);
  EXPECT_EQ(column(PortalFile::MonthlyWageData, 0),
            (QStringList{"100200300401", "100200300402", "100200300403", "100200300403"}));
  EXPECT_EQ(column(PortalFile::MonthlyWageData, 1), (QStringList{"20000", "10000", "12000", "3000"}));
}

TEST_F(PfPortalFiles, NomineesNamesAndReasons)
{
  // Two nominees of E1, the son born 18 calendar years before this year a minor; the father who is
  // no nominee is left out.
  EXPECT_EQ(column(PortalFile::Form2, 1), (QStringList{"Sita Kumar", "Ravi Kumar"}));
  EXPECT_EQ(column(PortalFile::Form2, 11), (QStringList{"100", "100"}));
  EXPECT_EQ(column(PortalFile::Form2, 12), (QStringList{"N", "Y"}));
  c.ctx.CS_BRIMVALETTA.exec(QStringLiteral("UPDATE employee_family_detail SET dob = '20050715' WHERE name = 'Ravi Kumar'"));
  EXPECT_EQ(column(PortalFile::Form2, 12), (QStringList{"N", "N"})) << "19 years before: no longer a minor";
  // No middle name: one blank in the employee data, two in the annexures.
  EXPECT_EQ(column(PortalFile::EmployeeData, 1).first(), QStringLiteral("Anil Kumar"));
  EXPECT_EQ(column(PortalFile::AnnexureI, 1).first(), QStringLiteral("Anil  Kumar"));
  struct Case {
    const char* reason;
    const char* code;
  };
  for (const Case& k : {Case{"RETIRED (Retirement)", "R"}, Case{"N/A", "N"}, Case{"LEFT SERVICE (Superannuation)", "S"},
                        Case{"EXPIRED (Death in Service)", "D"}, Case{"", ""}, Case{"   ", ""}})
    EXPECT_EQ(leaving_reason_code(QString::fromLatin1(k.reason)), QString::fromLatin1(k.code)) << k.reason;
}

TEST_F(PfPortalFiles, AKindWithoutRecordsLeavesAnEmptyFile)
{
  c.ctx.DTP_WRKDT = QDate(2024, 12, 1);
  const PortalOutcome o = write_portal_file(c.ctx, PortalFile::Form10);
  EXPECT_TRUE(o.written);
  EXPECT_EQ(QFileInfo(portal_file_path(c.ctx, PortalFile::Form10)).size(), 0);
}

} // namespace
