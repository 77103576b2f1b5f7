/*
 * Lists, names and deletes pictures. One pattern list feeds both the folder listing and the
 * chooser's filter, so a kind of picture added there turns up in both.
 */
#include "employees/photograph.h"

#include "common/app_context.h"
#include "common/system_log.h"

#include <QDir>
#include <QRegularExpression>

namespace {

const QStringList& picture_patterns()
{
  static const QStringList patterns = {QStringLiteral("*.bmp"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
                                       QStringLiteral("*.gif"), QStringLiteral("*.png")};
  return patterns;
}

} // namespace

QStringList picture_files(const QString& folder)
{
  // QDir matches name filters without regard to case unless QDir::CaseSensitive is set, so *.jpg
  // also finds A.JPG.
  return QDir(folder).entryList(picture_patterns(), QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QString picture_filter()
{
  const QString patterns = picture_patterns().join(u' ');
  return QStringLiteral("Pictures (%1 %2)").arg(patterns, patterns.toUpper());
}

QString camera_picture_name(const QString& code)
{
  static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_-]"));
  QString name = code.trimmed();
  name.remove(unsafe);
  // EMP/12.3 gives EMP123.jpg; a code with nothing left, such as //, gives PICTURE.jpg.
  return (name.isEmpty() ? QStringLiteral("PICTURE") : name) + QStringLiteral(".jpg");
}

int remove_picture(AppContext& ctx, const QString& code, const QString& kind)
{
  // The log call does not depend on the delete: it is made even when no row matches and 0 is
  // returned.
  log_action(ctx, {QStringLiteral("FRM_IMAGE_CHANGE"), code, QString(), 0, ctx.clock->today(), QStringLiteral("DELETED PIC")});
  const db::Result r = ctx.CS_BRIMVALETTA.exec(
    QStringLiteral("DELETE FROM pics WHERE company = $1 AND code = $2 AND type = $3"),
    {Value(ctx.mCOMPANY_NUMBER), Value(code), Value(kind)});
  return static_cast<int>(r.affected_rows());
}
