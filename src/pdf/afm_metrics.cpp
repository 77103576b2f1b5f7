/*
 * Reads character widths from AFM font metric files and lists the fonts a folder offers. A file is
 * parsed line by line into widths by code and by glyph name; symbolic fonts keep their own codes,
 * others are rearranged into WinAnsi order. Results are cached per path together with a stamp of
 * the file, so a changed file is read again. The cache is guarded by a mutex, which is not held
 * during reading.
 */
#include "pdf/afm_metrics.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>

#include <sys/stat.h>

namespace pdf {

namespace {

// Glyph names of WinAnsiEncoding for the codes 32 to 255; "." marks a code without a glyph.
// 160 (no-break space) draws the space and 173 (soft hyphen) the hyphen.
constexpr const char* kWinAnsiNames =
    "space exclam quotedbl numbersign dollar percent ampersand quotesingle parenleft parenright asterisk plus comma "
    "hyphen period slash zero one two three four five six seven eight nine colon semicolon less equal greater "
    "question at A B C D E F G H I J K L M N O P Q R S T U V W X Y Z bracketleft backslash bracketright asciicircum "
    "underscore grave a b c d e f g h i j k l m n o p q r s t u v w x y z braceleft bar braceright asciitilde . "
    "Euro . quotesinglbase florin quotedblbase ellipsis dagger daggerdbl circumflex perthousand Scaron guilsinglleft "
    "OE . Zcaron . . quoteleft quoteright quotedblleft quotedblright bullet endash emdash tilde trademark scaron "
    "guilsinglright oe . zcaron Ydieresis space exclamdown cent sterling currency yen brokenbar section dieresis "
    "copyright ordfeminine guillemotleft logicalnot hyphen registered macron degree plusminus twosuperior "
    "threesuperior acute mu paragraph periodcentered cedilla onesuperior ordmasculine guillemotright onequarter "
    "onehalf threequarters questiondown Agrave Aacute Acircumflex Atilde Adieresis Aring AE Ccedilla Egrave Eacute "
    "Ecircumflex Edieresis Igrave Iacute Icircumflex Idieresis Eth Ntilde Ograve Oacute Ocircumflex Otilde Odieresis "
    "multiply Oslash Ugrave Uacute Ucircumflex Udieresis Yacute Thorn germandbls agrave aacute acircumflex atilde "
    "adieresis aring ae ccedilla egrave eacute ecircumflex edieresis igrave iacute icircumflex idieresis eth ntilde "
    "ograve oacute ocircumflex otilde odieresis divide oslash ugrave uacute ucircumflex udieresis yacute thorn "
    "ydieresis";

const QList<QByteArray>& win_ansi_names()
{
  // Index 0 is code 32, so "A", code 65, is names[33]. The split is on single spaces: a doubled or
  // missing space in the table would shift every later code.
  static const QList<QByteArray> names = QByteArray(kWinAnsiNames).split(' ');
  return names;
}

struct Metric {
  int code = -1;
  int width = 0;
  QByteArray name;
};

// One line of the metric section: "C 65 ; WX 667 ; N A ; B 14 0 654 718 ;".
Metric parse_metric(const QByteArray& line)
{
  // The sample line gives code 65, width 667 and name "A"; the B field matches no key and is
  // ignored. A line without a code keeps -1.
  Metric m;
  for (const QByteArray& piece : line.split(';')) {
    const QByteArray field = piece.simplified();
    const qsizetype blank = field.indexOf(' ');
    // Also skips the empty piece after the last semicolon.
    if (blank < 0)
      continue;
    const QByteArray key = field.left(blank);
    const QByteArray value = field.mid(blank + 1);
    // CH carries its code in hex between angle brackets: "<41>" loses both ends and becomes 65. A
    // fractional WX is cut, not rounded, so 277.8 gives 277.
    if (key == "C")
      m.code = value.toInt();
    else if (key == "CH")
      m.code = value.mid(1, value.size() - 2).toInt(nullptr, 16); // <hex>
    else if (key == "WX")
      m.width = static_cast<int>(value.toDouble());
    else if (key == "N")
      m.name = value;
  }
  return m;
}

} // namespace

FontMetrics read_afm_metrics(const QString& path)
{
  FontMetrics metrics;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return metrics;
  // Means that the file could be opened, even if no metric line follows.
  metrics.found = true;
  QHash<QByteArray, int> by_name;
  WidthTable by_code{};
  bool in_metrics = false;
  while (!file.atEnd()) {
    const QByteArray line = file.readLine().trimmed();
    if (!in_metrics) {
      // The scheme is looked for only ahead of StartCharMetrics; past that line everything is
      // taken as a metric until EndCharMetrics.
      if (line.startsWith("EncodingScheme"))
        metrics.symbolic = line.contains("FontSpecific");
      in_metrics = line.startsWith("StartCharMetrics");
      continue;
    }
    if (line.startsWith("EndCharMetrics"))
      break;
    const Metric m = parse_metric(line);
    // Glyphs outside the font's own encoding have code -1. They are left out here but still kept
    // by name, which is how WinAnsi codes can reach them.
    if (m.code >= 1 && m.code <= 255)
      by_code[m.code] = m.width;
    if (!m.name.isEmpty())
      by_name.insert(m.name, m.width);
  }
  // The codes of a symbolic font are its own, so its widths are used as the file numbers them.
  if (metrics.symbolic) {
    metrics.widths = by_code;
    return metrics;
  }
  const QList<QByteArray>& names = win_ansi_names();
  // Goes by name because the file's codes may differ from WinAnsi: Adobe's standard encoding has
  // quoteleft at 96, WinAnsi at 145. A name the font lacks gets width 0.
  for (int code = 32; code < 256; ++code)
    metrics.widths[code] = by_name.value(names[code - 32]);
  return metrics;
}

namespace {

// What tells a file read before from the same file changed or replaced since.
struct FileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  // The change time also catches a file rewritten at the same size with its modification time set
  // back.
  timespec modified{}, changed{};
  bool operator==(const FileStamp& o) const
  {
    auto same = [](const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
    return exists == o.exists && device == o.device && inode == o.inode && size == o.size && same(modified, o.modified)
           && same(changed, o.changed);
  }
};

FileStamp stamp_of(const QString& path)
{
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0)
    return {};
  return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

} // namespace

FontMetrics afm_metrics(const QString& path)
{
  struct Read {
    FileStamp stamp;
    FontMetrics metrics;
  };
  static QMutex mutex;
  static QHash<QString, Read> read;
  // Taken before reading: if the file changes meanwhile, the stored stamp is the older one and the
  // next call reads again. Taken afterwards, it could tie old widths to the new file.
  const FileStamp stamp = stamp_of(path);
  {
    const QMutexLocker lock(&mutex);
    const auto it = read.constFind(path);
    if (stamp.exists && it != read.cend() && it->stamp == stamp)
      return it->metrics;
  }
  FontMetrics metrics = read_afm_metrics(path);
  // A file that could not be opened is not cached, so it is found once it appears. Two threads may
  // both read the same file; the later insert replaces the earlier.
  if (metrics.found) {
    const QMutexLocker lock(&mutex);
    read.insert(path, Read{stamp, metrics});
  }
  return metrics;
}

namespace {

bool is_pdf_name(const QString& name)
{
  if (name.isEmpty())
    return false;
  for (QChar c : name) {
    // Admits only visible ASCII without PDF delimiters or "#", which starts an escape in PDF
    // names, so the name can be written unescaped. "Helvetica-Bold" passes, "Arial (1)" does not.
    const char16_t u = c.unicode();
    if (u <= 0x20 || u >= 0x7F || QStringLiteral("()<>[]{}/%#").contains(c))
      return false;
  }
  return true;
}

} // namespace

QStringList list_afm_fonts(const QString& folder)
{
  QStringList fonts;
  // QDir takes an empty path as the current directory, which would then be listed.
  if (folder.isEmpty())
    return fonts;
  const QDir dir(folder);
  const QStringList files = dir.entryList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
  for (const QString& file : files) {
    if (!file.endsWith(QStringLiteral(".afm"), Qt::CaseInsensitive))
      continue;
    // Cuts the four characters of the suffix in either case: "Courier.AFM" gives "Courier".
    const QString name = file.left(file.size() - 4);
    if (is_pdf_name(name))
      fonts << name;
  }
  return fonts;
}

} // namespace pdf
