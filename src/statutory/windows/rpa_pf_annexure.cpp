/*
 * Builds one button for each entry of portal_kinds(), and a click writes that entry's portal file
 * and shows the outcome.
 */
#include "statutory/windows/rpa_pf_annexure.h"

#include "common/app_context.h"
#include "common/messages.h"
#include "statutory/pf_portal_files.h"

#include <QVBoxLayout>

RPA_PF_ANNEXURE::RPA_PF_ANNEXURE(AppContext& ctx)
  : EntryWindow(ctx, {QStringLiteral("RPA_PF_ANNEXURE"), QStringLiteral("EPF ANNEXURES"), QString(), {0, 0, 6585, 6870}})
{
  auto* layout = new QVBoxLayout(this);
  for (int i = 0; i < portal_kinds().size(); ++i) {
    const PortalKind& kind = portal_kinds().at(i);
    auto* b = new QPushButton(kind.caption, this);
    b->setObjectName(kind.button);
    // The index is captured by value, so each button keeps its own entry; write_kind() looks it up
    // again in the same list.
    on(b, &QPushButton::clicked, kind.button + QStringLiteral("_Click"), [this, i] { write_kind(i); });
    layout->addWidget(b);
    kind_buttons << b;
  }
  BTN_EXIT = button(QStringLiteral("BTN_EXIT"), QStringLiteral("Exit"), &EntryWindow::close_window);
  layout->addWidget(BTN_EXIT);
  layout->addStretch();
}

// The message is shown whether or not the file was written, so the result's text is what tells the
// user.
void RPA_PF_ANNEXURE::write_kind(int index)
{
  SHOW_MESSAGE(ctx_, 1, write_portal_file(ctx_, portal_kinds().at(index).file).message);
}
