/*
 * Builds and reads the selection form that the attendance register windows share. The constructor
 * creates and lays out the controls but leaves the boxes without entries, so load_selection() has
 * to run before the user can choose. selection() then turns the state of the controls into a
 * RegisterSelection, or into nothing when the month cannot be read. Viewing is left to the derived
 * window, while CANCEL is handled here.
 */
#include "statutory/windows/form12_selection_window.h"

#include "common/app_context.h"
#include "common/messages.h"
#include "common/windows/choice_lists.h"
#include "common/windows/entry_windows.h"
#include "statutory/windows/statutory_window_parts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The parent decides the grouping: Qt lets radio buttons of one parent exclude each other. DETAIL
// and SUMMARY sit on the window and the three sequence options on frm_OPTION, so the two choices
// do not disturb one another.
QRadioButton* option(QWidget* parent, const QString& name, const QString& caption)
{
  auto* o = new QRadioButton(caption, parent);
  o->setObjectName(name);
  return o;
}

// A box's text as the one entry that narrows the employees; an empty box narrows nothing.
QStringList box_text(const QComboBox* box)
{
  return box->currentText().isEmpty() ? QStringList() : QStringList{box->currentText()};
}

} // namespace

AttendanceRegisterWindow::AttendanceRegisterWindow(AppContext& ctx, const Design& design) : EntryWindow(ctx, design)
{
  // The lists start empty; load_selection() fills them later from the database and the work date.
  CMB_SELECTION_0 = list_field(QStringLiteral("CMB_SELECTION_0"), {}, Field::DataList);
  CMB_SELECTION_1 = list_field(QStringLiteral("CMB_SELECTION_1"), {}, Field::DataList);
  CMB_SELECTION_2 = list_field(QStringLiteral("CMB_SELECTION_2"), {}, Field::DataList);
  CMB_SELECTION_3 = list_field(QStringLiteral("CMB_SELECTION_3"), {}, Field::DataList);
  CMB_MON_YR = list_field(QStringLiteral("CMB_MON_YR"), {}, Field::DataList);
  // The width is reserved by a count of characters, since there are no entries yet to size the
  // boxes by.
  for (QComboBox* box : {CMB_SELECTION_0, CMB_SELECTION_1, CMB_SELECTION_2, CMB_SELECTION_3})
    box->setMinimumContentsLength(24);
  CMB_MON_YR->setMinimumContentsLength(10);
  OPT_DETAIL = option(this, QStringLiteral("OPT_DETAIL"), QStringLiteral("DETAIL"));
  OPT_SUMMARY = option(this, QStringLiteral("OPT_SUMMARY"), QStringLiteral("SUMMARY"));
  frm_OPTION = new QGroupBox(QStringLiteral("REPORT PRINT SEQUENCE"), this);
  frm_OPTION->setObjectName(QStringLiteral("frm_OPTION"));
  OPT_CODE_0 = option(frm_OPTION, QStringLiteral("OPT_CODE_0"), QStringLiteral("CODE"));
  OPT_CODE_1 = option(frm_OPTION, QStringLiteral("OPT_CODE_1"), QStringLiteral("DEPARTMENT"));
  OPT_CODE_2 = option(frm_OPTION, QStringLiteral("OPT_CODE_2"), QStringLiteral("NAME"));
  for (QRadioButton* o : {OPT_DETAIL, OPT_SUMMARY, OPT_CODE_0, OPT_CODE_1, OPT_CODE_2})
    install(o, Field::Check);
  // The member pointer names a pure virtual method, so a click reaches the derived window's
  // version.
  CMD_VIEW = button(QStringLiteral("CMD_VIEW"), QStringLiteral("VIEW &REPORT"), &AttendanceRegisterWindow::CMD_VIEW_Click);
  CMD_CANCEL = button(QStringLiteral("CMD_CANCEL"), QStringLiteral("CA&NCEL"), &AttendanceRegisterWindow::CMD_CANCEL_Click);
  CMD_EXIT = button(QStringLiteral("CMD_EXIT"), QStringLiteral("E&XIT"), &EntryWindow::close_window);
  // CANCEL and EXIT are exempt from the field checks, so a refused text does not hold the user in
  // its box.
  skips_checks(CMD_CANCEL);
  skips_checks(CMD_EXIT);

  auto* title = new QLabel(QStringLiteral("Select Report Printing Option"), this);
  title->setObjectName(QStringLiteral("Label1"));
  title->setFrameShape(QFrame::Panel);
  title->setAlignment(Qt::AlignCenter);
  auto* boxes = new QGridLayout;
  const QList<QPair<QComboBox*, const char*>> rows{{CMB_SELECTION_0, "DEPARTMENT"}, {CMB_SELECTION_1, "CATEGORY"},
                                                   {CMB_SELECTION_2, "GRADE"},      {CMB_SELECTION_3, "LEVEL"},
                                                   {CMB_MON_YR, "MONTH/YEAR"}};
  for (int i = 0; i < rows.size(); ++i) {
    QLabel* caption = label(QString::fromLatin1(rows[i].second), rows[i].first);
    boxes->addWidget(caption, i, 0);
    boxes->addWidget(rows[i].first, i, 1);
  }
  boxes->setColumnStretch(2, 1);
  auto* layout_options = new QHBoxLayout;
  layout_options->addWidget(OPT_DETAIL);
  layout_options->addWidget(OPT_SUMMARY);
  layout_options->addStretch();
  auto* sequence = new QHBoxLayout(frm_OPTION);
  for (QRadioButton* o : {OPT_CODE_0, OPT_CODE_1, OPT_CODE_2})
    sequence->addWidget(o);
  auto* buttons = button_strip({CMD_VIEW, CMD_CANCEL, CMD_EXIT}, FreeRoom::Before);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  layout->addLayout(boxes);
  layout->addLayout(layout_options);
  layout->addWidget(frm_OPTION);
  layout->addStretch();
  layout->addLayout(buttons);
}

