/*
 * Turns e-way bill rows into the portal's JSON text, line by line. Rows come from
 * read_eway_bill_rows sorted by document; write_eway_bills_json cuts them into runs with the same
 * key and has WRITE_EWAY_BILL_JSON write each run as one bill. Two tables drive the members: they
 * fix the key order, the source column and the form in which member_value writes it. Rows of one
 * document must be adjacent, or it comes out as several bills.
 */
#include "sales/eway_bill_json.h"

#include "common/value_format.h"

#include <QStringList>

#include <charconv>

namespace {

const QString kVersion = QStringLiteral("1.0.0621");

// How a value goes into the file.
enum class Form { Text, Number, Date, Blank, TradeName, Place, Vehicle, MainHsn, Unit };

// One member of the output: the JSON key, the row's column it is read from and its form. An empty
// column name goes with Form::Blank, which ignores the value read.
struct Member {
  const char* key;
  const char* column;
  Form form;
};

// clang-format off
const Member kHeader[] = {
  {"userGstin", "USERGSTIN", Form::Text}, {"supplyType", "SUPPLYTYPE", Form::Text},
  {"subSupplyType", "SUBSUPPLYTYPE", Form::Number}, {"subSupplyDesc", "", Form::Blank},
  {"docType", "DOCTYPE", Form::Text}, {"docNo", "DOCNO", Form::Text}, {"docDate", "DOCDATE", Form::Date},
  {"transType", "TRANSTYPE", Form::Number}, {"fromGstin", "FROMGSTIN", Form::Text},
  {"fromTrdName", "FROMTRDNAME", Form::Text}, {"fromAddr1", "FROMADDR1", Form::Text},
  {"fromAddr2", "FROMADDR2", Form::Text}, {"fromPlace", "FROMPLACE", Form::Text},
  {"fromPincode", "FROMPINCODE", Form::Number}, {"fromStateCode", "FROMSTATECODE", Form::Number},
  {"actualFromStateCode", "ACTUALFROMSTATECODE", Form::Number}, {"toGstin", "TOGSTIN", Form::Text},
  {"toTrdName", "TOTRDNAME", Form::TradeName}, {"toAddr1", "TOADDR1", Form::Text}, {"toAddr2", "TOADDR2", Form::Text},
  {"toPlace", "TOPLACE", Form::Place}, {"toPincode", "TOPINCODE", Form::Number},
  {"toStateCode", "TOSTATECODE", Form::Number}, {"actualToStateCode", "ACTUALTOSTATECODE", Form::Number},
  {"totalValue", "TOTALVALUE", Form::Number}, {"cgstValue", "CGSTVALUE", Form::Number},
  {"sgstValue", "SGSTVALUE", Form::Number}, {"igstValue", "IGSTVALUE", Form::Number},
  {"cessValue", "CESSVALUE", Form::Number}, {"TotNonAdvolVal", "TOTNONADVOLVAL", Form::Number},
  {"OthValue", "OTHVALUE", Form::Number}, {"totInvValue", "TOTALINVVALUE", Form::Number},
  {"transMode", "TRANSMODE", Form::Number}, {"transDistance", "TRANSDISTANCE", Form::Number},
  {"transporterName", "TRANSPORTERNAME", Form::Text}, {"transporterId", "TRANSPORTERID", Form::Text},
  {"transDocNo", "TRANSDOCNO", Form::Text}, {"transDocDate", "TRANSDOCDATE", Form::Date},
  {"vehicleNo", "VEHICLENO", Form::Vehicle}, {"vehicleType", "VEHICLETYPE", Form::Text},
  {"mainHsnCode", "HSNCODE", Form::MainHsn},
};

// Written in this order for every item. The last entry gets no comma, so a member added at the end
// moves that exception by itself.
const Member kItem[] = {
  {"itemNo", "ITEMNO", Form::Number}, {"productName", "PRODUCTNAME", Form::Text},
  {"productDesc", "PRODUCTDESC", Form::Text}, {"hsnCode", "HSNCODE", Form::Text},
  {"quantity", "QUANTITY", Form::Number}, {"qtyUnit", "QTYUNIT", Form::Unit},
  {"taxableAmount", "TAXABLEAMOUNT", Form::Number}, {"sgstRate", "SGSTRATE", Form::Number},
  {"cgstRate", "CGSTRATE", Form::Number}, {"igstRate", "IGSTRATE", Form::Number},
  {"cessRate", "CESSRATE", Form::Number}, {"cessNonAdvol", "CESSNONADVOL", Form::Number},
};
// clang-format on

QString json_string(const QString& text)
{
  // Quotes, backslashes and control characters are escaped; other characters pass unchanged and
  // become UTF-8 in write_lines.
  QString out = QStringLiteral("\"");
  for (const QChar c : text) {
    switch (c.unicode()) {
    case '"': out += QStringLiteral("\\\""); break;
    case '\\': out += QStringLiteral("\\\\"); break;
    case '\n': out += QStringLiteral("\\n"); break;
    case '\r': out += QStringLiteral("\\r"); break;
    case '\t': out += QStringLiteral("\\t"); break;
    default:
      if (c.unicode() < 0x20)
        out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
      else
        out += c;
    }
  }
  return out + u'"';
}

// The shortest text that reads back as the same number, with a point and no exponent; a Null
// number is 0, since the portal refuses an empty value where it expects a number.
QString json_number(const Value& value)
{
  if (value.type() == Value::Type::Integer)
    return QString::number(value.toInt());
  // Room for any finite double in fixed form: the largest has 309 digits before the point, and the
  // smallest need fewer than 330 characters in all.
  char text[400];
  // Without a precision, to_chars gives just the digits needed: 1500.0 becomes 1500 and 0.1 stays
  // 0.1. It adds no terminating zero, so the length comes from the end pointer.
  const auto end = std::to_chars(text, text + sizeof text, value.toDouble(), std::chars_format::fixed).ptr;
  return QString::fromLatin1(text, end - text);
}

// dd/MM/yyyy; the portal takes an empty text for a date that is not given.
QString json_date(const Value& value)
{
  // Tested before toDate(), so that a missing date is written as "" and not converted.
  if (value.isNull() || value.isEmpty())
    return json_string({});
  return json_string(value.toDate().toString(QStringLiteral("dd/MM/yyyy")));
}

QString member_value(const Member& m, const EwayBillRow& row)
{
  // The row looks columns up in capitals, the form in which read_eway_bill_rows stores them.
  const Value v = row[QString::fromLatin1(m.column)];
  switch (m.form) {
  case Form::Text: return json_string(v.toString());
  case Form::Number: return json_number(v);
  case Form::Date: return json_date(v);
  case Form::Blank: return json_string({});
  case Form::TradeName: return json_string(clean_trade_name(v.toString()));
  case Form::Place: return json_string(clean_place(v.toString()));
  case Form::Vehicle: return json_string(clean_vehicle_number(v.toString()));
  // The main code is the first four characters as a number: "71131910" gives 7113, and text that
  // is no number gives 0. The header is written from the bill's first row, so it is the first
  // item's code.
  case Form::MainHsn: return json_number(Value(v.toString().left(4).toLongLong()));
  case Form::Unit: return json_string(v.toString() == QLatin1String("BOT") ? QStringLiteral("NOS") : v.toString());
  }
  return {};
}

// Writes one "key":value line; the caller decides on the comma, since only it knows whether
// another member follows.
QString member_line(int indent, const Member& m, const EwayBillRow& row, bool comma)
{
  return QString(indent, u' ') + json_string(QString::fromLatin1(m.key)) + u':' + member_value(m, row)
         + (comma ? QStringLiteral(",") : QString());
}

// Gathers the lines as UTF-8 with CR LF ends and hands them to the device in one write.
void write_lines(QIODevice& out, const QStringList& lines)
{
  QByteArray bytes;
  for (const QString& line : lines)
    bytes += line.toUtf8() + "\r\n";
  out.write(bytes);
}

// The bounds test comes first, so the position may be one past the last row, as it is after the
// final bill.
bool belongs(const QList<EwayBillRow>& rows, qsizetype position, const EwayBillKey& key)
{
  return position < rows.size() && eway_bill_key(rows[position]) == key;
}

} // namespace

