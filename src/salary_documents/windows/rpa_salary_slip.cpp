#include "salary_documents/windows/rpa_salary_slip.h"

#include "common/windows/button_strip.h"
#include "common/app_context.h"
#include "common/employee_classes.h"
#include "common/messages.h"
#include "common/windows/busy_wait.h"
#include "common/windows/list_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

const QString kCaption = QStringLiteral("SALARY REPORT");

// The run's progress as its work tells it, from the run's thread: the window shows it.
class ToldProgress final : public SlipRunProgress {
public:
  explicit ToldProgress(const ToolProgress& progress) : progress_(progress) {}
  void start(const QString& caption, int maximum) override
  {
    caption_ = caption;
    maximum_ = maximum;
    done_ = 0;
    progress_.tell(done_, maximum_, caption_);
  }
  void step() override { advance(1); }
  void advance(int steps) override
  {
    done_ = std::min(done_ + steps, maximum_);
    progress_.tell(done_, maximum_, caption_);
  }
  void end() override {}
  bool cancelled() const override { return progress_.cancelled(); }

private:
  ToolProgress progress_;
  QString caption_;
  int maximum_ = 0;
  int done_ = 0;
};

// The window of the run's progress, which takes the run's Cancel button. Not modal: the run
// refuses every other key and click itself, and a modal one would turn the event loop as it steps.
std::unique_ptr<QProgressDialog> progress_window(QWidget* owner, std::unique_ptr<QPushButton> cancel)
{
  auto window = std::make_unique<QProgressDialog>(owner);
  window->setObjectName(QStringLiteral("FRM_PROGRESSBAR"));
  window->setWindowTitle(kCaption);
  window->setCancelButton(cancel.release());
  window->setAutoReset(false);
  window->setAutoClose(false);
  window->setMinimumDuration(0);
  return window;
}

QListWidget* selection_list(QWidget* parent, const QString& name)
{
  QListWidget* list = list_box(parent, name);
  list->setSelectionMode(QAbstractItemView::MultiSelection);
  // The lists show every department, category and location, all chosen: a run covers them all.
  list->setEnabled(false);
  return list;
}

} // namespace

RPA_SALARY_SLIP::RPA_SALARY_SLIP(AppContext& ctx)
  : EntryWindow(ctx, {QStringLiteral("RPA_SALARY_SLIP"), kCaption, kSalarySlipMenu, {0, 0, 6140, 11070}})
{
  const QDate month = ctx_.DTP_WRKDT;
  setWindowTitle(kCaption + QStringLiteral("Salary Slip for the Month of ")
                 + QLocale(QLocale::English).toString(month, QStringLiteral("MMMM-yyyy")));
  build();
  guarded("Form_Load", [this] { load_lists(); });
  // The run prepares and computes salaries: it needs the rights to add and modify them.
  const bool may_run = may_run_slips(ctx_);
  BTN_PDF->setEnabled(may_run);
  BTN_PRINT->setEnabled(may_run);
  focus_later(CHK_RECLC);
}

