/*
 * Turns fixed lists of index definitions into derived objects whose statements create missing
 * indexes and rebuild some tables and indexes. Each list row becomes an IndexDef, and each object
 * carries a callback that asks the catalog what exists only when it is run, so building the list
 * touches no database. The callback hands back SQL text, or an empty list where nothing is to be
 * done, and changes no index itself. The order of the objects counts: a table's rebuild stands
 * before its first index, so an index made later in the run is not built twice.
 */
#include "schema/index_maintenance.h"

#include "db/catalog.h"
#include "schema/schema_log.h"
#include "schema/yearwise_store.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <algorithm>
#include <span>

namespace schema {

namespace {

// One index of the run. Kind: "U" unique; "R" rebuilt when present; otherwise plain. Tables marked
// `rebuild` are rebuilt whole before their first index.
struct Fixed {
  const char* table;
  // Read by add_fixed alone; stock_index ignores it. It belongs on a table's first row: on a later
  // one the rebuild would follow the indexes above it and build again those just made.
  bool rebuild;
  // A whole index name, or in kStockIndexes just the suffix. Presence is judged by this name, so a
  // changed spelling makes a second index beside the old one, and changed columns under an old
  // name leave an existing index with its old columns.
  const char* name;
  // Compared as a whole string, so a row is either unique or rebuilt, not both. For the stock
  // tables stock_index turns rebuilding on whatever stands here.
  const char* kind;
  const char* keys;
  const char* include;
};

// clang-format off
const Fixed kBeforeStock[] = {
  {"PARAMETER", false, "PARA_DESC_NDX", "", "TYPE, DESCRIPTION", ""},
  {"PARAMETER", false, "PARA_ABVR_NDX", "", "TYPE, ABVR", ""},
  {"PARAMETER", false, "PARAMETER_TYPEID_NDX", "", "TYPEID", "ABVR, ECODE"},
  {"SECURITY", false, "SECU_NDX", "", "COMPANY, USERNAME, MENUOPTION", ""},
  {"ACNAME", true, "ACN_MC_NDX", "", "MCODE", ""},
  {"ACNAME", false, "ACN_ACN_NDX", "", "ACNAME", ""},
  {"ACNAME", false, "ACNAME_CONTROL_NDX", "", "CONTROL", "MCODE, ACNAME"},
  {"ACNAME_BS_GROUP", true, "ACN_BS_GRP_MC_NDX", "", "MCODE", ""},
  {"BALANCE_SHEET", true, "BS_BCD_NDX", "", "BCD", ""},
  {"GATE_ENTRY", true, "GE_ENTRY_NDX", "", "COMPANY, GEFY, GEDT, GENO", ""},
  {"LEDGER", true, "LD_MC_NDX", "", "COMPANY, MCODE, VCDT, VCTP, VCNO", ""},
  {"LEDGER", false, "LD_VC_NDX", "", "COMPANY, VCDT, VCTP, VCNO", ""},
  {"LEDGER", false, "LEDGER_VCNO_NDX", "", "COMPANY, FY, VCTP", "VCNO"},
  {"LEDGER", false, "LD_AG_NDX", "", "MCODE, COMPANY, VCDT, VCTP, VCNO", ""},
  {"LEDGER", false, "LD_TB_NDX", "", "COMPANY, MCODE, VCDT", "DEBIT, CREDIT, CURRENCY, CURRENCY_RATE"},
  {"LEDGER", false, "LD_QOS_NDX", "", "COMPANY, VCDT", "VCTP, MCODE, DEBIT, CREDIT, CONCODE, APPROVED, CURRENCY_RATE"},
  {"LEDGER", false, "LD_QOS1_NDX", "", "COMPANY, VCDT", "MCODE, DEBIT, CREDIT, APPROVED, CURRENCY, CURRENCY_RATE"},
  {"BILL", true, "BL_AG_NDX", "", "MCODE, COMPANY, VCDT, VCTP, VCNO", ""},
  {"BILL", false, "BILL_VCH_NDX", "", "COMPANY, MCODE", "VCDT, VCTP, VCNO, BNO, BDT, BAMT, BPMNT, BDED, BTDS"},
  {"BILL", false, "BILL_COMPANY_FY_VCTP_VCNO_NDX", "", "COMPANY, FY, VCTP, VCNO", "MCODE, BNO, BDT"},
  {"STNAME", true, "STN_IC_NDX", "", "ICODE", ""},
  {"STNAME", false, "STN_ITM_NDX", "", "ITEM", ""},
  {"STNAME", false, "STNAME_PPC_NDX", "", "GNAME", "ITEM, COLOR, MFD"},
  {"STNAME", false, "STNAME_ITYPE_NDX", "", "ITYPE", "ICODE, ITEM"},
  {"ST_DAY_OPBAL", true, "STOPB_QOH_NDX", "", "COMPANY, OFAC, ICODE, CHDATE", ""},
};

const Fixed kAfterStock[] = {
  {"SCHEADER", true, "SCHEADER_POSMIS_NXD", "", "COMPANY, INOUT, CHSERIES, CHDATE", "CASHAMOUNT, CARDTYPE, CARDAMOUNT"},
  {"SCHEADER", false, "SCHEADER_POS_ENTRY_NDX", "", "COMPANY, INOUT, OFAC, CHFY, CHSERIES, CHNUMBER", ""},
  {"SCHEADER", false, "SCHEADER_POS_UPDATE_NDX", "", "COMPANY, INOUT, CHFY, CHSERIES, CHNUMBER", "CHDATE"},
  {"SCHEADER", false, "SCHEADER_MISSING_NDX", "R", "COMPANY, OFAC, CHFY, CHDATE", "INOUT, CHSERIES, CHNUMBER, EUSER, TRN_SOURCE"},
  {"SCHEADER", false, "SCH_BOOK_NDX", "R", "COMPANY, CHNUMBER",
   "INOUT, TP, OFAC, CHFY, CHSERIES, BILNO, BILDT, GEFY, GENO, GEDT, TRKNO"},
  {"SCHEADER", false, "SCHEADER_COMPANY_INOUT_OFAC_CHFY_CHSERIES_CHDATE_NDX", "", "COMPANY, INOUT, OFAC, CHFY, CHSERIES, CHDATE", "TP, BAMT"},
  {"SC_RENT_BILL", false, "SC_RENT_BILL_COMPANY_BILLDT_NDX", "", "COMPANY, BILLDT, BILLNO", "FY, MCODE, ICODE, QTY, AMOUNT"},
  {"SC_BILL_KOT", false, "SC_BILL_KOT_COMPANY_FY_BILLDT_NDX", "", "COMPANY, FY, BILLDT", "BILLNO, KOTNO"},
  {"INDENT", false, "INDENT_MAX_NDX", "", "COMPANY, TYPE, POFY, POSERIES", "PONUMBER"},
  {"INDENT", false, "INDENT_STATUS_UPDATE_NDX", "", "COMPANY",
   "POFY, POSERIES, PONUMBER, DATED, DELV, IICODE, SPECS, QTY, RCVD, UNIT, IUNIT, CFACT, POSTAT"},
  {"INDENT", false, "INDENT_FIND_NDX", "", "COMPANY, TYPE, POFY, POSERIES, PONUMBER", ""},
  {"PURCHASE", true, "PURCHASE_PPC_NDX", "", "COMPANY", "IICODE, QTY, PPCSERIES, PPCNUMBER"},
  {"PURCHASE", false, "PURCHASE_CHL_NDX", "", "COMPANY, TYPE, MCODE", ""},
  {"PURCHASE", false, "PURCHASE_MAX_NO", "", "COMPANY, TYPE, POFY, POSERIES, PONUMBER, DATED", ""},
  {"PURCHASE", false, "PURCHASE_GET_IICODE_NDX", "", "IICODE", ""},
  {"PURCHASE", false, "PURCHASE_STATUS_UPDATE_NDX", "", "DATED, DELV",
   "COMPANY, TYPE, POFY, POSERIES, PONUMBER, MCODE, IICODE, QTY, INDENT, INSERIES, INDELVDT"},
  {"PURCHASE", false, "PURCHASE_STATUS_UPDATE1_NDX", "", "COMPANY",
   "POFY, POSERIES, PONUMBER, DATED, DELV, IICODE, QTY, RCVD, UNIT, IUNIT, CFACT, POSTAT"},
  {"SC_PHYSICAL", false, "SC_PHYSICAL_PHYSTDT_OFAC_ICODE_NDX", "", "PHYSTDT, OFAC, ICODE", ""},
  {"SC_IN_TRANSIT", true, "SC_IN_TR_ICODE_NXD", "U", "ICODE", ""},
  {"TRANSPORTER", true, "TR_MC_VE_NDX", "", "MCODE, VEHNO", ""},
  {"TRANSPORTER_BILL", true, "TR_BILL_EDT_NDX", "", "COMPANY, MCODE, EDT, TRIP, GRNO, FILL_EMPTY, SERIES, SN", ""},
  {"TRANSPORTER_BILL", false, "TR_BILL_MC_NDX", "", "COMPANY, MCODE, BILLNO, BILLDT, ICHNO", ""},
  {"PACKING", true, "PK_ICODE_NDX", "", "ICODE", ""},
  {"PACKING", false, "PK_BotEnt_NDX", "", "REFDOC", "ICODE, QTY, NOS"},
  {"PACKING", false, "PK_PROD_NDX", "", "COMPANY, CHSERIES, CHNUMBER, CHDATE",
   "CHFY, INOUT, OFAC, NART, ICODE, QTY, NOS, BOX, OFACDT, REFDOC, REFDOCDT, EUSER, EDATE, ESYSTEM"},
};

// The indexes of every stock table: the table's name followed by the suffix.
const Fixed kStockIndexes[] = {
  {"", false, "_SL_RET_NDX", "", "COMPANY, INOUT, TP, OFAC", ""},
  {"", false, "_PO_STATUS_NDX", "", "PODATED, PODELV", "COMPANY, ICODE, RCVD, POTP, POSERIES, PONUMBER"},
  {"", false, "_GRP_STAT_NDX", "", "INOUT",
   "COMPANY, OFAC, CHDATE, ICODE, RCVD, REJECT, SHORT, SHORTPCNT, FOC, RATE, ORG_RT, OVHD, TAX, TAXPCNT, DISCOUNT, "
   "DISCPCNT, NONOVHD, NONOVHD1, NONOVHD2, NONOVHD3, NONOVHD4, NONOVHD7, CFACT, VCDT, QCREJECT, QCSHORT, FOVHD, "
   "EXCISE, EXCISEPCNT, EXCESS, EXCESSPCNT, OTHER, OTHERPCNT, CURRENCY_RATE"},
  {"", false, "_GRP_STAT2_NDX", "", "COMPANY, INOUT, OFAC, CHDATE",
   "ICODE, RCVD, REJECT, SHORT, SHORTPCNT, FOC, RATE, CFACT, QCREJECT, QCSHORT"},
  {"", false, "_EVAL_NDX", "", "COMPANY, INOUT, ICODE", ""},
  {"", false, "_RGP_NDX", "", "COMPANY, INOUT, TP, PARTY", ""},
  {"", false, "_DAY_BAL_NDX", "", "COMPANY, INOUT, OFAC, ICODE, CHDATE", ""},
  {"", false, "_BATCH_BAL_NDX", "", "ICODE, OFAC, COMPANY, CHDATE, BATCH",
   "INOUT, RCVD, REJECT, SHORT, SHORTPCNT, FOC, RATE, ORG_RT, OVHD, TAX, TAXPCNT, DISCOUNT, DISCPCNT, NONOVHD, "
   "NONOVHD1, NONOVHD2, NONOVHD3, NONOVHD4, NONOVHD7, CFACT, VCDT, QCREJECT, QCSHORT, EXPIRY, EXCISE, EXCISEPCNT, "
   "EXCESS, EXCESSPCNT, OTHER, OTHERPCNT, CURRENCY_RATE"},
  {"", false, "_PO_UPD_NDX", "", "INOUT",
   "OFAC, PPCSERIES, PPCNUMBER, ICODE, RCVD, POTP, POSERIES, PONUMBER, PODATED, PODELV, PPCPRODUCT"},
  {"", false, "_MAX_NDX", "", "COMPANY, INOUT, OFAC, CHFY, CHSERIES", "CHNUMBER, CHDATE"},
  {"", false, "_POS_DAY_SALE_NDX", "", "COMPANY, INOUT, CHSERIES, CHDATE",
   "ICODE, RCVD, SPRATE, NONOVHD3, NONOVHD4, NONOVHD5, NONOVHD6"},
  {"", false, "_ROWLINK_NDX", "", "ROWLINK", ""},
  {"", false, "_POS_BARCODE_NDX", "", "ICODE",
   "COMPANY, INOUT, TP, OFAC, CHDATE, RCVD, REJECT, SHORT, SHORTPCNT, FOC, CFACT, QCREJECT, QCSHORT"},
  {"", false, "_POS_EXISTING_NDX", "", "COMPANY, INOUT, OFAC, CHFY, CHSERIES, CHNUMBER", ""},
  {"", false, "_POS_ROWLINK_NDX", "", "COMPANY, INOUT, PARTY, ROWLINK", "ICODE, RATE"},
  {"", false, "_COMPANY_ICODE_POSERIES_PONUMBER_PODELV_NDX", "", "COMPANY, ICODE, POSERIES, PONUMBER, PODELV", ""},
  {"", false, "_ROWPOS_NDX", "", "ROWPOS", ""},
  {"", false, "_COMPANY_OFAC_ICODE_CHDATE_NDX", "", "COMPANY, OFAC, ICODE, CHDATE", "BATCH, EXPIRY, MFDDT"},
};
// clang-format on

constexpr qsizetype kMaxIndexColumns = 32;

// The server's longest name, in bytes.
constexpr int kLongestName = 63;

// Splits at commas and trims the blanks. An empty text gives an empty list, which later leaves out
// the INCLUDE clause.
QStringList column_list(const char* text)
{
  QStringList columns;
  for (const QString& c : QString::fromLatin1(text).split(u',', Qt::SkipEmptyParts))
    columns << c.trimmed();
  return columns;
}

IndexDef definition(const Fixed& f, const QString& table, const QString& name)
{
  IndexDef d;
  d.table = table;
  d.name = name;
  // The keys are set first because the room for included columns depends on their number.
  // _GRP_STAT_NDX has 1 key and 34 included columns, so 31 stay and OTHER, OTHERPCNT and
  // CURRENCY_RATE are dropped; _BATCH_BAL_NDX has 5 keys and keeps 27 of 31. The floor of 0
  // matters because mid takes a length of -1 as all the rest.
  d.keys = column_list(f.keys);
  // The server takes at most 32 columns in an index, included ones counted; the included columns
  // only spare reads of the table, so those past the limit are left out.
  d.include = column_list(f.include).mid(0, std::max<qsizetype>(0, kMaxIndexColumns - d.keys.size()));
  d.unique = QLatin1String(f.kind) == QLatin1String("U");
  d.rebuild_when_present = QLatin1String(f.kind) == QLatin1String("R");
  return d;
}

// A rebuild takes the table from the other workstations while it runs: it is done when nobody is
// writing to the table, and otherwise left for a later run, never waited for.
QString rebuild_statement(const QString& kind, const QString& name)
{
  // A lock may be waited for 50 ms. When it is not granted, the block catches that one error and
  // ends normally, so the caller sees a success with nothing rebuilt; other errors still come
  // through. SET LOCAL keeps the short limit from outlasting the transaction.
  return QStringLiteral("DO $rebuild$ BEGIN SET LOCAL lock_timeout = '50ms'; REINDEX %1 %2; "
                        "EXCEPTION WHEN lock_not_available THEN NULL; END $rebuild$")
    .arg(kind, name);
}

// The columns of the index that the table lacks (lower case).
QStringList missing_columns(db::Connection& conn, const IndexDef& index)
{
  // Both sides are compared in lower case because the definitions are written in capitals, while
  // the server folds unquoted names to lower case.
  QStringList have;
  for (const db::catalog::Column& c : db::catalog::columns(conn, index.table))
    have << c.name.toLower();
  QStringList missing;
  for (const QString& column : index.keys + index.include)
    if (!have.contains(column.toLower()))
      missing << column.toLower();
  return missing;
}

// The statements of one index: none for a table the database lacks, or whose layout has not the
// index's columns (a table of the wider suite in an older or narrower layout).
QStringList index_statements(db::Connection& conn, const IndexDef& index)
{
  // The stores and transport tables are kept only by companies of the wider suite.
  if (!db::catalog::table_exists(conn, index.table))
    return {};
  // Tested before the columns and the keys, so an index already there costs neither check. Its
  // definition is not compared with the wanted one.
  if (db::catalog::relation_exists(conn, index.name))
    return index.rebuild_when_present ? QStringList{rebuild_statement(QStringLiteral("INDEX"), index.name)} : QStringList();
  // One absent column is enough to pass the index over, even if it is only an included one.
  // Columns already cut off by the 32-column limit are not looked for. This is logged and not
  // thrown, so it does not count as a failure.
  if (const QStringList missing = missing_columns(conn, index); !missing.isEmpty()) {
    qCInfo(lcSchema).noquote() << "index" << index.name << "passed over: table" << index.table << "has no"
                               << missing.join(QStringLiteral(", "));
    return {};
  }
  // The rows are checked before the statement is handed out, so the user reads which key is
  // doubled. 23505 is the server's own code for a unique violation, so callers can treat both
  // cases alike. In the lists above only SC_IN_TR_ICODE_NXD is unique and comes this way.
  if (index.unique)
    if (const QString problem = duplicate_key_problem(conn, index); !problem.isEmpty())
      throw db::Error(QStringLiteral("23505"), problem);
  return {create_index_statement(index)};
}

DerivedObject rebuild_table(const QString& table)
{
  // REINDEX TABLE covers every index the table has, also those that are not in the lists. The
  // table name is captured by value because the callback outlives this call.
  return {kHelper, DerivedObject::Kind::Index, table + QStringLiteral(" (rebuild)"), QString(),
          [](DerivedContext&) { return QStringList(); },
          [table](DerivedContext& dc) {
            return db::catalog::table_exists(dc.conn, table) ? QStringList{rebuild_statement(QStringLiteral("TABLE"), table)}
                                                             : QStringList();
          }};
}

void add_fixed(QList<DerivedObject>& objects, std::span<const Fixed> indexes)
{
  QString rebuilt;
  for (const Fixed& f : indexes) {
    const QString table = QString::fromLatin1(f.table);
    // Only the last rebuilt table is remembered, so the rows of one table must stand together. The
    // three ACNAME rows give four objects: the rebuild, then ACN_MC_NDX, ACN_ACN_NDX and
    // ACNAME_CONTROL_NDX.
    if (f.rebuild && rebuilt != table) {
      objects << rebuild_table(table);
      rebuilt = table;
    }
    objects << maintained_index(definition(f, table, QString::fromLatin1(f.name)));
  }
}

// The stock tables' indexes, one object per suffix over the stock tables of every company's years
// (the upgrade changes them all).
DerivedObject stock_index(const Fixed& f)
{
  const QString suffix = QString::fromLatin1(f.name);
  // The row is copied into the callback; its pointers lead to string literals, which last as long
  // as the program.
  return {kHelper, DerivedObject::Kind::Index, QStringLiteral("Stock tables ") + suffix, QString(),
          [](DerivedContext&) { return QStringList(); },
          [f, suffix](DerivedContext& dc) {
            QStringList statements;
            StockTableFilter existing;
            existing.existing_only = true;
            existing.every_company = true;
            // The tables are listed when the object runs, so a stock table made after the object
            // list was built is still covered.
            for (const StockTable& t : stock_tables(dc.conn, dc.company, existing)) {
              IndexDef d = definition(f, t.name, stock_index_name(t.name, suffix));
              // A stock index that is present gets a REINDEX on each run and a missing one a
              // CREATE, so one object can return a mixture of both for different tables.
              d.rebuild_when_present = true;
              statements += index_statements(dc.conn, d);
            }
            return statements;
          }};
}

} // namespace

QString stock_index_name(const QString& table, const QString& suffix)
{
  const QString name = table + suffix;
  // The limit is in bytes, so the UTF-8 length is measured. The suffix
  // _COMPANY_ICODE_POSERIES_PONUMBER_PODELV_NDX has 43 characters: a plain ASCII table name of 20
  // gives 63 and is kept whole, one of 21 gives 64 and is cut.
  if (name.toUtf8().size() <= kLongestName)
    return name;
  // The server would cut the name short without a word, and two indexes could meet there: the
  // name is cut by a rule of our own instead, which keeps a hash of the whole name at its end.
  const QString hash =
    QString::fromLatin1(QCryptographicHash::hash(name.toUpper().toUtf8(), QCryptographicHash::Md5).toHex().left(8)).toUpper();
  return name.left(kLongestName - hash.size() - 1) + u'_' + hash;
}

QString create_index_statement(const IndexDef& index)
{
  // Yields for example CREATE INDEX PARAMETER_TYPEID_NDX ON PARAMETER (TYPEID) INCLUDE (ABVR,
  // ECODE). The pattern in indexed_table relies on this wording, so the two must change together.
  QString sql = QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                  .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), index.name, index.table,
                       index.keys.join(QStringLiteral(", ")));
  if (!index.include.isEmpty())
    sql += QStringLiteral(" INCLUDE (%1)").arg(index.include.join(QStringLiteral(", ")));
  // The server's grammar wants WHERE after INCLUDE.
  if (!index.where.isEmpty())
    sql += QStringLiteral(" WHERE ") + index.where;
  return sql;
}

