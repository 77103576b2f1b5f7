/*
 * Writes the month's Form 4 attendance register to a file and passes that file on for export to
 * Excel. The base window supplies the month and selection boxes, and this class adds checks that
 * run when they are left.
 */
#include "statutory/windows/rpa_form4_ar.h"

#include "common/app_context.h"
#include "common/messages.h"
#include "reports/excel_export.h"
#include "statutory/form4_register.h"

#include <QComboBox>
#include <QRadioButton>

RPA_FORM4_AR::RPA_FORM4_AR(AppContext& ctx)
  : AttendanceRegisterWindow(ctx, {QStringLiteral("RPA_FORM4_AR"), QStringLiteral("ATTENDANCE REGISTER FORM4"), {},
                                   {0, 0, 5000, 6500}})
{
  // The register has one layout: the summary option has nothing to leave out.
  OPT_SUMMARY->setEnabled(false);
  check_on_leave(CMB_MON_YR, QStringLiteral("CMB_MON_YR_Validate"), [this] { return month_check(); });
  // The lambda copies the box pointer, so each check tests its own box after the loop variable has
  // gone.
  for (QComboBox* box : {CMB_SELECTION_0, CMB_SELECTION_1, CMB_SELECTION_2, CMB_SELECTION_3})
    check_on_leave(box, QStringLiteral("CMB_SELECTION_Validate"), [this, box] { return selection_check(box); });
  guarded(QStringLiteral("Form_Load"), [this] {
    setWindowTitle(QStringLiteral("Attandence Register"));
    load_selection();
  });
}

void RPA_FORM4_AR::CMD_VIEW_Click()
{
  const std::optional<RegisterSelection> s = selection();
  if (!s)
    return;
  const QString path = form4_path();
  if (!write_form4_register(ctx_, *s, path)) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Report not written: %1").arg(path));
    return;
  }
  // The export reads the file just written, splitting it at "|", so the writer and this call must
  // agree on that separator.
  EXPORT_TO_EXCEL(ctx_, path, QStringLiteral("|"), QStringLiteral("Attendence Register"));
}
