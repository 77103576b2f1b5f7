/*
 * Builds one database and one temporary install folder per test suite, then lets each test add
 * document lines, print a note and compare the result. The context and the folder are static and
 * shared, so rows added by one test stay for the later ones, while the viewer belongs to a single
 * test. A test signs in to a company before it prints, because both print helpers take the company
 * number from the context. The helpers return the path of the written file, and the expect
 * functions read that file back from disk.
 */
#include "delivery_note_fixture.h"

#include "bottling_documents/delivery_note.h"
#include "bottling_documents/document_pdf.h"
#include "bottling_documents/delivery_note_text.h"
#include "pdf/page_boxes.h"
#include "pdf/pdf_checks.h"
#include "support/test_paths.h"
#include "common/ansi_text.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace delivery_test {

std::unique_ptr<ConnectedContext> DeliveryNoteDatabase::context_;
std::unique_ptr<QTemporaryDir> DeliveryNoteDatabase::home_;

namespace {

// Run in this order, once per suite. The product names differ on purpose between the tables:
// bottle_master has COLA, which the GST note prints, and parameter has COLA REGULAR, which the
// older note prints. The bottle and shell rates here are what the amounts of the empties notes are
// worked out from.
const char* const kSetup[] = {
  // The schema upgrade adds the tax at source to the bottling lines.
  "ALTER TABLE bottle ADD COLUMN IF NOT EXISTS tcspcnt numeric, ADD COLUMN IF NOT EXISTS tcsamt numeric",
  "INSERT INTO brimvaletta (company, company_address, company_telephone, comp_state, currency) VALUES "
  "(101, 'Plot 4, Industrial Area, Jaipur', '0141-2345678', 'Rajasthan', 'INR'), "
  "(8005, 'Avenida 24 de Julho, Maputo', '', 'Maputo', 'MZN')",
  "INSERT INTO bottle_control (company, tinno, gst_no, cst_no, lst_name, lst_no) VALUES "
  "(101, '08123456789', '08AAACB1234C1Z5', 'CST/101/77', 'R.S.T.', 'RST/101/88'), "
  "(8005, 'NUIT400123', '', '', 'IVA', 'IVA/8005')",
  "INSERT INTO parameter (type, description, line1) VALUES ('U', 'Rajasthan', '08'), ('U', 'Gujarat', '24')",
  // The product and pack-size lists of the pre-GST note; a product listed twice is still one line.
  "INSERT INTO parameter (type, abvr, description) VALUES ('P', 'P01', 'COLA REGULAR'), ('P', 'P02', 'ORANGE FIZZ'), "
  "('P', 'P02', 'ORANGE FIZZ'), ('Z', 'Q01', '300 ML RGB')",
  "INSERT INTO acname (mcode, acname, add1, add2, city, state, gst_no, lst, cst) VALUES "
  "('D1', 'Shree Ganesh Agencies', '12 Station Road', 'Near Clock Tower ', 'Jaipur', 'Rajasthan', "
  "'08ABCDE1234F1Z5', 'TIN-08-111', 'CST-08-222'), "
  "('D2', 'Gujarat Traders', '4 Ring Road', '', 'Surat', 'Gujarat', '24GUJTR5678B1Z2', 'TIN-24-333', 'CST-24-444'), "
  "('T1', 'Roadways Carriers', '', '', 'Jaipur', 'Rajasthan', NULL, NULL, NULL)",
  "INSERT INTO bottle_master (company, id, qty, idnm, qtynm, pack, tarrif, bottlerate, shellrate, emptytaxpcnt) VALUES "
  "(101, 'P01', 'Q01', 'COLA', '300 ML', 24, '22021010', 10, 100, 18), "
  "(101, 'P02', 'Q01', 'ORANGE', '300 ML', 24, '22021020', 10, 100, 18), "
  "(8005, 'P01', 'Q01', 'COLA', '300 ML', 24, '22021010', 10, 100, 18)",
};

} // namespace