QString indexed_table(const QString& statement)
{
  // Matches capitals and single blanks only. A statement with IF NOT EXISTS does not match, as a
  // single word must stand between INDEX and ON, and captured(1) is then empty.
  static const QRegularExpression made(QStringLiteral("^CREATE (?:UNIQUE )?INDEX \\S+ ON (\\S+) "));
  return made.match(statement).captured(1);
}

QString duplicate_key_problem(db::Connection& conn, const IndexDef& index)
{
  const QString keys = index.keys.join(QStringLiteral(", "));
  // Joins the key columns into one text, so the result has two columns however many keys there
  // are: the key, then its number of rows.
  const QString shown = QStringLiteral("concat_ws(', ', %1)").arg(keys);
  // The key with the most rows comes first and ties go by its text, so the same data gives the
  // same message: with A1 in 2 rows and B2 in 3, B2 is named. A partial index's condition narrows
  // the count to the rows it would hold.
  const db::Result r = conn.exec(
    QStringLiteral("SELECT %1, count(*) FROM %2%3 GROUP BY %4 HAVING count(*) > 1 ORDER BY 2 DESC, 1 LIMIT 1")
      .arg(shown, index.table, index.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + index.where, keys));
  if (r.rows() == 0)
    return {};
  // All the values go into one arg call, so a percent sign and digit within a key is shown as it
  // is and not taken for a placeholder.
  return QStringLiteral("The unique index %1 cannot be made: table %2 holds the key (%3) = (%4) in %5 rows. "
                        "Correct the rows so that each key is held once.")
    .arg(index.name.toUpper(), index.table.toUpper(), keys.toUpper(), r.text(0, 0), r.text(0, 1));
}

DerivedObject maintained_index(const IndexDef& index)
{
  // The definition is copied into the callback, so the caller's IndexDef need not live on.
  return {kHelper, DerivedObject::Kind::Index, index.table.toUpper() + u'.' + index.name.toUpper(), QString(),
          [](DerivedContext&) { return QStringList(); },
          [index](DerivedContext& dc) { return index_statements(dc.conn, index); }};
}

QList<DerivedObject> index_maintenance_objects()
{
  QList<DerivedObject> objects;
  add_fixed(objects, kBeforeStock);
  for (const Fixed& f : kStockIndexes)
    objects << stock_index(f);
  add_fixed(objects, kAfterStock);
  return objects;
}

} // namespace schema
