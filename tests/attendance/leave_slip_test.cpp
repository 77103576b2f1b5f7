/*
 * Checks the leave slip both as a list of positioned lines and as the PDF that PRINT_LEAVE_SLIP
 * writes, which is read back through an external checker and text extraction. The fixture fills in
 * one slip for a single day. The tests then vary the user, the clock or the slip's number between
 * prints to see that every print gets a file of its own. The file name takes its time from the
 * test clock, so the clock has to be set before printing.
 */
#include "attendance/leave_slip.h"

#include "attendance/attendance_fixture.h"
#include "pdf/letterhead.h"
#include "pdf/pdf_checks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>

namespace {

class LeaveSlips : public AttendanceFixture {
protected:
  LeaveSlips()
  {
    // The font metrics come from an installed matplotlib. If that folder is absent the list is
    // empty and nothing is copied, without any failure here.
    const QDir fonts(QStringLiteral("/usr/share/matplotlib/mpl-data/fonts/pdfcorefonts"));
    for (const QString& afm : fonts.entryList({QStringLiteral("*.afm")}))
      QFile::copy(fonts.filePath(afm), QDir(home.filePath(QStringLiteral("FONTS"))).filePath(afm));
    slip.caption = QStringLiteral("Leave Application Form");
    slip.number = 7;
    slip.dated = QDateTime(march(3), QTime(14, 5));
    slip.ecode = QStringLiteral("E1");
    slip.name = QStringLiteral("Asha  Rao");
    slip.designation = QStringLiteral("Clerk");
    slip.category = QStringLiteral("Staff");
    slip.department = QStringLiteral("Accounts");
    slip.leave_description = QStringLiteral("Sick Leave          ");
    slip.reason = QStringLiteral("Fever");
    // Both ends count, so a slip from 3 March to 3 March is one day.
    slip.from = slip.to = march(3);
  }
  LeaveSlip slip;
};

TEST_F(LeaveSlips, FourCopiesOfTheApplicationWithEnglishMonths)
{
  // A German default locale would show if the month names followed it. It is put back before the
  // first assertion, so a failure can not leave it set for later tests.
  QLocale::setDefault(QLocale(QLocale::German));
  const QList<SlipText> texts = slip_texts(c.ctx, slip);
  QLocale::setDefault(QLocale::c());
  // Four copies of 9 lines each. Index 27 is 3 x 9, the first line of the fourth copy, and its y
  // of 23.4 is 2.4 plus 3 x 7.
  ASSERT_EQ(texts.size(), 36);
  EXPECT_EQ(texts[0], (SlipText{10, 17.5, 2.4, QStringLiteral("(H.R Copy)")}));
  EXPECT_EQ(texts[27], (SlipText{10, 17.5, 23.4, QStringLiteral("(Clerk Copy)")}));
  EXPECT_EQ(texts[1].text.trimmed(), QStringLiteral("Leave Application Form"));
  // The caption has 22 characters; the other 32 are the padding that trimmed() took off above.
  EXPECT_EQ(texts[1].text.size(), 54);
  EXPECT_EQ(texts[2].text, QStringLiteral("  Application Number : 7            Dated :03-Mar-2025 14:05"));
  EXPECT_EQ(texts[3].text, QStringLiteral("  Employee Code : E1        Employee Name : Asha  Rao"));
  EXPECT_EQ(texts[7].text,
            QStringLiteral("          Leave Days :03-Mar-2025 To 03-Mar-2025   Total Days : 1"));
  // Index 16 is 9 + 7, the Leave Days line of the second copy, standing 7 below the same line of
  // the first.
  EXPECT_DOUBLE_EQ(texts[16].y, 7 + 6.0);
}

TEST_F(LeaveSlips, WrittenPerUserAndRunAndReadable)
{
  // The sign-in time differs from the clock, so the file name shows which of the two was used.
  c.ctx.mLITM = QStringLiteral("03/03/2025 09:00:00");
  c.clock->set(QDateTime(QDate(2025, 3, 3), QTime(11, 42, 5)));
  const QString path = PRINT_LEAVE_SLIP(c.ctx, slip);
  ASSERT_FALSE(path.isEmpty());
  EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("Leave_Application_Form-SUPERVISOR-03032025114205.PDF"))
    << "named by the time of printing, not of the sign-in";
  EXPECT_TRUE(external_check_errors(path).isEmpty()) << external_check_errors(path).join(u'\n').toStdString();
  const QString text = extracted_text(path);
  for (const char* expected : {"(H.R Copy)", "(Accounts Copy)", "(File Copy)", "(Clerk Copy)",
                               "Application Number : 7", "Reason for Leave :Fever", "Total Days : 1"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected;
  EXPECT_EQ(text.count(QStringLiteral("Signature of Employee")), 4);
  ASSERT_EQ(c.desktop->calls.size(), 1);
  EXPECT_EQ(c.desktop->calls[0].target, path);

  // Another user's slip does not overwrite it; the missing letterhead was reported once.
  c.ctx.DCMB_USERNAME = QStringLiteral("CLERK");
  // The clock has not moved, so the user name is the only part of the file name that differs.
  const QString other = PRINT_LEAVE_SLIP(c.ctx, slip);
  EXPECT_NE(other, path);
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_EQ(c.ui->texts().filter(QStringLiteral("Letterhead picture not found: ")).size(), 1);
}

// Two applications printed by one user in one session: the second never replaces the first, also
// within one second.
TEST_F(LeaveSlips, ASecondSlipOfTheSessionNeverReplacesTheFirst)
{
  c.ctx.mLITM = QStringLiteral("03/03/2025 09:00:00");
  c.clock->set(QDateTime(QDate(2025, 3, 3), QTime(11, 42, 5)));
  const QString first = PRINT_LEAVE_SLIP(c.ctx, slip);
  slip.number = 8;
  // Same user and same second give the same name, so a number in brackets is added before the
  // extension.
  const QString same_second = PRINT_LEAVE_SLIP(c.ctx, slip);
  c.clock->set(QDateTime(QDate(2025, 3, 3), QTime(11, 50, 0)));
  slip.number = 9;
  const QString later = PRINT_LEAVE_SLIP(c.ctx, slip);
  EXPECT_EQ(QFileInfo(same_second).fileName(),
            QStringLiteral("Leave_Application_Form-SUPERVISOR-03032025114205 (2).PDF"));
  EXPECT_EQ(QFileInfo(later).fileName(), QStringLiteral("Leave_Application_Form-SUPERVISOR-03032025115000.PDF"));
  // The files are read only after all three prints, so an overwritten one would show the wrong
  // number.
  EXPECT_TRUE(extracted_text(first).contains(QStringLiteral("Application Number : 7")));
  EXPECT_TRUE(extracted_text(same_second).contains(QStringLiteral("Application Number : 8")));
  EXPECT_TRUE(extracted_text(later).contains(QStringLiteral("Application Number : 9")));
}

TEST_F(LeaveSlips, TheLetterheadOrItsTopVariantHeadsThePage)
{
  const QDir pictures(home.filePath(QStringLiteral("PICTURES")));
  EXPECT_EQ(letterhead_picture(1), QString());
  QImage picture(420, 40, QImage::Format_RGB32);
  picture.fill(Qt::darkBlue);
  // Only the Top variant exists here, and it is taken in place of the plain letterhead.
  ASSERT_TRUE(picture.save(pictures.filePath(QStringLiteral("LetterHead1Top.JPG")), "JPG"));
  EXPECT_EQ(letterhead_picture(1), pictures.filePath(QStringLiteral("LetterHead1Top.JPG")));

  const QString path = PRINT_LEAVE_SLIP(c.ctx, slip);
  EXPECT_TRUE(c.ui->texts().isEmpty()) << c.ui->texts().join(u'|').toStdString();
  EXPECT_TRUE(external_check_errors(path).isEmpty()) << external_check_errors(path).join(u'\n').toStdString();
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // DCTDecode is the PDF filter for JPEG data, so finding it shows that the picture was embedded.
  EXPECT_TRUE(f.readAll().contains("/DCTDecode"));
}

} // namespace