void AttendanceRegisterWindow::load_selection()
{
  // The lists are read once and shared out in the order department, category, grade, level, the
  // same order in which selection() builds the filter.
  const ClassLists lists = read_class_lists(ctx_.CS_BRIMVALETTA, ClassListOrder::Code, ClassListNulls::First);
  fill_class_boxes({CMB_SELECTION_0, CMB_SELECTION_1, CMB_SELECTION_2, CMB_SELECTION_3}, lists);
  // The entries go in before the current text is set, because a box that is not editable can only
  // show one of its entries. addItems() appends, so this method is written for one run per window.
  CMB_MON_YR->addItems(register_month_entries(ctx_.DTP_WRKDT));
  CMB_MON_YR->setCurrentText(register_month_entry(ctx_.DTP_WRKDT));
  OPT_DETAIL->setChecked(true);
  OPT_CODE_0->setChecked(true);
}

std::optional<RegisterSelection> AttendanceRegisterWindow::selection()
{
  // The month is the one input that can fail here. It is read first, so nothing is built from a
  // bad one, and the caller must test the result before using it.
  const std::optional<QDate> month = register_month(CMB_MON_YR->currentText());
  if (!month) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Invalid Selection"));
    focus_later(CMB_MON_YR);
    return std::nullopt;
  }
  RegisterSelection s;
  s.company = ctx_.mCOMPANY_NUMBER;
  s.month = *month;
  // The filter is filled by position. With "HR" in the department box and the rest empty, the
  // first list is {"HR"} and the other three are empty.
  s.filter = {box_text(CMB_SELECTION_0), box_text(CMB_SELECTION_1), box_text(CMB_SELECTION_2),
              box_text(CMB_SELECTION_3)};
  // Name is the fallback when neither of the first two options is checked, so a fourth sequence
  // would need a test of its own.
  s.order = OPT_CODE_0->isChecked()   ? RegisterOrder::Code
            : OPT_CODE_1->isChecked() ? RegisterOrder::Department
                                      : RegisterOrder::Name;
  return s;
}

bool AttendanceRegisterWindow::month_check()
{
  QString text = CMB_MON_YR->currentText();
  // The false is the difference from selection_check(), which passes true for the boxes where an
  // empty text is a valid selection.
  if (CHECK_COMBO_TEXT(CMB_MON_YR, text, false, {}))
    return true;
  SHOW_MESSAGE(ctx_, 1, QStringLiteral("Invalid Selection"));
  return false;
}

bool AttendanceRegisterWindow::selection_check(QComboBox* box)
{
  QString text = box->currentText();
  if (CHECK_COMBO_TEXT(box, text, true, {}))
    return true;
  SHOW_MESSAGE(ctx_, 1, QStringLiteral("Invalid Selection"));
  return false;
}

void AttendanceRegisterWindow::CMD_CANCEL_Click()
{
  // Emptying the four boxes removes the narrowing by class. The month is left as it stands, and
  // the lists keep their entries, so nothing has to be read again.
  for (QComboBox* box : {CMB_SELECTION_0, CMB_SELECTION_1, CMB_SELECTION_2, CMB_SELECTION_3})
    box->setCurrentText(QString());
  OPT_DETAIL->setChecked(true);
  OPT_CODE_0->setChecked(true);
  focus_later(CMB_SELECTION_0);
}
