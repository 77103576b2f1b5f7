// The e-way bill file: a bill pinned against a file written out by hand, several bills read back
// by a real JSON parser, and the cleaning of names, places and vehicle numbers.
#include "sales/eway_bill_json.h"

#include "support/connected_context.h"
#include "support/test_paths.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One item row of a bill as EWAYBILL holds it: whole numbers for the integer columns, doubles for
// the numeric ones, Null where a column is empty.
EwayBillRow item_row(const QString& doc_no, int chnumber, int item_no)
{
  // Rows differ just in the document number, CHNUMBER, the item number and the unit; everything
  // else is the same. A test builds a bill of several items by repeating the first two arguments
  // with another item number.
  EwayBillRow r;
  // Keys are the column names in upper case, as the writer is given them here.
  auto set = [&](const char* column, const Value& v) { r.columns.insert(QString::fromLatin1(column), v); };
  set("CHFY", QStringLiteral("2018-2019"));
  set("IO", QStringLiteral("O"));
  set("CHSERIES", QStringLiteral("INV"));
  set("CHNUMBER", Value(chnumber));
  set("CHDATE", QDate(2019, 3, 5));
  set("USERGSTIN", QStringLiteral("08AAACB1234C1Z5"));
  set("SUPPLYTYPE", QStringLiteral("O"));
  set("SUBSUPPLYTYPE", Value(1));
  set("DOCTYPE", QStringLiteral("INV"));
  set("DOCNO", doc_no);
  set("DOCDATE", QDate(2019, 3, 5));
  set("TRANSTYPE", Value(1));
  set("FROMGSTIN", QStringLiteral("08AAACB1234C1Z5"));
  set("FROMTRDNAME", QStringLiteral("Brim Bottlers"));
  set("FROMADDR1", QStringLiteral("Plot 4"));
  set("FROMADDR2", QStringLiteral("Industrial Area"));
  set("FROMPLACE", QStringLiteral("Jaipur"));
  set("FROMPINCODE", Value(302013));
  set("FROMSTATECODE", Value(8));
  set("ACTUALFROMSTATECODE", Value(8));
  set("TOGSTIN", QStringLiteral("08BBBCK5678D1Z2"));
  set("TOTRDNAME", QStringLiteral("A-B (C)"));
  set("TOADDR1", QStringLiteral("12 \"Main\" Road"));
  set("TOADDR2", QStringLiteral("Gate C:\\2"));
  set("TOPLACE", QStringLiteral("Ajmer-City"));
  set("TOPINCODE", Value(305001));
  set("TOSTATECODE", Value(8));
  set("ACTUALTOSTATECODE", Value(8));
  set("TOTALVALUE", 1000.5);
  set("CGSTVALUE", 90.045);
  set("SGSTVALUE", 90.045);
  set("IGSTVALUE", 0.0);
  set("CESSVALUE", Value());
  set("TOTNONADVOLVAL", 0.0);
  set("OTHVALUE", 0.0);
  set("TOTALINVVALUE", 1180.59);
  set("TRANSMODE", Value(1));
  set("TRANSDISTANCE", Value(130));
  set("TRANSPORTERNAME", QStringLiteral("Fast Carriers"));
  set("TRANSPORTERID", QStringLiteral("08CCCCF1111E1Z9"));
  set("TRANSDOCNO", QStringLiteral("LR-77"));
  set("TRANSDOCDATE", Value());
  set("VEHICLENO", QStringLiteral("AB-12 C/3456"));
  set("VEHICLETYPE", QStringLiteral("R"));
  set("HSNCODE", Value(22021010));
  set("ITEMNO", Value(item_no));
  set("PRODUCTNAME", QStringLiteral("Soda 300ml"));
  set("PRODUCTDESC", QStringLiteral("Soda water"));
  set("QUANTITY", 24.0);
  set("QTYUNIT", item_no == 1 ? QStringLiteral("BOT") : QStringLiteral("CASE"));
  set("TAXABLEAMOUNT", 1000.5);
  set("SGSTRATE", 9.0);
  set("CGSTRATE", 9.0);
  set("IGSTRATE", 0.0);
  set("CESSRATE", 0.0);
  set("CESSNONADVOL", 0.0);
  // Some values are awkward on purpose: the address lines hold quotes and a backslash that JSON
  // must escape, the buyer's name, place and vehicle hold characters to be cleaned, and CESSVALUE
  // and TRANSDOCDATE are Null.
  return r;
}

// Runs a writer against memory and returns the bytes, so that tests can compare whole files
// without touching the disk.
QByteArray written(const std::function<void(QIODevice&)>& write)
{
  QBuffer buffer;
  // The device must be open before the writer gets it, or its writes would fail.
  buffer.open(QIODevice::WriteOnly);
  write(buffer);
  return buffer.data();
}

