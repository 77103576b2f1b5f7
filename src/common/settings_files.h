#pragma once

#include "db/db_connection.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The install folder ($BRIMVALETTA_HOME, default ~/BRIMVALETTA) and paths inside it.
QString install_folder();
QString install_path(const QString& relative);
// Only the letters, digits and "_" of a text (a user name, a code) that becomes part of a file
// name: nothing of it can lead out of the folder or clash with the name's own punctuation.
QString file_name_part(const QString& text);

// The data sources of this workstation: the sections of DATA/pg_service.conf.
class DataSources {
public:
  static DataSources load(const QString& path);
  static DataSources load_default(); // install_path("DATA/pg_service.conf")

  QStringList names() const; // in file order
  // The names that contain `filter` (case-sensitive); all of them when the filter is empty.
  QStringList names_containing(const QString& filter) const;
  // The section named `name`, found without regard to letter case.
  std::optional<db::DataSource> find(const QString& name) const;
  void add(const QString& name, const db::DataSource& source);
  bool save(const QString& path) const;

private:
  QList<QPair<QString, db::DataSource>> sections_;
};

// A database login of the installation: one (login, password) pair of DATA/logins.conf.
struct LoginPair {
  QString login;
  QString password;
};

// The installation's database logins, read from DATA/logins.conf ("pairN.login = ...",
// "pairN.password = ..."). Pair numbers start at 1; a missing pair is empty. A file that users
// other than its owner may read or write is refused: no login is read, and refusal() says why.
class Logins {
public:
  static Logins load(const QString& path);
  static Logins load_default(); // install_path("DATA/logins.conf")
  LoginPair pair(int number) const;
  int count() const { return static_cast<int>(pairs_.size()); }
  void set(int number, const LoginPair& pair);
  // Empty unless the file was refused.
  const QString& refusal() const { return refusal_; }

private:
  QList<LoginPair> pairs_;
  QString refusal_;
};

// The workstation's program settings, DATA/settings.conf ("key = value" lines):
//   sheet_password   the password of report sheets protected by <PROTECT>
//   translation_host the host of the web translation service, reached by HTTPS; while it is not
//                    set, web translation is off
//   payroll_workers  the connections a month's salary run works on at once (0 or missing: one per
//                    core of the workstation)
//   repost_workers   the connections a re-posting of bottling documents works on at once (0 or
//                    missing: one per core of the workstation)
//   paye_template    the authority's PAYE return workbook that the monthly return fills; while it
//                    is not set, DATA/PAYE_Form.xlsm of the install folder
// A missing file or key leaves the setting empty.
struct ProgramSettings {
  QString sheet_password;
  QString translation_host;
  int payroll_workers = 0;
  int repost_workers = 0;
  QString paye_template;
  static ProgramSettings load(const QString& path);
  static ProgramSettings load_default(); // install_path("DATA/settings.conf")
};
