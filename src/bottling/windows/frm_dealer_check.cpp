/*
 * Runs the dealer check and shows its report in a read-only window. The way in is run: it has the
 * report written, tells the user of an error or of an empty result, and opens the frame only when
 * a path came back. The constructor then reads that file from disk, so the window shows what was
 * stored.
 */
#include "bottling/windows/frm_dealer_check.h"

#include "bottling/dealer_check.h"
#include "bottling/text_files.h"
#include "bottling/windows/tool_frame.h"
#include "common/app_context.h"
#include "common/messages.h"
#include "common/texts.h"

#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace bottling;

FRM_DEALER_CHECK::FRM_DEALER_CHECK(AppContext& ctx, const QString& path)
  : EntryWindow(ctx, {QStringLiteral("FRM_DEALER_CHECK"), QStringLiteral("Check Dealers"), {}, {0, 0, 6000, 9000}})
{
  TXT_DEALER_CHECK = new QPlainTextEdit(this);
  TXT_DEALER_CHECK->setObjectName(QStringLiteral("TXT_DEALER_CHECK"));
  TXT_DEALER_CHECK->setReadOnly(true);
  // Unwrapped lines in a font of fixed width keep text that is aligned with spaces in its columns.
  TXT_DEALER_CHECK->setLineWrapMode(QPlainTextEdit::NoWrap);
  TXT_DEALER_CHECK->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  QFile file(path);
  // The bytes are decoded by their mark, so a report in UTF-8 reads as well as one in the code
  // page. The line feeds alone part the lines here.
  if (file.open(QIODevice::ReadOnly))
    TXT_DEALER_CHECK->setPlainText(decode_text(file.readAll()).remove(u'\r'));
  BTN_DEALER_CHECK_CLOSE = button(QStringLiteral("BTN_DEALER_CHECK_CLOSE"), GET_TEXT(ctx, 774, QStringLiteral("&Close")),
                                  &FRM_DEALER_CHECK::BTN_DEALER_CHECK_CLOSE_Click);
  auto* box = new QVBoxLayout(this);
  box->addWidget(TXT_DEALER_CHECK, 1);
  box->addWidget(BTN_DEALER_CHECK_CLOSE, 0, Qt::AlignLeft);
  focus_later(TXT_DEALER_CHECK);
}

FRM_DEALER_CHECK* FRM_DEALER_CHECK::run(AppContext& ctx)
{
  const DealerCheck check = WRITE_DEALER_CHECK(ctx);
  if (!check.error.isEmpty())
    SHOW_MESSAGE(ctx, 1, check.error);
  else if (check.dealers.isEmpty())
    // Nothing to list: the user hears so, and an earlier report stays as it was.
    SHOW_MESSAGE(ctx, 1, QStringLiteral("Every account used in bottling module is assigned to a rate"));
  // The path decides, not the message: an error that comes with a path shows both. Callers must
  // expect a null pointer.
  return check.path.isEmpty() ? nullptr : new FRM_DEALER_CHECK(ctx, check.path);
}

void FRM_DEALER_CHECK::BTN_DEALER_CHECK_CLOSE_Click()
{
  close_tool_frame(*this, QStringLiteral("BTN_CheckDealers"));
}
