/*
 * Window that moves the session to another financial year or opens a new one. DT[0] and DT[1] hold
 * the year's first and last day, DT[2] the work date. Much of the work hangs on leaving a field:
 * leaving the list takes over the chosen year's dates, leaving DT[2] checks the work date, and
 * leaving DT[1] creates the year when new_year_mode_ is on. The session's year itself changes in
 * BTN_CHANGE_Click() or after create_year() has written one; both then refresh the main window
 * from the context.
 */
#include "signin/windows/frm_cfy.h"

#include "common/another_workstation.h"
#include "common/windows/busy_wait.h"
#include "common/windows/button_strip.h"
#include "common/app_context.h"
#include "common/error_report.h"
#include "common/texts.h"
#include "common/user_rights.h"
#include "db/catalog.h"
#include "schema/windows/schema_runs.h"
#include "schema/opening_stock.h"
#include "signin/windows/mdi_start_frm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the fields, then hooks up the leave checks, and fills the list last, when all the widgets
// list_years() touches exist.
FRM_CFY::FRM_CFY(AppContext& ctx)
  // Taller than first designed: the type of this desktop needs the room for the dates and buttons.
  : EntryWindow(ctx, {QStringLiteral("FRM_CFY"), QStringLiteral("Change Financial Year"), QStringLiteral("Change Financial Year"),
                      {2500, 3260, 3900, 4650}})
{
  const auto text = [this](int number, const char* english) { return GET_TEXT(ctx_, number, QString::fromLatin1(english)); };
  setWindowTitle(text(1853, "Change Financial Year"));
  LBL_CFY = new QLabel(this);
  LBL_CFY->setObjectName(QStringLiteral("LBL_CFY"));
  LBL_CFY->setAlignment(Qt::AlignCenter);
  LBL_CFY->setAutoFillBackground(true);
  LBL_CFY->setForegroundRole(QPalette::HighlightedText);
  LBL_CFY->setBackgroundRole(QPalette::Highlight);
  FRM_NFY = new QGroupBox(text(1854, "Change Financial Year to"), this);
  FRM_NFY->setObjectName(QStringLiteral("FRM_NFY"));
  CMB_FY = list_field(QStringLiteral("CMB_FY"), {}, Field::DataList);
  CMB_FY->setEditable(false);
  CMB_FY->setMinimumContentsLength(23);
  for (int i = 0; i < 3; ++i)
    DT[i] = date_field(QStringLiteral("DT_%1").arg(i));
  BTN_CHANGE = button(QStringLiteral("BTN_CHANGE"), text(1856, "C&hange Financial Year"), &FRM_CFY::BTN_CHANGE_Click);
  BTN_NEW = button(QStringLiteral("BTN_NEW"), text(1857, "&New Financial Year"), &FRM_CFY::BTN_NEW_Click);
  BTN_CANCEL = button(QStringLiteral("BTN_CANCEL"), text(708, "&Cancel"), &FRM_CFY::BTN_CANCEL_Click);

  auto* dates = new QGridLayout(FRM_NFY);
  dates->addWidget(CMB_FY, 0, 0, 1, 3);
  dates->addWidget(DT[0], 1, 0);
  auto* to = new QLabel(QStringLiteral("-"), FRM_NFY);
  to->setObjectName(QStringLiteral("LBL_TO"));
  dates->addWidget(to, 1, 1, Qt::AlignCenter);
  dates->addWidget(DT[1], 1, 2);
  auto* work = label(text(1855, "&Work Date"), DT[2]);
  work->setObjectName(QStringLiteral("LBL_WORKDATE"));
  dates->addWidget(work, 2, 0);
  dates->addWidget(DT[2], 2, 2);
  auto* buttons = button_strip({BTN_CHANGE, BTN_NEW, BTN_CANCEL}, FreeRoom::None);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LBL_CFY);
  layout->addWidget(FRM_NFY);
  layout->addLayout(buttons);

  check_on_leave(CMB_FY, QStringLiteral("CMB_FY_Validate"), [this] { return CMB_FY_Validate(); });
  // Returning true lets the focus go on: the work date is corrected in the context rather than
  // held in the field.
  check_on_leave(DT[2], QStringLiteral("DT_LostFocus"), [this] {
    work_date_left();
    return true;
  });
  // There is no button to confirm a new year; leaving its last day is what starts create_year().
  // Outside new-year mode this does nothing.
  check_on_leave(DT[1], QStringLiteral("DT_LostFocus"), [this] {
    if (new_year_mode_)
      create_year();
    return true;
  });
  // Going from DT[1] to Cancel must not start create_year().
  skips_checks(BTN_CANCEL);
  guarded(QStringLiteral("Form_Load"), [this] { list_years(); });
}

