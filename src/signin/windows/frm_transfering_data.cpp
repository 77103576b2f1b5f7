/*
 * Builds a small window with two stacked buttons, one wired to a handler here that only shows a
 * message, the other to the base class's close.
 */
#include "signin/windows/frm_transfering_data.h"

#include "common/app_context.h"

#include <QPushButton>
#include <QVBoxLayout>

FRM_TRANSFERING_DATA::FRM_TRANSFERING_DATA(AppContext& ctx)
  : EntryWindow(ctx, {QStringLiteral("FRM_TRANSFERING_DATA"), QStringLiteral("Transfer Machine to Module"), QString(),
                      {0, 0, 1455, 3960}})
{
  CMD_TRANSFER = button(QStringLiteral("CMD_TRANSFER"), QStringLiteral("&Transfer"), &FRM_TRANSFERING_DATA::CMD_TRANSFER_Click);
  CMD_EXIT = button(QStringLiteral("CMD_EXIT"), QStringLiteral("E&xit"), &EntryWindow::close_window);
  // Without this, Qt would not paint the Window colour set below when the form sits inside another
  // widget.
  setAutoFillBackground(true);
  // palette() is read-only, so a copy is changed and set back; only the Window role differs.
  QPalette light_green = palette();
  light_green.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xC0));
  setPalette(light_green);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(CMD_TRANSFER);
  layout->addWidget(CMD_EXIT);
}

void FRM_TRANSFERING_DATA::CMD_TRANSFER_Click()
{
  ctx_.ui->message_box(QStringLiteral("Machine not Configured"), msgbox::OkOnly, ctx_.APP_NAME);
}
