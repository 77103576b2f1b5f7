/*
 * Reads and fills .xlsx workbooks, which are zip archives of XML parts, with libzip and pugixml.
 * XlsxPackage opens an archive read-only and maps sheet names to their parts; read_sheet_block
 * parses one sheet part and turns its cells into texts. fill_workbook edits the sheet parts in
 * memory first, then copies the workbook to a staging file, replaces those parts in it and commits
 * the result as the target, so the other parts go over unchanged. Elements are matched by local
 * name, because a workbook may prefix them.
 */
#include "reports/xlsx_package.h"

#include "common/document_file.h"
#include "db/value.h"
#include "reports/report_text.h"

#include <QFile>
#include <QHash>

#include <pugixml.hpp>
#include <zip.h>

#include <list>

namespace {

// Returns false so that callers can report and leave in one statement; a null `error` drops the
// reason.
bool fail(QString* error, const QString& reason)
{
  if (error)
    *error = reason;
  return false;
}

pugi::xml_document parse(const QByteArray& bytes, bool* ok)
{
  // Whitespace-only text and the XML declaration are kept, so that saving a sheet again loses
  // neither. An empty buffer fails to parse, which is how callers notice a part that could not be
  // read.
  pugi::xml_document doc;
  *ok = doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()),
                        pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata);
  return doc;
}

// A name without its namespace prefix ("x:sheet" is "sheet").
QString local_name(const char* name)
{
  const QString n = QString::fromUtf8(name);
  // Without a colon indexOf gives -1, and mid(0) is the whole name.
  return n.mid(n.indexOf(u':') + 1);
}

pugi::xml_node child_named(pugi::xml_node node, const char* local)
{
  for (pugi::xml_node c : node.children())
    if (local_name(c.name()) == QLatin1String(local))
      return c;
  // A null node: pugixml yields no children and empty text from it, so callers chain lookups
  // unchecked.
  return {};
}

// The text of an inline or shared string item: its <t>, or its runs' <t> joined.
QString item_text(pugi::xml_node item)
{
  QString text;
  for (pugi::xml_node n : item.children()) {
    const QString name = local_name(n.name());
    if (name == u"t")
      text += QString::fromUtf8(n.text().get());
    else if (name == u"r")
      text += QString::fromUtf8(child_named(n, "t").text().get());
  }
  return text;
}

// The namespace prefix of the sheet's root element, put on added elements so that they fall in the
// same namespace as the rest.
struct Prefix {
  QString text; // "x:" or ""
  std::string tag(const char* local) const { return (text + QString::fromLatin1(local)).toStdString(); }
};

Prefix prefix_of(pugi::xml_node node)
{
  const QString name = QString::fromUtf8(node.name());
  const qsizetype colon = name.indexOf(u':');
  return {colon < 0 ? QString() : name.left(colon + 1)};
}

int row_number(pugi::xml_node row) { return row.attribute("r").as_int(); }

pugi::xml_node find_or_add_row(pugi::xml_node data, int number, const Prefix& p)
{
  // Rows stay in ascending order of number: with rows 1 and 5 there, row 3 goes in before row 5.
  // The `r` set on a new row is what find_or_add_cell builds the cell's address from.
  for (pugi::xml_node r : data.children()) {
    if (local_name(r.name()) != u"row")
      continue;
    if (row_number(r) == number)
      return r;
    if (row_number(r) > number) {
      pugi::xml_node added = data.insert_child_before(p.tag("row").c_str(), r);
      added.append_attribute("r") = number;
      return added;
    }
  }
  pugi::xml_node added = data.append_child(p.tag("row").c_str());
  added.append_attribute("r") = number;
  return added;
}

pugi::xml_node find_or_add_cell(pugi::xml_node row, int column, const Prefix& p)
{
  const std::string address = cell_address_text({row_number(row), column}).toStdString();
  for (pugi::xml_node c : row.children()) {
    if (local_name(c.name()) != u"c")
      continue;
    const std::optional<CellAddress> at = parse_cell_address(QString::fromUtf8(c.attribute("r").value()));
    if (at && at->column == column)
      return c;
    if (at && at->column > column) {
      pugi::xml_node added = row.insert_child_before(p.tag("c").c_str(), c);
      added.append_attribute("r") = address.c_str();
      return added;
    }
  }
  pugi::xml_node added = row.append_child(p.tag("c").c_str());
  added.append_attribute("r") = address.c_str();
  return added;
}

void set_cell(pugi::xml_node cell, const CellWriteValue& value, const Prefix& p)
{
  // The old value and any formula go, as does the type; other attributes stay, so the cell keeps
  // its style.
  while (cell.first_child())
    cell.remove_child(cell.first_child());
  cell.remove_attribute("t");
  if (const double* number = std::get_if<double>(&value)) {
    cell.append_child(p.tag("v").c_str()).text().set(number_text(*number).toUtf8().constData());
    return;
  }
  // The text is stored in the cell itself, which leaves the shared string table untouched;
  // xml:space keeps leading and trailing blanks.
  cell.append_attribute("t") = "inlineStr";
  pugi::xml_node t = cell.append_child(p.tag("is").c_str()).append_child(p.tag("t").c_str());
  t.append_attribute("xml:space") = "preserve";
  t.text().set(std::get<QString>(value).toUtf8().constData());
}

