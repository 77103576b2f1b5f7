/*
 * Builds the shift frame for a bottling document or a transport load and moves the one found. The
 * leave checks build on each other: the kind fills the series list, and number_found looks the
 * document up and keeps its key and day in found_. The Shift button compares the fields with
 * found_ once more, checks the new day and passes a BottleShift to run_tool. An empty kind code
 * marks a transport load throughout, so a document without a kind must not reach the look-up.
 */
#include "bottling/windows/frm_shift_bottle.h"

#include "bottling/bottle_kinds.h"
#include "bottling/bottle_shift.h"
#include "bottling/windows/tool_frame.h"
#include "common/another_workstation.h"
#include "common/app_context.h"
#include "common/messages.h"
#include "common/texts.h"
#include "common/windows/busy_wait.h"
#include "common/windows/button_strip.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

using namespace bottling;

FRM_SHIFT_BOTTLE::FRM_SHIFT_BOTTLE(AppContext& ctx, Mode mode)
  : EntryWindow(ctx, {QStringLiteral("FRM_SHIFT_BOTTLE"),
                      mode == Mode::Document ? GET_TEXT(ctx, 2463, QStringLiteral("Shift Bottling Date"))
                                             : QStringLiteral("Shift Transport Load Date"),
                      {}, {0, 0, 4000, 7000}}),
    mode_(mode)
{
  const auto text = [this](int number, const char* english) { return GET_TEXT(ctx_, number, QString::fromLatin1(english)); };
  CMB_SHIFT_BOTTLE = list_field(QStringLiteral("CMB_SHIFT_BOTTLE"), bottle_doc_type_descriptions(), Field::DataList);
  CMB_SHIFT_BOTTLE->setCurrentIndex(-1);
  CMB_SHIFT_BOTTLE->setMinimumContentsLength(34);
  CMB_SHIFT_BOTTLE_SERIES = list_field(QStringLiteral("CMB_SHIFT_BOTTLE_SERIES"), {}, Field::DataList);
  CMB_SHIFT_BOTTLE_SERIES->setMinimumContentsLength(12);
  for (int i = 0; i < 2; ++i)
    TXT_SHIFT_BOTTLE_SN[i] = text_field(QStringLiteral("TXT_SHIFT_BOTTLE_SN_%1").arg(i), 9, Field::Number);
  LBL_SHIFT_BOTTLE_FEDT = new QLabel(this);
  LBL_SHIFT_BOTTLE_FEDT->setObjectName(QStringLiteral("LBL_SHIFT_BOTTLE_FEDT"));
  LBL_SHIFT_BOTTLE_FEDT->setMinimumWidth(90);
  DTP_SHIFT_BOTTLE_TEDT = date_field(QStringLiteral("DTP_SHIFT_BOTTLE_TEDT"));
  DTP_SHIFT_BOTTLE_TEDT->setDate(ctx.clock->today());
  BTN_SHIFT_BOTTLE_DOC =
    button(QStringLiteral("BTN_SHIFT_BOTTLE_DOC"), text(2466, "&Shift"), &FRM_SHIFT_BOTTLE::BTN_SHIFT_BOTTLE_DOC_Click);
  BTN_SHIFT_BOTTLE_CLOSE = button(QStringLiteral("BTN_SHIFT_BOTTLE_CLOSE"), text(774, "&Close"),
                                  &FRM_SHIFT_BOTTLE::BTN_SHIFT_BOTTLE_CLOSE_Click);
  skips_checks(BTN_SHIFT_BOTTLE_CLOSE);

  // Each box with its caption: the document's kind, series, number and day, then the number and
  // day it goes to, under the captions the messages use.
  auto* grid = new QGridLayout(this);
  QLabel* from = label(text(2464, "Document"), CMB_SHIFT_BOTTLE);
  from->setObjectName(QStringLiteral("LBL_SHIFT_BOTTLE_FROM"));
  grid->addWidget(from, 0, 0);
  grid->addWidget(CMB_SHIFT_BOTTLE, 0, 1, 1, 5, Qt::AlignLeft);
  add_captioned(grid, {{QStringLiteral("Series"), CMB_SHIFT_BOTTLE_SERIES, 1, 0},
                       {QStringLiteral("Voucher Number"), TXT_SHIFT_BOTTLE_SN[0], 1, 2},
                       {QStringLiteral("Date"), LBL_SHIFT_BOTTLE_FEDT, 1, 4},
                       {QStringLiteral("Voucher Number"), TXT_SHIFT_BOTTLE_SN[1], 2, 2},
                       {QStringLiteral("Date"), DTP_SHIFT_BOTTLE_TEDT, 2, 4}});
  QLabel* to = label(text(2465, "Shift To"));
  to->setObjectName(QStringLiteral("LBL_BOTTLE_SHIFT_TO"));
  grid->addWidget(to, 2, 0);
  grid->addLayout(button_strip({BTN_SHIFT_BOTTLE_DOC, BTN_SHIFT_BOTTLE_CLOSE}), 3, 0, 1, 6);
  grid->setRowStretch(4, 1);
  grid->setColumnStretch(6, 1);

  check_on_leave(CMB_SHIFT_BOTTLE, QStringLiteral("CMB_SHIFT_BOTTLE_Validate"), [this] { return kind_valid(); });
  check_on_leave(CMB_SHIFT_BOTTLE_SERIES, QStringLiteral("CMB_SHIFT_BOTTLE_SERIES_Validate"),
                 [this] { return series_valid(); });
  check_on_leave(TXT_SHIFT_BOTTLE_SN[0], QStringLiteral("TXT_SHIFT_BOTTLE_SN_Validate"), [this] { return number_found(); });
  check_on_leave(DTP_SHIFT_BOTTLE_TEDT, QStringLiteral("DTP_SHIFT_BOTTLE_TEDT_Validate"), [this] { return date_valid(); });

  if (mode_ == Mode::TransportLoad) {
    // A transport load has no kind and no new number; its series is the year.
    CMB_SHIFT_BOTTLE->hide();
    from->hide();
    CMB_SHIFT_BOTTLE_SERIES->setEnabled(false);
    CMB_SHIFT_BOTTLE_SERIES->setEditText(year_text());
    TXT_SHIFT_BOTTLE_SN[1]->setEnabled(false);
    focus_later(TXT_SHIFT_BOTTLE_SN[0]);
  } else {
    focus_later(CMB_SHIFT_BOTTLE);
  }
}