// The file as Python's json module reads it: what it says of each bill, or the parser's complaint.
// The system's interpreter, which the set-up gives its packages; a version manager's shim on the
// path can wait on its own lock for longer than the test.
QString python_reading(const QByteArray& file)
{
  // The folder and the file in it are deleted when the function returns, by which time the
  // interpreter has normally finished.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("bills.json"));
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(file);
  // Closing flushes the data; otherwise the interpreter could read a file cut short.
  f.close();
  QProcess p;
  // Prints the version, a blank, then the bills parted by semicolons, each as
  // number:address:items. The items are parted by commas, with number and unit run together, as in
  // 2:12 "Main" Road:1NOS,2CASE. The path travels as an argument of its own and needs no quoting.
  p.start(QStringLiteral("/usr/bin/python3"),
          {QStringLiteral("-c"),
           QStringLiteral("import json,sys\n"
                          "d=json.load(open(sys.argv[1],encoding='utf-8'))\n"
                          "print(d['version'],';'.join('%s:%s:%s' % (b['docNo'],b['toAddr1'],"
                          "','.join(str(i['itemNo'])+i['qtyUnit'] for i in b['itemList'])) for b in d['billLists']))"),
           path});
  p.waitForFinished(30000);
  // Error output is appended, so a parser's complaint appears in the failed comparison. Trimming
  // removes the line end and, for an empty list, the blank that print leaves after the version.
  return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

TEST(EwayBillJson, OneBillAsWrittenByHand)
{
  const QList<EwayBillRow> rows{item_row(QStringLiteral("12/A"), 12, 1)};
  const QByteArray file = written([&](QIODevice& out) {
    // The two flags mark the first and the last bill of the file; a lone bill is both. The result
    // is the index of the row after the bill, here 1.
    EXPECT_EQ(WRITE_EWAY_BILL_JSON(out, rows, 0, eway_bill_key(rows[0]), true, true), 1);
  });
  QFile golden(source_path(QStringLiteral("tests/golden/sales/EWayBill_one.json")));
  // Stops here if the file can't be opened, since the comparison below would only report a
  // misleading difference.
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  // Lines end in CR LF; the golden file is kept with plain line ends.
  EXPECT_EQ(file.count("\r\n"), file.count('\n'));
  // Compared as std::string so that a failure prints readable text.
  EXPECT_EQ(QString::fromUtf8(file).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toStdString(),
            QString::fromUtf8(golden.readAll()).toStdString());
  QJsonParseError error;
  // The comparison proves that the text is as expected, and the parser that this text is valid
  // JSON.
  QJsonDocument::fromJson(file, &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
}

TEST(EwayBillJson, ThreeBillsByTheFlagsReadAsOneList)
{
  // Three bills in four rows: the second has two items, so rows 1 and 2 must end up in one bill.
  const QList<EwayBillRow> rows{item_row(QStringLiteral("1"), 1, 1), item_row(QStringLiteral("2"), 2, 1),
                                item_row(QStringLiteral("2"), 2, 2), item_row(QStringLiteral("3"), 3, 1)};
  const QByteArray file = written([&](QIODevice& out) {
    // Opens the file but doesn't close it, because more bills follow.
    qsizetype at = WRITE_EWAY_BILL_JSON(out, rows, 0, eway_bill_key(rows[0]), true, false);
    EXPECT_EQ(at, 1); // the next document's row ends the first bill's items
    // Starts where the last call stopped, with the key of that row. Two rows share this key, so
    // the index moves from 1 to 3.
    at = WRITE_EWAY_BILL_JSON(out, rows, at, eway_bill_key(rows[at]), false, false);
    EXPECT_EQ(at, 3);
    // The last flag closes the list and the document; without it the parser would reject the file.
    at = WRITE_EWAY_BILL_JSON(out, rows, at, eway_bill_key(rows[at]), false, true);
    EXPECT_EQ(at, 4);
  });
  // The unit BOT is written as NOS while CASE stays as it is, and the quotes in the address come
  // back intact after escaping.
  const QString expected = QStringLiteral("1.0.0621 1:12 \"Main\" Road:1NOS;2:12 \"Main\" Road:1NOS,2CASE;"
                                          "3:12 \"Main\" Road:1NOS");
  EXPECT_EQ(python_reading(file), expected);
  // The whole-list call writes the same file.
  EXPECT_EQ(written([&](QIODevice& out) { write_eway_bills_json(out, rows); }), file);
}

TEST(EwayBillJson, EmptyListIsStillADocument)
{
  // The script looks up billLists, so a file without that key would give a KeyError instead of the
  // bare version.
  EXPECT_EQ(python_reading(written([](QIODevice& out) { write_eway_bills_json(out, {}); })),
            QStringLiteral("1.0.0621"));
}

TEST(EwayBillJson, CleaningOfNamesPlacesAndVehicles)
{
  // Pairs each cleaning function with an input and its exact result. In names and places a listed
  // character turns into a blank, so the length stays the same: "A-B (C)" becomes "A B  C ", with
  // two blanks before the C and one at the end. In vehicle numbers the characters and blanks
  // vanish.
  struct Case {
    const char* label;
    QString (*clean)(QString);
    const char* in;
    const char* out;
  };
  // clang-format off
  const Case cases[] = {
    {"trade name: one blank each, none collapsed", clean_trade_name, "A-B (C)", "A B  C "},
    {"trade name: all listed", clean_trade_name, "a:b;c[d]e\\f/g", "a b c d e f g"},
    {"place", clean_place, "Ajmer-(City)", "Ajmer  City "},
    {"vehicle: listed characters and blanks removed", clean_vehicle_number, "AB-12 C/3456", "AB12C3456"},
    {"vehicle: brackets and colons", clean_vehicle_number, "[RJ:14];(GA)\\1", "RJ14GA1"},
  };
  // clang-format on
  for (const Case& c : cases)
    EXPECT_EQ(c.clean(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.label;
}

// The rows as the database hands them over: integer, numeric and date columns of EWAYBILL.
TEST(EwayBillJson, BillsReadFromTheTable)
{
  ConnectedContext t;
  db::Connection& conn = t.ctx.CS_BRIMVALETTA;
  // Columns not listed stay NULL, so the reader and writer also have to cope with gaps such as a
  // missing vehicle or address.
  const QString insert = QStringLiteral(
    "INSERT INTO ewaybill (company, chfy, io, chseries, chnumber, chdate, usergstin, supplytype, subsupplytype, doctype, "
    "docno, docdate, transtype, fromgstin, frompincode, fromstatecode, actualfromstatecode, togstin, totrdname, topincode, "
    "tostatecode, actualtostatecode, totalinvvalue, transdistance, transdocdate, itemno, hsncode, quantity, qtyunit, "
    "taxableamount, sgstrate) VALUES (1, '2018-2019', 'O', 'INV', $1, '2019-03-05', 'G', 'O', 1, 'INV', $2, "
    "'2019-03-05', 1, 'G', 302013, 8, 8, 'T', 'K. L. (Stores)', 305001, 8, 8, 1180.59, 130, '2019-03-04', $3, "
    "22021010, 0.1, 'BOT', 100.25, 9)");
  // Bill 7 gets item 2 before item 1, so the item order checked below can't come from the order of
  // insertion.
  for (const auto& [number, item] : {std::pair{7, 2}, std::pair{7, 1}, std::pair{8, 1}})
    conn.exec(insert, {Value(number), Value(QString::number(number)), Value(item)});
  // The key picks out bill 7 and must leave bill 8 behind, hence two rows.
  const QList<EwayBillRow> rows = read_eway_bill_rows(conn, 1, {{QStringLiteral("2018-2019"), QStringLiteral("O"),
                                                                 QStringLiteral("INV"), 7, QDate(2019, 3, 5)}});
  ASSERT_EQ(rows.size(), 2);
  const QByteArray file = written([&](QIODevice& out) { write_eway_bills_json(out, rows); });
  const QJsonObject bill = QJsonDocument::fromJson(file).object()[QStringLiteral("billLists")].toArray()[0].toObject();
  // The dots stay; the bracket after the blank makes two blanks and the closing one a blank at the
  // end.
  EXPECT_EQ(bill[QStringLiteral("toTrdName")].toString(), QStringLiteral("K. L.  Stores "));
  // Day and month differ, so swapping them would show.
  EXPECT_EQ(bill[QStringLiteral("transDocDate")].toString(), QStringLiteral("04/03/2019"));
  // The bill carries the first four digits of 22021010 as a number, while the item below keeps all
  // eight as text.
  EXPECT_EQ(bill[QStringLiteral("mainHsnCode")].toInt(), 2202);
  const QJsonArray items = bill[QStringLiteral("itemList")].toArray();
  // Must hold before the items are read by index.
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0].toObject()[QStringLiteral("itemNo")].toInt(), 1);
  // Looks at the raw bytes, because a parser would read 0.1 and 0.10000000000000001 as the same
  // number.
  EXPECT_TRUE(file.contains("\"quantity\":0.1,")) << file.toStdString();
  EXPECT_TRUE(file.contains("\"taxableAmount\":100.25,"));
  EXPECT_TRUE(file.contains("\"hsnCode\":\"22021010\","));
  // Without a list of keys, all the company's rows are read: two of bill 7 and one of bill 8.
  EXPECT_EQ(read_eway_bill_rows(conn, 1).size(), 3);
}

} // namespace