void RPA_SALARY_SLIP::build()
{
  frm_Emp_Id = new QGroupBox(QStringLiteral("Employee Identification"), this);
  frm_Emp_Id->setObjectName(QStringLiteral("frm_Emp_Id"));
  CHK_RECLC = check_field(QStringLiteral("CHK_RECLC"), QStringLiteral("Recalculate Paid Salary"));
  txt_Ecode = text_field(QStringLiteral("txt_Ecode"), 20);
  txt_Ecode->setEnabled(false);
  txt_Ecode->setAlignment(Qt::AlignCenter);
  DC_Ename = list_field(QStringLiteral("DC_Ename"), {}, Field::DataList);
  DC_Ename->setMinimumContentsLength(30);
  LST_DEPARTMENT = selection_list(this, QStringLiteral("LST_DEPARTMENT"));
  LST_CATEGORY = selection_list(this, QStringLiteral("LST_CATEGORY"));
  LST_LOCATION = selection_list(this, QStringLiteral("LST_LOCATION"));
  CHK_DeptSort = check_field(QStringLiteral("CHK_DeptSort"), QStringLiteral("Print Department Wise"));
  CHK_DESIG = check_field(QStringLiteral("CHK_DESIG"), QStringLiteral("Print Employee Designation"));
  CHK_DESIG->setChecked(true);
  BTN_PDF = button(QStringLiteral("BTN_PDF"), QStringLiteral("&View Salary Slip (PDF)"), &RPA_SALARY_SLIP::BTN_PDF_Click);
  BTN_PRINT =
    button(QStringLiteral("BTN_PRINT"), QStringLiteral("&Print Salary Slip (DMP)"), &RPA_SALARY_SLIP::BTN_PRINT_Click);
  BTN_CANCEL = button(QStringLiteral("BTN_CANCEL"), QStringLiteral("&Refresh"), &RPA_SALARY_SLIP::BTN_CANCEL_Click);
  CMD_EXIT = button(QStringLiteral("CMD_EXIT"), QStringLiteral("&Exit"), &EntryWindow::close_window);

  auto* identity = new QGridLayout(frm_Emp_Id);
  identity->addWidget(CHK_RECLC, 0, 0, 1, 2);
  identity->addWidget(label(QStringLiteral("Specific Employee"), txt_Ecode), 1, 0);
  identity->addWidget(txt_Ecode, 1, 1, Qt::AlignLeft);
  identity->addWidget(label(QStringLiteral("Name"), DC_Ename), 2, 0);
  identity->addWidget(DC_Ename, 2, 1, Qt::AlignLeft);
  identity->setColumnStretch(2, 1);

  auto* lists = new QGridLayout;
  const QList<QPair<QString, QListWidget*>> columns = {{QStringLiteral("DEPARTMENT"), LST_DEPARTMENT},
                                                      {QStringLiteral("CATEGORY"), LST_CATEGORY},
                                                      {QStringLiteral("LOCATION"), LST_LOCATION}};
  for (int i = 0; i < columns.size(); ++i) {
    auto* heading = new QLabel(columns[i].first, this);
    heading->setAlignment(Qt::AlignCenter);
    lists->addWidget(heading, 0, i);
    lists->addWidget(columns[i].second, 1, i);
  }
  auto* checks = new QHBoxLayout;
  checks->addWidget(CHK_DeptSort);
  checks->addWidget(CHK_DESIG);
  checks->addStretch();
  auto* buttons = button_strip({BTN_PDF, BTN_PRINT, BTN_CANCEL, CMD_EXIT}, FreeRoom::None);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frm_Emp_Id);
  layout->addLayout(lists, 1);
  layout->addLayout(checks);
  layout->addLayout(buttons);

  // Enter goes from the check box to the names, then on to the other choices and the buttons.
  const QList<QWidget*> order = {CHK_RECLC, txt_Ecode, DC_Ename, CHK_DeptSort, CHK_DESIG,
                                 BTN_PDF,   BTN_PRINT, BTN_CANCEL, CMD_EXIT};
  for (qsizetype i = 1; i < order.size(); ++i)
    setTabOrder(order[i - 1], order[i]);

  on(DC_Ename, &QComboBox::activated, "DC_Ename_Click", [this] { DC_Ename_Validate(); });
  check_on_leave(DC_Ename, "DC_Ename_Validate", [this] { return DC_Ename_Validate(); });
  skips_checks(BTN_CANCEL);
  skips_checks(CMD_EXIT);
}

void RPA_SALARY_SLIP::load_lists()
{
  const BusyWait wait(*ctx_.ui, QStringLiteral("Reading the employees of the month"));
  db::Connection& conn = ctx_.CS_BRIMVALETTA;
  const ClassLists lists = read_class_lists(conn, ClassListOrder::Code);
  for (const auto& [list, entries] : {std::pair{LST_DEPARTMENT, &lists.departments},
                                      std::pair{LST_CATEGORY, &lists.categories},
                                      std::pair{LST_LOCATION, &lists.locations}}) {
    list->addItems(*entries);
    SELECT_ALL(list, true);
  }
  employees_ = slip_employee_list(conn, ctx_.mCOMPANY_NUMBER, ctx_.DTP_WRKDT);
  for (const SlipEmployee& e : std::as_const(employees_))
    DC_Ename->addItem(e.name, e.ecode);
  DC_Ename->setCurrentIndex(-1);
}