QString FRM_SHIFT_BOTTLE::year_text() const
{
  // A year from 1 April 2024 to 31 March 2025 gives "2024-2025".
  return QStringLiteral("%1-%2").arg(ctx_.YEAR_FROM.year()).arg(ctx_.YEAR_TO.year());
}

int FRM_SHIFT_BOTTLE::number(int box) const
{
  // Text that is empty, is no number or does not fit an int gives 0, which number_found takes as
  // the wish to close.
  return TXT_SHIFT_BOTTLE_SN[box]->text().trimmed().toInt();
}

QString FRM_SHIFT_BOTTLE::chosen_kind()
{
  const QString typed = CMB_SHIFT_BOTTLE->currentText().trimmed();
  const int index = typed.isEmpty() ? -1 : CMB_SHIFT_BOTTLE->findText(typed, Qt::MatchFixedString);
  if (index < 0) {
    SHOW_MESSAGE(ctx_, 1, GET_TEXT(ctx_, 2531, QStringLiteral("Invalid Document Type")));
    return {};
  }
  CMB_SHIFT_BOTTLE->setCurrentIndex(index);
  return INIT_BOTTLE_DOC_TYPES().at(index).left(1);
}

bool FRM_SHIFT_BOTTLE::kind_valid()
{
  const QString kind = chosen_kind();
  if (kind.isEmpty())
    return false;
  // The series depend on the kind, so the list is filled anew whenever a kind passes; without the
  // clear, series of the kind before would remain valid choices.
  CMB_SHIFT_BOTTLE_SERIES->clear();
  CMB_SHIFT_BOTTLE_SERIES->addItems(shift_series(ctx_, kind, year_text()));
  return true;
}

bool FRM_SHIFT_BOTTLE::series_valid()
{
  const QString typed = CMB_SHIFT_BOTTLE_SERIES->currentText().trimmed();
  // A transport load's series was set by the constructor in a disabled box with an empty list, so
  // it passes unsearched. A document's series must match an entry exactly, case included.
  if (mode_ == Mode::TransportLoad || (!typed.isEmpty() && CMB_SHIFT_BOTTLE_SERIES->findText(typed) >= 0))
    return true;
  SHOW_MESSAGE(ctx_, 1, GET_TEXT(ctx_, 2532, QStringLiteral("Invalid Series")));
  return false;
}

FRM_SHIFT_BOTTLE::Found FRM_SHIFT_BOTTLE::current() const
{
  const int index = CMB_SHIFT_BOTTLE->currentIndex();
  // Reads the kind by the chosen entry, not by the text, and gives no message. The day below is
  // left null because only a look-up can set it.
  const QString kind = mode_ == Mode::TransportLoad || index < 0 ? QString() : INIT_BOTTLE_DOC_TYPES().at(index).left(1);
  return {kind, CMB_SHIFT_BOTTLE_SERIES->currentText().trimmed(), number(0), {}};
}