struct BytesWriter : pugi::xml_writer {
  QByteArray bytes;
  void write(const void* data, size_t size) override { bytes.append(static_cast<const char*>(data), static_cast<qsizetype>(size)); }
};

// The sheet part with the cells written.
std::optional<QByteArray> filled_sheet(const QByteArray& xml, const QList<const SheetCellWrite*>& cells)
{
  bool ok = false;
  pugi::xml_document doc = parse(xml, &ok);
  pugi::xml_node sheet = doc.document_element();
  pugi::xml_node data = child_named(sheet, "sheetData");
  if (!ok || !data)
    return std::nullopt;
  const Prefix p = prefix_of(sheet);
  // Writes are applied in list order, so the last of several to one cell stands.
  for (const SheetCellWrite* c : cells)
    set_cell(find_or_add_cell(find_or_add_row(data, c->row, p), c->column, p), c->value, p);
  BytesWriter out;
  // Raw output adds no indentation, and no default declaration is added when the part had none.
  doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return out.bytes;
}

QString cell_text(pugi::xml_node c, const QStringList& shared)
{
  const QString type = QString::fromUtf8(c.attribute("t").value());
  if (type == u"inlineStr")
    return item_text(child_named(c, "is"));
  const QString v = QString::fromUtf8(child_named(c, "v").text().get());
  if (type == u"s")
    return shared.value(v.toInt());
  if (type == u"b")
    return v == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
  // The cell's number format is not consulted, so a date comes out as its serial number. A missing
  // value stays empty instead of becoming 0.
  if (type.isEmpty() || type == u"n")
    return v.isEmpty() ? v : number_text(v.toDouble());
  return v; // str (a formula's text result) and e (an error)
}

} // namespace

XlsxPackage::~XlsxPackage()
{
  // Discarding closes the archive without writing anything.
  if (zip_)
    zip_discard(zip_);
}

bool XlsxPackage::open(const QString& path, QString* error)
{
  int code = 0;
  zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
  if (!zip_)
    return fail(error, QStringLiteral("Cannot open the workbook %1").arg(path));
  bool ok = false;
  const pugi::xml_document book = parse(part(QStringLiteral("xl/workbook.xml")).value_or(QByteArray()), &ok);
  const pugi::xml_document rels =
    parse(part(QStringLiteral("xl/_rels/workbook.xml.rels")).value_or(QByteArray()), &ok);
  if (!ok)
    return fail(error, QStringLiteral("%1 is no workbook").arg(path));
  QHash<QString, QString> targets;
  for (pugi::xml_node r : rels.document_element().children()) {
    QString target = QString::fromUtf8(r.attribute("Target").value());
    // Targets starting with a slash count from the package root, others from xl/:
    // "worksheets/sheet1.xml" and "/xl/worksheets/sheet1.xml" both become
    // "xl/worksheets/sheet1.xml", the form part() looks up.
    target = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
    targets.insert(QString::fromUtf8(r.attribute("Id").value()), target);
  }
  for (pugi::xml_node s : child_named(book.document_element(), "sheets").children()) {
    // The relationship id links a sheet to its part; the attribute's prefix can vary, hence the
    // local name. names_ and parts_ grow together, so one index serves both.
    QString id;
    for (pugi::xml_attribute a : s.attributes())
      if (local_name(a.name()) == u"id")
        id = QString::fromUtf8(a.value());
    names_ << QString::fromUtf8(s.attribute("name").value());
    parts_ << targets.value(id);
  }
  return true;
}

QStringList XlsxPackage::part_names() const
{
  QStringList names;
  const zip_int64_t count = zip_ ? zip_get_num_entries(zip_, 0) : 0;
  for (zip_int64_t i = 0; i < count; ++i)
    names << QString::fromUtf8(zip_get_name(zip_, static_cast<zip_uint64_t>(i), 0));
  return names;
}

std::optional<QByteArray> XlsxPackage::part(const QString& name) const
{
  if (!zip_)
    return std::nullopt;
  zip_stat_t st;
  zip_file_t* f = nullptr;
  if (zip_stat(zip_, name.toUtf8().constData(), 0, &st) != 0 || !(f = zip_fopen(zip_, name.toUtf8().constData(), 0)))
    return std::nullopt;
  QByteArray bytes(static_cast<qsizetype>(st.size), '\0');
  const zip_int64_t read = zip_fread(f, bytes.data(), st.size);
  zip_fclose(f);
  // A short or failed read counts as no part at all, not as partial content.
  if (read != static_cast<zip_int64_t>(st.size))
    return std::nullopt;
  return bytes;
}

QString XlsxPackage::sheet_part(const QString& sheet) const
{
  const qsizetype i = names_.indexOf(sheet);
  return i < 0 ? QString() : parts_[i];
}