// Also run after a year is created, to show it in the list and to lock DT[0] and DT[1] again.
void FRM_CFY::list_years()
{
  LBL_CFY->setText(GET_TEXT(ctx_, 1881, QStringLiteral("Current F/Y ")) + ctx_.YEAR_FROM.toString(QStringLiteral("dd/MM/yyyy"))
                   + GET_TEXT(ctx_, 1861, QStringLiteral(" to ")) + ctx_.YEAR_TO.toString(QStringLiteral("dd/MM/yyyy")));
  CMB_FY->clear();
  // The item text is the only place the list keeps a year, so year_item() and year_of_item() must
  // stay each other's reverse.
  for (const FinancialYear& year : financial_years(ctx_))
    CMB_FY->addItem(year_item(year));
  DT[0]->setEnabled(false);
  DT[1]->setEnabled(false);
  // A company without a year yet still opens the window, on the sign-in's year, so that
  // SUPERVISOR can open the first one.
  const FinancialYear year = CMB_FY->count() > 0 ? year_of_item(CMB_FY->itemText(0)) : FinancialYear{ctx_.YEAR_FROM, ctx_.YEAR_TO};
  CMB_FY->setCurrentIndex(CMB_FY->count() > 0 ? 0 : -1);
  BTN_CHANGE->setEnabled(CMB_FY->count() > 0);
  DT[0]->setDate(year.from);
  DT[1]->setDate(year.to);
  // With years listed the work date starts at the last day of the first one; with none it stays
  // the session's own.
  DT[2]->setDate(CMB_FY->count() > 0 ? year.to : ctx_.DTP_WRKDT);
}

// The result has an invalid `from` when no year is selected, which is why callers test it before
// use.
FinancialYear FRM_CFY::chosen_year() const { return year_of_item(CMB_FY->currentText()); }

bool FRM_CFY::CMB_FY_Validate()
{
  // An empty list passes, or the focus could not leave it in a company without years.
  if (CMB_FY->count() > 0 && CMB_FY->findText(CMB_FY->currentText()) < 0) {
    ctx_.ui->message_box(GET_TEXT(ctx_, 1882, QStringLiteral("Invalid Financial Year")), msgbox::OkOnly, ctx_.APP_NAME);
    return false;
  }
  year_chosen();
  return true;
}

// Takes over the year's dates and a fitting work date, but leaves the session's financial year
// alone until BTN_CHANGE_Click().
void FRM_CFY::year_chosen()
{
  const FinancialYear year = chosen_year();
  // The empty choice is tested first, so that YEAR_CHANGE_BLOCKED() is asked only when there is a
  // year to change to.
  if (!year.from.isValid() || YEAR_CHANGE_BLOCKED(ctx_))
    return;
  DT[0]->setDate(year.from);
  DT[1]->setDate(year.to);
  DT[2]->setDate(work_date_for_year(year, ctx_.clock->today()));
  ctx_.DTP_WRKDT = DT[2]->date();
  // Put off because this runs while the focus is still leaving the list.
  focus_later(DT[2]);
}

void FRM_CFY::work_date_left()
{
  // In new-year mode DT[0] and DT[1] hold a year that does not exist yet, and create_year() sets
  // the work date itself.
  if (new_year_mode_)
    return;
  ctx_.DTP_WRKDT = checked_work_date(DT[2]->date(), {DT[0]->date(), DT[1]->date()}, ctx_.clock->today());
}

void FRM_CFY::BTN_CHANGE_Click()
{
  // Asked again here, as the state may have changed since the year was chosen in the list.
  if (YEAR_CHANGE_BLOCKED(ctx_))
    return;
  const FinancialYear year = chosen_year();
  if (!year.from.isValid())
    return;
  change_financial_year(ctx_, year);
  // The labels are read from the context, so this has to follow change_financial_year().
  refresh_main_window();
  close_window();
}

void FRM_CFY::BTN_NEW_Click()
{
  // Only the user called exactly so opens a year.
  if (!is_supervisor(ctx_.DCMB_USERNAME)) {
    ctx_.ui->message_box(GET_TEXT(ctx_, 1887, QStringLiteral("New Financial Year can be created by  SUPERVISOR only.")),
                         msgbox::Information, ctx_.APP_NAME);
    return;
  }
  if (YEAR_CHANGE_BLOCKED(ctx_))
    return;
  // From here on leaving DT[1] creates the year. The list and the work date are locked, since the
  // work date will be the new year's first day.
  new_year_mode_ = true;
  CMB_FY->setEnabled(false);
  DT[2]->setEnabled(false);
  DT[0]->setEnabled(true);
  DT[1]->setEnabled(true);
  DT[0]->setFocus();
}

