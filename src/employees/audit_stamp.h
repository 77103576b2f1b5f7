#pragma once

#include "db/value.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

struct AppContext;

// Who saved a master row, when, where and with which program version (EDATE, EUSER, ESYSTEM,
// EVERSION).
struct AuditStamp {
  QDateTime when;
  QString user;
  QString system;
  QString version;
};

// The stamp of the signed-in user now.
AuditStamp audit_stamp(const AppContext& ctx);

// The stamp's columns, as every master table names them, and the stamp's values for them.
const QStringList& audit_columns();
QList<Value> audit_values(const AuditStamp& stamp);

// What a definition change or a save came to: refused with the message to show, or done.
struct Outcome {
  bool ok = true;
  QString message;
  static Outcome refused(const QString& why) { return {false, why}; }
};