QStringList XlsxPackage::shared_strings() const
{
  // A workbook without this part gives an empty list, since it may hold no shared text.
  bool ok = false;
  const pugi::xml_document doc = parse(part(QStringLiteral("xl/sharedStrings.xml")).value_or(QByteArray()), &ok);
  QStringList strings;
  if (ok)
    for (pugi::xml_node si : doc.document_element().children())
      strings << item_text(si);
  return strings;
}

bool fill_workbook(const QString& workbook, const QString& target, const QList<SheetCellWrite>& cells, QString* error)
{
  // The new sheet parts, made before the target is touched.
  std::list<QByteArray> filled; // kept alive until the archive is written
  // These pointers aim into `filled`; a std::list does not move its elements as it grows, so they
  // stay valid.
  QList<QPair<QString, const QByteArray*>> replaced;
  {
    XlsxPackage source;
    if (!source.open(workbook, error))
      return false;
    QStringList sheets;
    for (const SheetCellWrite& c : cells)
      if (!sheets.contains(c.sheet))
        sheets << c.sheet;
    // Each sheet is parsed and saved once, with all its cells gathered first; one missing sheet
    // fails the whole call.
    for (const QString& sheet : sheets) {
      const QString name = source.sheet_part(sheet);
      const std::optional<QByteArray> xml = source.part(name);
      if (name.isEmpty() || !xml)
        return fail(error, QStringLiteral("The workbook %1 has no sheet %2").arg(workbook, sheet));
      QList<const SheetCellWrite*> of_sheet;
      for (const SheetCellWrite& c : cells)
        if (c.sheet == sheet)
          of_sheet << &c;
      const std::optional<QByteArray> bytes = filled_sheet(*xml, of_sheet);
      if (!bytes)
        return fail(error, QStringLiteral("The sheet %1 of %2 cannot be read").arg(sheet, workbook));
      filled.push_back(*bytes);
      replaced << qMakePair(name, &filled.back());
    }
  }
  // The copy is filled where only its owner can read it and replaces an earlier one once filled.
  DocumentFile document(target);
  QFile source(workbook);
  if (!source.open(QIODevice::ReadOnly))
    return fail(error, QStringLiteral("Cannot read %1").arg(workbook));
  const QString staging = document.open() && document.write(source.readAll()) ? document.staging_path() : QString();
  if (staging.isEmpty())
    return fail(error, document.failure());
  int code = 0;
  zip_t* z = zip_open(QFile::encodeName(staging).constData(), 0, &code);
  bool ok = z != nullptr;
  for (const auto& [name, bytes] : replaced) {
    if (!ok)
      break;
    // The buffer is not copied, and with the last argument 0 libzip does not free it; it is read
    // when zip_close writes the archive.
    zip_source_t* src = zip_source_buffer(z, bytes->constData(), static_cast<zip_uint64_t>(bytes->size()), 0);
    const zip_int64_t index = zip_name_locate(z, name.toUtf8().constData(), 0);
    // A successful replace takes over the source; otherwise it is still the caller's to free.
    ok = src && index >= 0 && zip_file_replace(z, static_cast<zip_uint64_t>(index), src, ZIP_FL_ENC_UTF_8) == 0;
    if (!ok && src)
      zip_source_free(src);
  }
  // Closing writes the changed archive, so it has to come before the commit.
  if (ok)
    ok = zip_close(z) == 0;
  else if (z)
    zip_discard(z);
  if (!ok)
    return fail(error, QStringLiteral("Cannot write %1").arg(target));
  return document.commit() || fail(error, document.failure());
}

std::optional<QList<QStringList>> read_sheet_block(const QString& workbook, const QString& sheet, int columns, int rows,
                                                   QString* error)
{
  XlsxPackage package;
  if (!package.open(workbook, error))
    return std::nullopt;
  const std::optional<QByteArray> xml = package.part(package.sheet_part(sheet));
  bool ok = false;
  const pugi::xml_document doc = parse(xml.value_or(QByteArray()), &ok);
  if (!xml || !ok) {
    fail(error, QStringLiteral("The workbook %1 has no sheet %2").arg(workbook, sheet));
    return std::nullopt;
  }
  const QStringList shared = package.shared_strings();
  // The block has its full size from the start, so cells missing from the XML read as empty texts.
  // Cell C2 lands in block[1][2]; cells beyond the block are dropped. A count of 0 is taken
  // literally here: the defaults are SheetGridModel's.
  QList<QStringList> block(rows, QStringList(columns));
  for (pugi::xml_node r : child_named(doc.document_element(), "sheetData").children()) {
    for (pugi::xml_node c : r.children()) {
      const std::optional<CellAddress> at = parse_cell_address(QString::fromUtf8(c.attribute("r").value()));
      if (at && at->row >= 1 && at->row <= rows && at->column >= 1 && at->column <= columns)
        block[at->row - 1][at->column - 1] = cell_text(c, shared);
    }
  }
  return block;
}