// Checks the dates, asks, writes the year, makes it the session's year and then carries the stock
// forward. The returns before the year is written leave new_year_mode_ on, so the dates can be
// corrected and DT[1] left again for another try.
void FRM_CFY::create_year()
{
  const FinancialYear year{DT[0]->date(), DT[1]->date()};
  // The focus goes to Cancel, so the user can give up at once or step back to the dates.
  const auto stop = [this](int number, const char* english) {
    ctx_.ui->message_box(GET_TEXT(ctx_, number, QString::fromLatin1(english)), msgbox::OkOnly, ctx_.APP_NAME);
    focus_later(BTN_CANCEL);
  };
  // A year of a single day passes this test; is_short_year() then chooses the question that warns
  // of it.
  if (year.from > year.to)
    return stop(1883, "Date Out of range");
  DT[2]->setDate(year.from);
  ctx_.DTP_WRKDT = year.from;
  if (overlaps_existing_year(ctx_, year))
    return stop(1884, "Dates entered already covered in the exisiting Financial Years. Cannot Create new Financial year");
  const QString question =
    is_short_year(year) ? GET_TEXT(ctx_, 1885, QStringLiteral("Day Difference Between dates less than 365 days. Create new Financial year?"))
               : GET_TEXT(ctx_, 1886, QStringLiteral("Create new Financial year?"));
  if (ctx_.ui->message_box(question, msgbox::YesNo, ctx_.APP_NAME) != msgbox::Yes) {
    focus_later(BTN_CANCEL);
    return;
  }
  try {
    // The work runs on the context handed to it, not on ctx_, and gets the year and work date as
    // arguments; the function captures nothing of the window.
    const std::optional<bool> written = run_tool(
      ctx_, QStringLiteral("Creating the new financial year"),
      another_workstation_message(QStringLiteral("the company's financial years")),
      [](AppContext& own, const FinancialYear& asked, const QDate& work_date) {
        write_financial_year(own, asked, work_date);
        return true;
      },
      year, year.from);
    // No value means the tool gave no result, so the session keeps its old year. No message is
    // added here.
    if (!written) {
      focus_later(BTN_CANCEL);
      return;
    }
  } catch (const db::Error& e) {
    ctx_.ui->message_box(QStringLiteral("The new financial year was not created; nothing of it was saved.\n") + e.message(),
                         msgbox::Critical, ctx_.APP_NAME);
    focus_later(BTN_CANCEL);
    return;
  }
  // Done only once the year is written, so the session cannot stand on a year the database lacks.
  // The labels and the views are renewed after it.
  take_financial_year(ctx_, year, year.from);
  refresh_main_window();
  create_views_and_indexes(ctx_);
  // Where the database keeps the stores, the new year opens with the stock the last one closed on.
  if (db::catalog::table_exists(ctx_.CS_BRIMVALETTA, QStringLiteral("st_day_opbal")))
    try {
      run_tool(
        ctx_, QStringLiteral("Carrying the opening stock forward"),
        another_workstation_message(QStringLiteral("the stock of the stores")),
        [](AppContext& own, const QDate& from, const QDate& to) {
          schema::CARRY_OPENING_STOCK(own.CS_BRIMVALETTA, own.mCOMPANY_NUMBER, from, to);
          return true;
        },
        year.from, year.to);
    } catch (const db::Error& e) {
      // By now the year is saved and in use, so a failure here is only reported and the steps
      // below still run.
      ctx_.ui->message_box(QStringLiteral("The opening stock of the new year was not carried forward.\n") + e.message(),
                           msgbox::Exclamation, ctx_.APP_NAME);
    }
  // Switched off before list_years() and the focus change, so that leaving DT[1] later does not
  // create the year a second time.
  new_year_mode_ = false;
  CMB_FY->setEnabled(true);
  DT[2]->setEnabled(true);
  list_years();
  focus_later(BTN_CANCEL);
}

void FRM_CFY::BTN_CANCEL_Click()
{
  CMB_FY->setEnabled(true);
  DT[0]->setEnabled(false);
  DT[1]->setEnabled(false);
  close_window();
}

// Climbs the chain of parents, as the main window need not be the direct one; without it nothing
// is refreshed. The salary date follows the work date.
void FRM_CFY::refresh_main_window()
{
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* main = qobject_cast<MDI_START_FRM*>(w)) {
      main->show_labels();
      main->DTP_SalDate->setDate(ctx_.DTP_WRKDT);
    }
}
