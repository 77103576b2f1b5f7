/*
 * Prepares the monthly PAYE workbook for a tax registration number and shows how many employees
 * began, joined, left and remained in the month. Confirming a number fills companies_, the
 * companies that share it; both the counts and the workbook are worked out from that list. The
 * generate button starts disabled and is only enabled once the month field has been left, by
 * month_chosen().
 */
#include "statutory/windows/rpa_payee.h"

#include "common/app_context.h"
#include "common/windows/entry_windows.h"
#include "common/messages.h"
#include "statutory/paye_return.h"
#include "statutory/windows/statutory_window_parts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// Makes a right-aligned count that reads 0 until month_chosen() fills it; the parent widget owns
// the label.
QLabel* value_label(QWidget* parent, const char* name)
{
  auto* l = new QLabel(QStringLiteral("0"), parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setMinimumWidth(60);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

} // namespace

RPA_PAYEE::RPA_PAYEE(AppContext& ctx)
  : EntryWindow(ctx, {QStringLiteral("RPA_PAYEE"), QStringLiteral("Payee"), QStringLiteral("Income Tax"), {0, 200, 3945, 8520}})
{
  CMB_GST_NO = list_field(QStringLiteral("CMB_GST_NO"), {}, Field::DataList);
  CMB_GST_NO->setMinimumContentsLength(20);
  DTP_DT = date_field(QStringLiteral("DTP_DT"), QStringLiteral("MMM-yyyy"));
  FRAM_INFO = new QGroupBox(this);
  FRAM_INFO->setObjectName(QStringLiteral("FRAM_INFO"));
  LBL_EmpOpening = value_label(FRAM_INFO, "LBL_EmpOpening");
  LBL_EmpNew = value_label(FRAM_INFO, "LBL_EmpNew");
  LBL_EmpLeft = value_label(FRAM_INFO, "LBL_EmpLeft");
  LBL_EmpClosing = value_label(FRAM_INFO, "LBL_EmpClosing");
  auto* info = new QGridLayout(FRAM_INFO);
  const QStringList captions{QStringLiteral("Employees at Begining of the Month"), QStringLiteral("Employees Joining this Month"),
                             QStringLiteral("Employees Left this Month"), QStringLiteral("Employees at End of the Month")};
  const QList<QLabel*> values{LBL_EmpOpening, LBL_EmpNew, LBL_EmpLeft, LBL_EmpClosing};
  // Captions and values are paired by index, so the two lists must keep the same order and length.
  for (int i = 0; i < captions.size(); ++i) {
    auto* caption = new QLabel(captions[i], FRAM_INFO);
    caption->setObjectName(QStringLiteral("LBL_Emp_%1").arg(i));
    info->addWidget(caption, i, 0);
    info->addWidget(values[i], i, 1);
  }
  BTN_GENERATE_ITAX = button(QStringLiteral("BTN_GENERATE_ITAX"), QStringLiteral("Generate Payee File"),
                             &RPA_PAYEE::BTN_GENERATE_ITAX_Click);
  BTN_GENERATE_ITAX->setToolTip(QStringLiteral("Click to Generate Report"));
  BTN_EXIT = button(QStringLiteral("BTN_EXIT"), QStringLiteral("Exit"), &EntryWindow::close_window);
  skips_checks(BTN_EXIT);

  auto* layout = new QGridLayout(this);
  add_captioned(layout, QStringLiteral("Registration Number"), CMB_GST_NO, 0, 0);
  add_captioned(layout, QStringLiteral("Month"), DTP_DT, 1, 0);
  layout->addWidget(FRAM_INFO, 0, 2, 3, 1);
  auto* buttons = button_strip({BTN_GENERATE_ITAX, BTN_EXIT}, FreeRoom::Before);
  layout->addLayout(buttons, 3, 0, 1, 3);
  layout->setColumnStretch(2, 1);

  check_on_leave(CMB_GST_NO, QStringLiteral("CMB_GST_NO_Validate"), [this] { return registration_check(); });
  // Leaving the month for any control (the Exit button too) shows its counts.
  on(DTP_DT, &QDateEdit::editingFinished, QStringLiteral("DTP_DT_LostFocus"), [this] { month_chosen(); });
  guarded(QStringLiteral("Form_Load"), [this] {
    FRAM_INFO->setEnabled(false);
    BTN_GENERATE_ITAX->setEnabled(false);
    // The range reaches 30 days before the year so that the default date below always fits. For a
    // year starting 1 April 2024 the earliest date is 2 March 2024. It is set before the date
    // because the picker confines dates to its range.
    DTP_DT->setDateRange(ctx_.YEAR_FROM.addDays(-30), ctx_.YEAR_TO);
    const QDate today = ctx_.clock->today();
    const bool in_year = today >= ctx_.YEAR_FROM && today <= ctx_.YEAR_TO;
    // Proposes a date 30 days back: 15 June 2024 gives 16 May 2024. When today lies outside the
    // year, the year's end is used instead, so 31 March 2025 gives 1 March 2025.
    DTP_DT->setDate((in_year ? today : ctx_.YEAR_TO).addDays(-30));
    const QStringList numbers = registration_numbers(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER);
    // Returning here leaves companies_ empty, and month_chosen() then keeps the generate button
    // disabled.
    if (numbers.isEmpty()) {
      SHOW_MESSAGE(ctx_, 1, QStringLiteral("Registration Number not Found. Cannot load Data"));
      return;
    }
    CMB_GST_NO->addItems(numbers);
    CMB_GST_NO->setCurrentIndex(0);
    // The company's own number is confirmed from the start, so that the month's counts always
    // have their companies.
    companies_ = registration_companies(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, numbers.first());
  });
}

// Runs when the number field is left. A number not accepted leaves companies_ as it was; an
// accepted one replaces it, so the list belongs to the last number confirmed.
bool RPA_PAYEE::registration_check()
{
  QString text = CMB_GST_NO->currentText();
  if (!CHECK_COMBO_TEXT(CMB_GST_NO, text, false, {})) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Invalid PAYEE Number"));
    return false;
  }
  // The number as the list holds it, whatever the letter case typed.
  CMB_GST_NO->setCurrentIndex(CMB_GST_NO->findText(text, Qt::MatchFixedString));
  companies_ = registration_companies(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, CMB_GST_NO->currentText());
  return true;
}

// Runs when editing of the month ends. It enables the frame and decides on the generate button,
// then refreshes the four counts.
void RPA_PAYEE::month_chosen()
{
  FRAM_INFO->setEnabled(true);
  // Generating writes a new return: the add right of the user on the window's menu item.
  BTN_GENERATE_ITAX->setEnabled(rights().startsWith(u'1') && !companies_.isEmpty());
  const PayeCounts n = paye_counts(ctx_.CS_BRIMVALETTA, companies_, DTP_DT->date());
  LBL_EmpOpening->setText(QString::number(n.opening));
  LBL_EmpNew->setText(QString::number(n.joining));
  LBL_EmpLeft->setText(QString::number(n.left));
  // The closing count is computed by the counts object through a call, unlike the other three,
  // which are plain fields.
  LBL_EmpClosing->setText(QString::number(n.closing()));
}

// Uses the companies confirmed earlier and does not look them up again. A written workbook brings
// no message from here.
void RPA_PAYEE::BTN_GENERATE_ITAX_Click()
{
  const PayeOutcome o = write_paye_workbook(ctx_, CMB_GST_NO->currentText(), companies_, DTP_DT->date());
  if (!o.written)
    SHOW_MESSAGE(ctx_, 1, o.message);
}