bool FRM_SHIFT_BOTTLE::number_found()
{
  const Found key = current();
  if (key.sn <= 0) {
    // Leaving the number empty (or 0) is how the keyboard user ends the tool.
    QTimer::singleShot(0, this, [this] { BTN_SHIFT_BOTTLE_CLOSE_Click(); });
    // The close waits for the event loop, so this check ends first; true lets the focus go.
    return true;
  }
  // Forgets the earlier find before the new look-up, so that a failed one leaves nothing the Shift
  // button could move.
  found_ = {};
  LBL_SHIFT_BOTTLE_FEDT->clear();
  // Without a kind a document is not looked up: the empty kind is what a transport load is looked
  // up by.
  const std::optional<QDate> day =
    (mode_ == Mode::Document && key.kind.isEmpty()) ? std::nullopt : shift_document_date(ctx_, key.kind, key.series, key.sn);
  if (!day) {
    SHOW_MESSAGE(ctx_, 1, GET_TEXT(ctx_, 2533, QStringLiteral("Invalid Voucher Number")));
    return false;
  }
  found_ = key;
  found_.day = *day;
  // Offers the document's own number, so a shift that changes just the day needs no second entry:
  // 15 looked up puts 15 in both boxes.
  TXT_SHIFT_BOTTLE_SN[1]->setText(QString::number(key.sn));
  LBL_SHIFT_BOTTLE_FEDT->setText(Value(*day).toString());
  return true;
}

bool FRM_SHIFT_BOTTLE::date_valid()
{
  const QDate day = DTP_SHIFT_BOTTLE_TEDT->date();
  if (day >= ctx_.YEAR_FROM && day <= ctx_.YEAR_TO)
    return true;
  SHOW_MESSAGE(ctx_, 1, GET_TEXT(ctx_, 2536, QStringLiteral("Date Should be between ")) + Value(ctx_.YEAR_FROM).toString()
                          + GET_TEXT(ctx_, 2508, QStringLiteral(" and ")) + Value(ctx_.YEAR_TO).toString());
  return false;
}

void FRM_SHIFT_BOTTLE::BTN_SHIFT_BOTTLE_DOC_Click()
{
  // The fields may have changed since the look-up: with 15 found and 16 typed afterwards, sn
  // differs and the shift is refused until 16 has been looked up. An invalid day in found_ means
  // nothing was found or the last find has been used.
  const Found key = current();
  // Only the document the look-up found is moved, from the day it was found on.
  if (!found_.day.isValid() || key.kind != found_.kind || key.series != found_.series || key.sn != found_.sn) {
    SHOW_MESSAGE(ctx_, 1, GET_TEXT(ctx_, 2533, QStringLiteral("Invalid Voucher Number")));
    refuse(TXT_SHIFT_BOTTLE_SN[0]);
    return;
  }
  // The day starts as today, set by the constructor without a check, and today can lie outside the
  // financial year.
  if (!date_valid()) {
    refuse(DTP_SHIFT_BOTTLE_TEDT);
    return;
  }
  BottleShift shift;
  shift.kind = found_.kind;
  shift.voucher_type = found_.kind.isEmpty() ? QString() : find_bottle_doc_type(found_.kind).voucher_type;
  shift.series = found_.series;
  shift.old_sn = found_.sn;
  shift.new_sn = mode_ == Mode::TransportLoad ? found_.sn : number(1);
  shift.old_date = found_.day;
  shift.new_date = DTP_SHIFT_BOTTLE_TEDT->date();
  const std::optional<ShiftResult> result = run_tool(ctx_, QStringLiteral("Shifting the document"),
                                                     another_workstation_message(
                                                       QStringLiteral("this document or one of its accounts")),
                                                     &SHIFT_BOTTLE_DOCUMENT, shift);
  // Without a result, or with a refusal, found_ stays as it is, so the user can correct the target
  // and press Shift again without a new look-up.
  if (!result)
    return;
  SHOW_MESSAGE(ctx_, 1, result->message, QStringLiteral("64"));
  if (!result->shifted)
    return;
  // The document no longer stands where it was found, so it is forgotten and the next shift needs
  // a look-up. The 0 put in the number box lets the user leave it to close the tool.
  found_ = {};
  LBL_SHIFT_BOTTLE_FEDT->clear();
  TXT_SHIFT_BOTTLE_SN[0]->setText(QStringLiteral("0"));
  focus_later(mode_ == Mode::TransportLoad ? static_cast<QWidget*>(TXT_SHIFT_BOTTLE_SN[0]) : CMB_SHIFT_BOTTLE);
}

void FRM_SHIFT_BOTTLE::BTN_SHIFT_BOTTLE_CLOSE_Click()
{
  // Both modes give the focus back to this same button.
  close_tool_frame(*this, QStringLiteral("BTN_SHIFT_VOUCHER"));
}
