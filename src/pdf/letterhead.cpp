/*
 * Finds a company's letterhead by trying two file names in turn, the plain one first. The second
 * function passes the path on and, when it is empty, shows a notice that names the plain file; the
 * caller gets the empty path either way.
 */
#include "pdf/letterhead.h"

#include "common/app_context.h"
#include "common/messages.h"
#include "common/settings_files.h"

#include <QDir>
#include <QFile>

QString letterhead_picture(int company)
{
  const QDir pictures(install_path(QStringLiteral("PICTURES")));
  for (const QString& name : {QStringLiteral("LetterHead%1.JPG"), QStringLiteral("LetterHead%1Top.JPG")}) {
    const QString path = pictures.filePath(name.arg(company));
    if (QFile::exists(path))
      return path;
  }
  return {};
}

QString letterhead_picture_or_notice(AppContext& ctx)
{
  const QString picture = letterhead_picture(ctx.mCOMPANY_NUMBER);
  static const QString kNoticeKey = QStringLiteral("letterhead");
  if (picture.isEmpty() && !ctx.notices_given.contains(kNoticeKey)) {
    // Noted before the box is shown. The key holds no company number, so a change of company
    // brings no second notice.
    ctx.notices_given << kNoticeKey;
    const QString wanted = QDir(install_path(QStringLiteral("PICTURES")))
                             .filePath(QStringLiteral("LetterHead%1.JPG").arg(ctx.mCOMPANY_NUMBER));
    ctx.ui->message_box(QStringLiteral("Letterhead picture not found: %1\r\rThe documents are printed without it. Put the "
                                       "company's letterhead there (a JPEG picture) to print it at their top.")
                          .arg(QDir::toNativeSeparators(wanted)),
                        msgbox::OkOnly | msgbox::Information, {});
  }
  return picture;
}
