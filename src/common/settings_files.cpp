/*
 * Locates the install folder and turns the "key = value" files of its DATA folder into data
 * sources, login pairs and program settings. The loaders all take their lines from read_ini, which
 * passes over a line it cannot use without reporting it, so a missing file loads like an empty
 * one. Data sources can also be changed in memory with add, and reach the disk only through save.
 */
#include "common/settings_files.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

QString install_folder()
{
  const QString home = qEnvironmentVariable("BRIMVALETTA_HOME");
  // A variable that is set but empty counts as unset, so the home folder's default applies.
  if (!home.isEmpty())
    return QDir::cleanPath(home);
  return QDir(QDir::homePath()).filePath(QStringLiteral("BRIMVALETTA"));
}

QString install_path(const QString& relative)
{
  return QDir(install_folder()).filePath(relative);
}

QString file_name_part(const QString& text)
{
  // Only ASCII letters and digits stay: "A/B-1" becomes "AB1", and a text made of other characters
  // comes out empty.
  static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9_]"));
  return QString(text).replace(other, QString());
}

// Reads "key = value" lines grouped under "[section]" headers; '#' and ';' start comments.
static QList<QPair<QString, QList<QPair<QString, QString>>>> read_ini(const QString& path)
{
  QList<QPair<QString, QList<QPair<QString, QString>>>> sections;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    return sections;
  QTextStream in(&file);
  // Entries ahead of the first header go into this nameless section, so sections.last() below
  // always has something to append to.
  sections.append({QString(), {}});
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    // A comment must take the whole line; a '#' or ';' further along stays part of the value, as a
    // password may need.
    if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';'))
      continue;
    if (line.startsWith(u'[') && line.endsWith(u']')) {
      sections.append({line.mid(1, line.size() - 2).trimmed(), {}});
      continue;
    }
    // The first '=' splits the line, so "a = b=c" gives key "a" and value "b=c"; a line without a
    // key is dropped.
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0)
      continue;
    sections.last().second.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
  }
  return sections;
}

DataSources DataSources::load(const QString& path)
{
  DataSources ds;
  for (const auto& [name, entries] : read_ini(path)) {
    if (name.isEmpty())
      continue;
    db::DataSource source;
    for (const auto& [key, value] : entries)
      source.insert(key, value);
    ds.sections_.append({name, source});
  }
  return ds;
}

DataSources DataSources::load_default()
{
  return load(install_path(QStringLiteral("DATA/pg_service.conf")));
}

QStringList DataSources::names() const
{
  QStringList list;
  for (const auto& s : sections_)
    list << s.first;
  return list;
}

QStringList DataSources::names_containing(const QString& filter) const
{
  QStringList list;
  for (const auto& s : sections_)
    if (filter.isEmpty() || s.first.contains(filter, Qt::CaseSensitive))
      list << s.first;
  return list;
}

std::optional<db::DataSource> DataSources::find(const QString& name) const
{
  // Should a file repeat a section name, both stay in the list and the first one answers here.
  for (const auto& s : sections_)
    if (s.first.compare(name, Qt::CaseInsensitive) == 0)
      return s.second;
  return std::nullopt;
}

void DataSources::add(const QString& name, const db::DataSource& source)
{
  for (auto& s : sections_)
    if (s.first.compare(name, Qt::CaseInsensitive) == 0) {
      // Only the entries are replaced; the section keeps its place and the spelling of its name.
      s.second = source;
      return;
    }
  sections_.append({name, source});
}

bool DataSources::save(const QString& path) const
{
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
    return false;
  QTextStream out(&file);
  // Comments of a file loaded earlier are not written back, because read_ini drops them.
  for (const auto& [name, source] : sections_) {
    out << '[' << name << "]\n";
    for (auto it = source.begin(); it != source.end(); ++it)
      out << it.key() << '=' << it.value() << '\n';
    out << '\n';
  }
  return true;
}

Logins Logins::load(const QString& path)
{
  static const QRegularExpression key(QStringLiteral("^pair(\\d+)\\.(login|password)$"));
  Logins logins;
  const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                          | QFileDevice::WriteOther;
  // One such permission bit is enough: mode 640 is refused for its group read. The check comes
  // before any reading, so a refused file leaves no pairs; a missing file is not refused.
  if (QFile::exists(path) && (QFile::permissions(path) & others)) {
    logins.refusal_ = QStringLiteral("%1 holds the database passwords of this installation and other users of this "
                                     "computer may read or change it. Make it readable by its owner only "
                                     "(chmod 600) and start again.")
                        .arg(QDir::toNativeSeparators(path));
    return logins;
  }
  for (const auto& [section, entries] : read_ini(path)) {
    for (const auto& [k, value] : entries) {
      const auto m = key.match(k);
      if (!m.hasMatch())
        continue;
      const int number = m.captured(1).toInt();
      // The upper limit keeps a mistyped number from making set() grow the list without bound; a
      // number too large for an int converts to 0 and is skipped too.
      if (number < 1 || number > 100)
        continue;
      // Login and password come on separate lines in either order, so the half already stored is
      // fetched and kept.
      LoginPair pair = logins.pair(number);
      (m.captured(2) == QLatin1String("login") ? pair.login : pair.password) = value;
      logins.set(number, pair);
    }
  }
  return logins;
}

Logins Logins::load_default()
{
  return load(install_path(QStringLiteral("DATA/logins.conf")));
}

LoginPair Logins::pair(int number) const
{
  if (number < 1 || number > pairs_.size())
    return {};
  return pairs_[number - 1];
}

void Logins::set(int number, const LoginPair& pair)
{
  // Setting pair 3 in an empty list adds two empty pairs before it, so count() is the highest
  // number set, not the number of filled pairs. The number must be at least 1.
  while (pairs_.size() < number)
    pairs_.append(LoginPair{});
  pairs_[number - 1] = pair;
}

ProgramSettings ProgramSettings::load(const QString& path)
{
  ProgramSettings settings;
  for (const auto& [section, entries] : read_ini(path)) {
    // Section names play no part here, and a key given twice takes its last value. Worker counts
    // that are negative or not a number become 0.
    for (const auto& [key, value] : entries) {
      if (key == QLatin1String("sheet_password"))
        settings.sheet_password = value;
      else if (key == QLatin1String("translation_host"))
        settings.translation_host = value;
      else if (key == QLatin1String("payroll_workers"))
        settings.payroll_workers = std::max(value.trimmed().toInt(), 0);
      else if (key == QLatin1String("repost_workers"))
        settings.repost_workers = std::max(value.trimmed().toInt(), 0);
      else if (key == QLatin1String("paye_template"))
        settings.paye_template = value;
    }
  }
  return settings;
}

ProgramSettings ProgramSettings::load_default()
{
  return load(install_path(QStringLiteral("DATA/settings.conf")));
}