// Two rows are of the same bill when all five values agree; the company is not part of the key.
EwayBillKey eway_bill_key(const EwayBillRow& row)
{
  return {row[QStringLiteral("CHFY")].toString(), row[QStringLiteral("IO")].toString(),
          row[QStringLiteral("CHSERIES")].toString(), row[QStringLiteral("CHNUMBER")].toInt(),
          row[QStringLiteral("CHDATE")].toDate()};
}

QString clean_trade_name(QString text)
{
  return REPLACE_CHARS(text, QStringLiteral(":-;()[]\\/"), QStringLiteral(" "));
}

QString clean_place(QString text)
{
  return REPLACE_CHARS(text, QStringLiteral(":;-()[]\\/"), QStringLiteral(" "));
}

// The blank is in the list too, and the replacement is empty: "AB-12 C 3456" becomes "AB12C3456".
QString clean_vehicle_number(QString text)
{
  return REPLACE_CHARS(text, QStringLiteral(":;-()[]\\/ "), QString());
}

// first_bill must be true for the first call on a file and last_bill for the final one, since they
// write the opening and closing brackets shared by all bills. If no row at the position has the
// key, the item list is empty and the position comes back unchanged.
qsizetype WRITE_EWAY_BILL_JSON(QIODevice& out, const QList<EwayBillRow>& rows, qsizetype position,
                               const EwayBillKey& key, bool first_bill, bool last_bill)
{
  QStringList lines;
  if (first_bill)
    lines << QStringLiteral("{") << QStringLiteral("\"version\":") + json_string(kVersion) + u','
          << QStringLiteral("  \"billLists\":[{");
  else
    lines << QStringLiteral("{");
  // Each header member ends with a comma because "itemList" always follows.
  if (position < rows.size())
    for (const Member& m : kHeader)
      lines << member_line(4, m, rows[position], true);
  lines << QStringLiteral("      \"itemList\":[");
  // The first item opens with the list's bracket, every later one with a brace of its own, which
  // the item's position decides, so that a list starting at item 2 is still well formed.
  bool first_item = true;
  while (belongs(rows, position, key)) {
    if (first_item)
      lines.last() += u'{';
    else
      lines << QStringLiteral("      {") << QString();
    first_item = false;
    const EwayBillRow& row = rows[position];
    // The loop variable must stay a reference: the last member is recognised by its address in the
    // table, which a copy would not have.
    for (const Member& m : kItem)
      lines << member_line(8, m, row, &m != &kItem[std::size(kItem) - 1]);
    ++position;
    // Looks at the next row, position having moved on, to decide whether a comma must separate
    // this item from another.
    if (belongs(rows, position, key))
      lines << QStringLiteral("      },") << QString() << QString();
    else
      lines << QStringLiteral("      }");
  }
  lines << QString() << QStringLiteral("      ]");
  // A later bill opens with its own brace, so here a comma is enough; the last bill closes itself,
  // the bill list and the outer object.
  if (last_bill)
    lines << QStringLiteral("    }") << QString() << QStringLiteral("  ]") << QStringLiteral("  }");
  else
    lines << QStringLiteral("},");
  write_lines(out, lines);
  return position;
}

