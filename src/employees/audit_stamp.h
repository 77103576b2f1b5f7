#pragma once

#include <QDateTime>
#include <QString>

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

// What a definition change or a save came to: refused with the message to show, or done.
struct Outcome {
  bool ok = true;
  QString message;
  static Outcome refused(const QString& why) { return {false, why}; }
};