bool RPA_SALARY_SLIP::DC_Ename_Validate()
{
  const QString name = DC_Ename->currentText().trimmed();
  if (name.isEmpty()) {
    txt_Ecode->clear();
    return true;
  }
  // Two employees may share a name: the entry chosen from the list keeps its own code, and only a
  // typed name is looked up (its first holder).
  const int chosen = DC_Ename->currentIndex();
  const bool typed = chosen < 0 || DC_Ename->itemText(chosen).compare(DC_Ename->currentText(), Qt::CaseInsensitive) != 0;
  const int index = typed ? DC_Ename->findText(DC_Ename->currentText(), Qt::MatchFixedString) : chosen;
  if (index < 0) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("THIS CODE DOES NOT EXIST"));
    return false;
  }
  DC_Ename->setCurrentIndex(index);
  txt_Ecode->setText(DC_Ename->itemData(index).toString());
  return true;
}

void RPA_SALARY_SLIP::BTN_CANCEL_Click()
{
  txt_Ecode->clear();
  DC_Ename->setCurrentIndex(-1);
  DC_Ename->setEditText(QString());
  focus_later(DC_Ename);
}

void RPA_SALARY_SLIP::BTN_PDF_Click()
{
  PRINT_SALARY_SLIPS(SlipRunRequest::Output::Pdf);
}

void RPA_SALARY_SLIP::BTN_PRINT_Click()
{
  PRINT_SALARY_SLIPS(SlipRunRequest::Output::PrinterText);
}

void RPA_SALARY_SLIP::PRINT_SALARY_SLIPS(SlipRunRequest::Output output)
{
  SlipRunRequest request;
  request.output = output;
  request.chosen_ecode = txt_Ecode->text();
  request.recalculate = CHK_RECLC->isChecked();
  request.by_department = CHK_DeptSort->isChecked();
  request.designation = CHK_DESIG->isChecked();
  if (!request.chosen_ecode.trimmed().isEmpty() && !run_for_the_chosen_employee_only())
    return;
  // The run's progress, with its Cancel, in a window made at the run's first step; the window's
  // other controls take nothing meanwhile.
  std::unique_ptr<QProgressDialog> progress;
  auto cancel = std::make_unique<QPushButton>(QStringLiteral("&Cancel"));
  QPushButton* const cancel_button = cancel.get();
  // Once the clerk cancelled the run, the window says so until the run has stopped.
  bool cancelled = false;
  const auto show = [&](const ToolStep& step) {
    if (step.text.isEmpty())
      return;
    if (!progress)
      progress = progress_window(this, std::move(cancel));
    progress->setLabelText(cancelled ? cancelling_text(step.text) : step.text);
    progress->setRange(0, std::max(static_cast<int>(step.total), 1));
    progress->setValue(static_cast<int>(step.done));
  };
  const auto said_cancelled = [&] {
    if (cancelled)
      return;
    cancelled = true;
    cancel_button->setEnabled(false);
    if (progress)
      progress->setLabelText(cancelling_text(progress->labelText()));
  };
  // The month is prepared and computed on the run's own connections, which may wait for another
  // workstation's hold on an employee's month; the slips are written there too, and shown after.
  // A cancelled run prints nothing: its waits end at once.
  const std::optional<SlipRunReport> run = run_tool(
    ctx_, QStringLiteral("Running the salary slips"),
    QStringLiteral("Another workstation kept the month of one of these employees (preparing or computing it), or the "
                   "layout of the salary tables, past the wait: the run stopped there and no slips were printed. Run "
                   "it again when that workstation has finished."),
    // The progress window goes before the run's result is shown.
    ToolProgressView{show, cancel_button, [&] { progress.reset(); }, said_cancelled, true},
    [](AppContext& own, const ToolProgress& told, const SlipRunRequest& asked) {
      ToldProgress progress(told);
      return ::PRINT_SALARY_SLIPS(own, asked, &progress);
    },
    request);
  if (run)
    last_run_ = *run;
}

bool RPA_SALARY_SLIP::run_for_the_chosen_employee_only()
{
  const QString name = DC_Ename->currentText().simplified();
  const QString text =
    QStringLiteral("Only %1 (%2) is chosen: this run computes and prints the salary of this one employee, not of the "
                   "month's %3 employees.\r\rRun for %1 only?")
      .arg(name, txt_Ecode->text().trimmed())
      .arg(employees_.size());
  return SHOW_MESSAGE(ctx_, 1, text, QString::number(msgbox::YesNo | msgbox::Question | msgbox::DefaultButton2))
         == msgbox::Yes;
}