// A derived fixture that defines its own SetUpTestSuite hides this one and must call it before it
// adds any line.
void DeliveryNoteDatabase::SetUpTestSuite()
{
  context_ = std::make_unique<ConnectedContext>();
  home_ = std::make_unique<QTemporaryDir>();
  // Set before any note is printed, as the tests expect the notes under REPORTS in this temporary
  // folder.
  qputenv("BRIMVALETTA_HOME", home_->path().toUtf8());
  // The folders come first because neither QImage::save nor QFile::open creates a missing one.
  for (const char* folder : {"REPORTS", "PICTURES", "FONTS", "DATA"})
    QDir().mkpath(home_path(QString::fromLatin1(folder)));
  QImage letterhead(840, 60, QImage::Format_RGB32);
  letterhead.fill(QColor(40, 60, 140));
  letterhead.save(home_path(QStringLiteral("PICTURES/LetterHead101.JPG")), "JPG", 80);
  letterhead.save(home_path(QStringLiteral("PICTURES/LetterHead8005.JPG")), "JPG", 80);
  // Only company 101 gets site texts; 8005 has no entry in either section.
  QFile texts(home_path(QStringLiteral("DATA/delivery_notes.conf")));
  texts.open(QIODevice::WriteOnly);
  texts.write("[excise_division]\n101 = \"Range II, Division Jaipur, Commissionerate Jaipur-I\"\n"
              "[principal_place]\n101 = \"Principal Place of Business : Plot 4, Industrial Area, Jaipur\"\n");
  texts.close();
  for (const char* statement : kSetup)
    db().exec(QString::fromLatin1(statement));
}

// The context goes first, so nothing in it outlives the folder, which QTemporaryDir deletes with
// its files. The variable is unset last, so that it does not go on naming a deleted folder.
void DeliveryNoteDatabase::TearDownTestSuite()
{
  context_.reset();
  home_.reset();
  qunsetenv("BRIMVALETTA_HOME");
}

// Clears what the previous test left in the shared recorders, so that counts of desktop calls and
// prompts start at zero. The database rows and the signed-in company are left as they are.
void DeliveryNoteDatabase::SetUp()
{
  t().desktop->calls.clear();
  t().ui->prompts.clear();
}

QString DeliveryNoteDatabase::home_path(const QString& relative)
{
  return home_->filePath(relative);
}

// May be called again within a test to change company: both recordsets are closed before they are
// reopened with the new number.
void DeliveryNoteDatabase::sign_in(int company, const QString& name)
{
  ctx().mCOMPANY_NUMBER = company;
  ctx().mCOMPANY_NAME = name;
  ctx().RS_BOTCNT.Close();
  ctx().RS_BOTCNT.Open(db(), QStringLiteral("SELECT * FROM bottle_control WHERE company = $1"), ado::LockOptimistic,
                       {Value(company)});
  ctx().RS_BRIMVALETTA.Close();
  ctx().RS_BRIMVALETTA.Open(db(), QStringLiteral("SELECT * FROM brimvaletta WHERE company = $1"), ado::LockOptimistic,
                            {Value(company)});
}

// A column named in both maps takes the line's value, and a column named in neither is left to the
// table's default. QMap returns keys() and values() in the same ascending key order, which is what
// ties $1, $2 and so on to their columns: sn and company with id become "company, id, sn". Values
// are bound, so a quote in a series needs no escaping; column names go into the statement as they
// are.
void DeliveryNoteDatabase::add_line(const QMap<QString, Value>& header, const QMap<QString, Value>& line)
{
  QMap<QString, Value> all = header;
  all.insert(line);
  QStringList places;
  for (int i = 1; i <= all.size(); ++i)
    places << QStringLiteral("$%1").arg(i);
  db().exec(QStringLiteral("INSERT INTO bottle (%1) VALUES (%2)")
              .arg(all.keys().join(QStringLiteral(", ")), places.join(QStringLiteral(", "))),
            all.values());
}

