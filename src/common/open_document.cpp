/*
 * Tries the desktop first and shows a message only when that fails, returning whether the document
 * opened. The form taking a context hands over its ui and desktop, which must both be set.
 */
#include "common/open_document.h"

#include "common/app_context.h"
#include "common/services.h"

#include <QDir>

QString unopened_document_text(const QString& path)
{
  return QStringLiteral("The file was saved as %1 but could not be opened.").arg(QDir::toNativeSeparators(path));
}

bool open_document(UserInterface& ui, Desktop& desktop, const QString& path, const QString& program)
{
  if (desktop.open_file(path, program))
    return true;
  ui.message_box(unopened_document_text(path), msgbox::Exclamation, QString());
  return false;
}

bool open_document(AppContext& ctx, const QString& path)
{
  return open_document(*ctx.ui, *ctx.desktop, path);
}