void write_eway_bills_json(QIODevice& out, const QList<EwayBillRow>& rows)
{
  if (rows.isEmpty()) {
    write_lines(out, {QStringLiteral("{"), QStringLiteral("\"version\":") + json_string(kVersion) + u',',
                      QStringLiteral("  \"billLists\":[]"), QStringLiteral("  }")});
    return;
  }
  qsizetype position = 0;
  bool first = true;
  while (position < rows.size()) {
    const EwayBillKey key = eway_bill_key(rows[position]);
    // Finds the end of the run beforehand, because the writer must know whether this bill is the
    // last. For rows A, A, B the first run ends at 2 and the second at 3, the row count.
    qsizetype end = position;
    while (belongs(rows, end, key))
      ++end;
    // The writer tests rows with the same key and so stops at `end`; at least one row belongs to
    // the bill, so the loop advances.
    position = WRITE_EWAY_BILL_JSON(out, rows, position, key, first, end == rows.size());
    first = false;
  }
}

QList<EwayBillRow> read_eway_bill_rows(db::Connection& conn, int company, const QList<EwayBillKey>& documents)
{
  QString sql = QStringLiteral("SELECT * FROM ewaybill WHERE company = $1");
  QList<Value> params{Value(company)};
  if (!documents.isEmpty()) {
    QStringList wanted;
    for (const EwayBillKey& k : documents) {
      // The company is $1, so the first document takes $2 to $6 and the second $7 to $11. The
      // order of the values appended below must match.
      const int n = static_cast<int>(params.size());
      wanted << QStringLiteral("(chfy = $%1 AND io = $%2 AND chseries = $%3 AND chnumber = $%4 AND chdate::date = $%5)")
                  .arg(n + 1).arg(n + 2).arg(n + 3).arg(n + 4).arg(n + 5);
      params << Value(k.fy) << Value(k.io) << Value(k.series) << Value(k.number) << Value(k.date);
    }
    // The outer brackets keep the company condition binding on every document; without them OR
    // would let other companies' rows in.
    sql += QStringLiteral(" AND (") + wanted.join(QStringLiteral(" OR ")) + u')';
  }
  // Sorting by the key columns first puts each document's rows together, as the writer needs; item
  // number and row position then order its items.
  sql += QStringLiteral(" ORDER BY chfy, io, chseries, chnumber, chdate, itemno, rowpos");
  const db::Result r = conn.exec(sql, params);
  QList<EwayBillRow> rows;
  for (int i = 0; i < r.rows(); ++i) {
    EwayBillRow row;
    for (int c = 0; c < r.columns(); ++c)
      row.columns.insert(r.column_name(c).toUpper(), r.value(i, c));
    rows << row;
  }
  return rows;
}