QString DeliveryNoteDatabase::print(const QString& kind, const QString& series, int number, int mode, int duplicate,
                                    long long load_weight)
{
  bottling_documents::DeliveryNoteSetup setup;
  // The fonts are read from matplotlib's data folder, which has to be installed at this path on
  // the machine that runs the tests.
  setup.fonts_folder = QStringLiteral("/usr/share/matplotlib/mpl-data/fonts/pdfcorefonts");
  return bottling_documents::PRINT_DELIVERY_NOTE_GST(ctx(), ctx().mCOMPANY_NUMBER, kind, series, number, viewer, mode,
                                                     duplicate, load_weight, setup);
}

QString DeliveryNoteDatabase::print_pre_gst(const QString& kind, const QString& series, int number, int mode,
                                            int duplicate)
{
  bottling_documents::DeliveryNoteSetup setup;
  setup.fonts_folder = QStringLiteral("/usr/share/matplotlib/mpl-data/fonts/pdfcorefonts");
  return bottling_documents::PRINT_DELIVERY_NOTE(ctx(), ctx().mCOMPANY_NUMBER, kind, series, number, viewer, mode,
                                                 duplicate, setup);
}

void DeliveryNoteDatabase::expect_golden_text(const char* name)
{
  const QString path = bottling_documents::delivery_note_text_path(ctx());
  // The viewer must have been shown this one file and nothing else, so a test prints once before
  // it calls this.
  ASSERT_EQ(viewer.shown, QStringList{path});
  const QByteArray expected =
    file_bytes(source_path(QStringLiteral("tests/golden/bottling_documents/%1").arg(QString::fromLatin1(name))));
  // file_bytes gives an empty array for a file it cannot open. Without this check a missing golden
  // file would equal an empty printer text.
  ASSERT_FALSE(expected.isEmpty());
  EXPECT_EQ(file_bytes(path), expected) << name;
}

// Only the expected lines are simplified here, so the text must come with its blanks already
// collapsed. The search resumes one character after the start of the last match, which makes a
// line listed twice need two occurrences. A missing line leaves the position alone, so the later
// lines are still checked fairly.
void DeliveryNoteDatabase::expect_text_in_order(const QString& text, const QStringList& lines)
{
  qsizetype from = 0;
  for (const QString& line : lines) {
    const qsizetype at = text.indexOf(line.simplified(), from);
    EXPECT_GE(at, 0) << "missing or out of order: " << line.toStdString() << "\nin: " << text.toStdString();
    if (at >= 0)
      from = at + 1;
  }
}

void DeliveryNoteDatabase::expect_lines_in_order(const QString& pdf, const QStringList& lines)
{
  // The two lists are joined so that a failure shows the faults of both checks at once.
  EXPECT_EQ(external_check_errors(pdf) + layout_faults(page_layouts(pdf)), QStringList());
  expect_text_in_order(drawn_text(pdf), lines);
}

void DeliveryNoteDatabase::expect_page(const QString& pdf, const char* name)
{
  const QString golden =
    source_path(QStringLiteral("tests/golden/bottling_documents/%1.png").arg(QString::fromLatin1(name)));
  expect_golden_page(pdf, golden, build_path(QStringLiteral("review/delivery_notes/%1").arg(QString::fromLatin1(name))));
}

// Each Courier character has the same width, so the box width divided by the character count gives
// one advance, and dividing that by the advance at size 1 gives the size. With an advance of 0.6,
// ten characters 60 points wide are set in 10 points. The word must not be empty.
double courier_size(const PlacedWord& word)
{
  return (word.box.right - word.box.left) / word.text.size() / bottling_documents::courier_advance(1);
}

// A file that cannot be opened and an empty file both give an empty array; a caller that must tell
// them apart checks for itself.
QByteArray file_bytes(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace delivery_test
