/*
 * Writes the month's FORM12 attendance register from the choices made in the base window and opens
 * the resulting file on the desktop.
 */
#include "statutory/windows/rpa_form12_ar.h"

#include "common/app_context.h"
#include "common/messages.h"
#include "statutory/esi_basis.h"
#include "statutory/form12_register.h"

#include <QComboBox>
#include <QRadioButton>

RPA_FORM12_AR::RPA_FORM12_AR(AppContext& ctx)
  : AttendanceRegisterWindow(ctx, {QStringLiteral("RPA_FORM12_AR"), QStringLiteral("ATTENDANCE REGISTER FORM12"), {},
                                   {0, 0, 5000, 6500}})
{
  guarded(QStringLiteral("Form_Load"), [this] {
    setWindowTitle(windowTitle() + QStringLiteral(" YOU ARE WORKING ON  ") + english_month_name(ctx_.DTP_WRKDT) + u'-'
                   + QString::number(ctx_.DTP_WRKDT.year()));
    load_selection();
    focus_later(CMB_SELECTION_0);
  });
}

// An empty selection() ends the click without a message from here. Otherwise the selection is
// joined with the state of OPT_DETAIL, which tells the writer whether detail is wanted.
void RPA_FORM12_AR::CMD_VIEW_Click()
{
  const std::optional<RegisterSelection> s = selection();
  if (!s)
    return;
  const QString path = form12_path();
  if (write_form12_register(ctx_, {*s, OPT_DETAIL->isChecked()}, path))
    ctx_.desktop->open_file(path);
  else
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Report not written: %1").arg(path));
}
