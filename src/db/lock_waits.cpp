#include "db/lock_waits.h"

#include "db/program_thread.h"

#include <QRegularExpression>

namespace db {

bool may_wait_for_lock(const QString& sql)
{
  // Texts, quoted names and comments say nothing of what the statement does: each stands as a name.
  static const QRegularExpression said(QStringLiteral(R"('(?:[^']|'')*'|"(?:[^"]|"")*"|--[^\n]*|/\*[\s\S]*?\*/)"
                                                      R"(|\$(\w*)\$[\s\S]*?\$\1\$)"));
  // An advisory lock taken by waiting (not pg_try_advisory_*); a locking clause without NOWAIT or
  // SKIP LOCKED (after its tables, if it names them); a table locked by hand.
  static const QRegularExpression waits(QStringLiteral(
                                          R"(\bpg_advisory(?:_xact)?_lock(?:_shared)?\s*\()"
                                          R"(|\bFOR\s+(?:NO\s+KEY\s+UPDATE|UPDATE|KEY\s+SHARE|SHARE)\b)"
                                          R"((?!(?:\s+OF\s+[\w."]+(?:\s*,\s*[\w."]+)*)?\s+(?:NOWAIT|SKIP\s+LOCKED)\b))"
                                          R"(|(?:^|;)\s*LOCK\s)"),
                                        QRegularExpression::CaseInsensitiveOption);
  return waits.match(QString(sql).replace(said, QStringLiteral(" x "))).hasMatch();
}

LockWaitRefused::LockWaitRefused(const QString& statement)
  : std::logic_error(
    (QStringLiteral("A lock that may wait for another workstation was asked for on the program's own thread, "
                    "which would hold every window until it is granted: ")
     + statement.left(200))
      .toStdString())
{
}

void refuse_if_lock_wait(const QString& sql)
{
  if (!delivering_on_program_thread() || !may_wait_for_lock(sql))
    return;
  program_thread_fault(QStringLiteral("a lock that may wait was asked for on the program's thread: ") + sql);
  throw LockWaitRefused(sql);
}

} // namespace db
