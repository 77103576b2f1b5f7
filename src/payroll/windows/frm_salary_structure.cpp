/*
 * Keeps the heads of the salary structure: a grid lists them, and the fields below show the
 * selected one or take a new one. SHOW_HEAD reads the selected head into the fields, and
 * head_of_fields makes a head of the fields again, both for trying a formula and for saving.
 * rowpos_ identifies the head last shown and is what an edit or a deletion acts on. nature_changed
 * and apply_flags keep dependent fields in step, and are also called directly where a signal may
 * not come. Saving and deleting run through run_tool on a context of their own, after which the
 * list is read again.
 */
#include "payroll/windows/frm_salary_structure.h"

#include "common/windows/button_strip.h"
#include "common/app_context.h"
#include "common/messages.h"
#include "common/value_format.h"
#include "common/windows/busy_wait.h"
#include "common/windows/entry_windows.h"
#include "common/windows/recordset_grid.h"
#include "employees/open_end.h"
#include "payroll/head_definitions.h"
#include "payroll/salary_columns.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kStructureCaption = QStringLiteral("Salary Structure");
const QString kEmployer = QStringLiteral("Employer");
// Joins account name and code in one list entry. Filling the lists, account_code and the search in
// SHOW_HEAD all depend on the same separator.
const QString kAccountSeparator = QStringLiteral(":;");

// Takes what follows the first separator: "Salaries:;2100" gives "2100". A list without a
// selection has an empty text and gives an empty code.
QString account_code(const QComboBox* list)
{
  return list->currentText().section(kAccountSeparator, 1);
}

} // namespace

FRM_SALARY_STRUCTURE::FRM_SALARY_STRUCTURE(AppContext& ctx)
  : EntryWindow(ctx, {QStringLiteral("FRM_SALARY_STRUCTURE"), kStructureCaption, QStringLiteral("Payroll Salary Structure"),
                      {0, 0, 10240, 20380}})
{
  build();
  lay_out();
  guarded("Form_Load", [this] {
    // Both lists get the same accounts, and get them before refresh(), because SHOW_HEAD looks up
    // the head's accounts among the entries.
    for (const AccountChoice& a : salary_head_accounts(ctx_.CS_BRIMVALETTA))
      for (QComboBox* list : CMB_SALARY_HEAD)
        list->addItem(a.name + kAccountSeparator + a.code);
    refresh();
  });
  browse();
}

void FRM_SALARY_STRUCTURE::build()
{
  DBG_STRUCTURE = grid("DBG_STRUCTURE", list_, kStructureListShownColumns);
  list_part(DBG_STRUCTURE);
  FRAM_DATA = new QGroupBox(QStringLiteral("Defined Salary Structure"), this);
  FRAM_DATA->setObjectName(QStringLiteral("FRAM_DATA"));
  entry_part(FRAM_DATA);
  DTP_WEF = date_field("DTP_WEF");
  DTP_WET = date_field("DTP_WET");
  CMB_TYPE = list_field("CMB_TYPE", head_type_captions());
  CMB_NATURE = list_field("CMB_NATURE", head_natures());
  TXT_CODE = text_field("TXT_CODE", 4, Field::Number);
  TXT_DESCRIPTION = text_field("TXT_DESCRIPTION", 20);
  TXT_COL_NAME = text_field("TXT_COL_NAME", 25);
  CHK_VARIABLE = check_field("CHK_VARIABLE", QStringLiteral("Formula Based"));
  CHK_FIX = check_field("CHK_FIX", QStringLiteral("Fixed Amount"));
  TXT_PCNT = text_field("TXT_PCNT", 5, Field::Number);
  // The percentage is disabled for typing here, but head_of_fields still reads it, so the value
  // SHOW_HEAD put there goes back with an edited head.
  TXT_PCNT->setEnabled(false);
  CHK_DED_LOP = check_field("CHK_DED_LOP", QStringLiteral("Deduct Loss of Pay"));
  CHK_DHOL = check_field("CHK_DHOL", QStringLiteral("Ignore Week Day Off"));
  TXT_MAXVAL = text_field("TXT_MAXVAL", 10, Field::Number);
  CHK_ARREAR = check_field("CHK_ARREAR", QStringLiteral("Arrear Payable"));
  CMB_SALARY_HEAD << list_field("CMB_SALARY_HEAD_0") << list_field("CMB_SALARY_HEAD_1");
  for (QComboBox* list : CMB_SALARY_HEAD)
    takes_only_entries(list);
  // The member is picked by a letter of the name: index 4 is Q in TXT_QUERY, index 8 is V in
  // TXT_CALCVAL and M in TXT_CALCMETHOD. Any further name would land in TXT_CALCMETHOD unless it
  // is given a test of its own.
  for (const char* name : {"TXT_QUERY", "TXT_CALCVAL", "TXT_CALCMETHOD"}) {
    QLineEdit* box = text_field(QString::fromLatin1(name), 0, Field::AnyText);
    box->setMaxLength(1000);
    (name[4] == 'Q' ? TXT_QUERY : name[8] == 'V' ? TXT_CALCVAL : TXT_CALCMETHOD) = box;
  }

  BTN_Add = button("BTN_Add", QStringLiteral("&Add"), &FRM_SALARY_STRUCTURE::BTN_Add_Click, u'A');
  BTN_Edit = button("BTN_Edit", QStringLiteral("&Edit"), &FRM_SALARY_STRUCTURE::BTN_Edit_Click, u'E');
  BTN_Delete = button("BTN_Delete", QStringLiteral("&Delete"), &FRM_SALARY_STRUCTURE::BTN_Delete_Click, u'D');
  BTN_Update = button("BTN_Update", QStringLiteral("&Update"), &FRM_SALARY_STRUCTURE::BTN_Update_Click, u'U');
  BTN_Cancel = button("BTN_Cancel", QStringLiteral("&Cancel"), &FRM_SALARY_STRUCTURE::BTN_Cancel_Click);
  BTN_EXIT = button("BTN_EXIT", QStringLiteral("E&xit"), &EntryWindow::close_window);
  // Cancel and Exit must work from a field whose content its check would hold back, such as a
  // formula that fails its test.
  skips_checks(BTN_Cancel);
  skips_checks(BTN_EXIT);

  // While a head is being keyed, a row change must not replace the typed values.
  on(DBG_STRUCTURE, &RecordsetGrid::row_changed, "DBG_STRUCTURE_RowColChange", [this] {
    if (mode() == Mode::View)
      SHOW_HEAD();
  });
  // The visible Edit button stands for the permission to edit, so opening a row from the grid
  // follows the same rule as the button.
  on(DBG_STRUCTURE, &RecordsetGrid::activated, "DBG_STRUCTURE_KeyPress", [this] {
    if (BTN_Edit->isVisible())
      BTN_Edit_Click();
  });
  for (QCheckBox* c : {CHK_VARIABLE, CHK_FIX})
    on(c, &QCheckBox::toggled, c->objectName() + QStringLiteral("_Click"), [this] { apply_flags(); });
  // Choosing the type with the letter X sets the nature to Employer; that change in turn runs
  // nature_changed, which opens the contra account.
  on(CMB_TYPE, &QComboBox::currentTextChanged, "CMB_TYPE_Click", [this] {
    if (CMB_TYPE->currentText() == head_type_caption(QStringLiteral("X")))
      CMB_NATURE->setCurrentText(kEmployer);
  });
  on(CMB_NATURE, &QComboBox::currentTextChanged, "CMB_NATURE_Click", [this] { nature_changed(); });
  check_on_leave(CMB_NATURE, "CMB_NATURE_LostFocus", [this] {
    // A new head is offered the next code of its type each time a listed nature is left, replacing
    // what the code field held. An edited head keeps its code.
    if (head_natures().contains(CMB_NATURE->currentText()) && mode() == Mode::Add)
      TXT_CODE->setText(QString::number(next_head_code(ctx_.CS_BRIMVALETTA, head_type_letter(CMB_TYPE->currentText()))));
    return true;
  });
  // The text is shown as it will be saved; head_of_fields trims and capitalises it again, so
  // saving does not depend on this check having run.
  for (QLineEdit* name : {TXT_DESCRIPTION, TXT_COL_NAME})
    check_on_leave(name, name->objectName() + QStringLiteral("_Validate"), [name] {
      name->setText(name->text().trimmed().toUpper());
      return true;
    });
  on_focus_in(TXT_QUERY, QStringLiteral("TXT_QUERY_GotFocus"), [this] { offer_procedures(); });
  check_on_leave(TXT_QUERY, "TXT_QUERY_Validate", [this] { return test_formula(FormulaField::Query); });
  check_on_leave(TXT_CALCVAL, "TXT_CALCVAL_Validate", [this] { return test_formula(FormulaField::Calcval); });
  check_on_leave(TXT_CALCMETHOD, "TXT_CALCMETHOD_Validate", [this] { return test_formula(FormulaField::Calcmethod); });
}

void FRM_SALARY_STRUCTURE::lay_out()
{
  auto* fields = new QGridLayout(FRAM_DATA);
  // Puts a caption in the given column and its field in the next, so captioned pairs start at even
  // columns. The check boxes, which carry their own text, go straight into the odd field columns.
  auto field = [&](int row, int column, const QString& caption, QWidget* w, int span = 1) {
    fields->addWidget(label(caption, w), row, column);
    fields->addWidget(w, row, column + 1, 1, span);
  };
  field(0, 0, QStringLiteral("With Effect From"), DTP_WEF);
  field(0, 2, QStringLiteral("Valid Upto"), DTP_WET);
  field(0, 4, QStringLiteral("Type"), CMB_TYPE);
  field(0, 6, QStringLiteral("Nature"), CMB_NATURE);
  field(1, 0, QStringLiteral("Seq."), TXT_CODE);
  field(1, 2, QStringLiteral("Salary Head"), TXT_DESCRIPTION);
  field(1, 4, QStringLiteral("Print Name"), TXT_COL_NAME);
  field(1, 6, QStringLiteral("Percentage"), TXT_PCNT);
  fields->addWidget(CHK_VARIABLE, 2, 1);
  fields->addWidget(CHK_FIX, 2, 3);
  fields->addWidget(CHK_DED_LOP, 2, 5);
  fields->addWidget(CHK_DHOL, 2, 7);
  field(3, 0, QStringLiteral("Maximum Value"), TXT_MAXVAL);
  fields->addWidget(CHK_ARREAR, 3, 3);
  // A span of 3 covers columns 1 to 3, which leaves column 4 free for the next caption; the span
  // of 7 below reaches column 7, the last one used.
  field(4, 0, QStringLiteral("Payable Account Name"), CMB_SALARY_HEAD[0], 3);
  field(4, 4, QStringLiteral("Contra Account"), CMB_SALARY_HEAD[1], 3);
  field(5, 0, QStringLiteral("If Result derived from a Stored Procedure :- Name of Stored Procedure to be executed for results"),
        TXT_QUERY, 7);
  field(6, 0, QStringLiteral("Actual Calculation Formula"), TXT_CALCVAL, 7);
  field(7, 0, QStringLiteral("Salary Payment Calculation Formula"), TXT_CALCMETHOD, 7);
  // The long captions of the formulas wrap beside their fields.
  for (int row = 5; row <= 7; ++row) {
    // Relies on rows 5 to 7 having the label from field() in column 0: with anything else there
    // the cast gives null and the next line fails.
    auto* caption = qobject_cast<QLabel*>(fields->itemAtPosition(row, 0)->widget());
    caption->setWordWrap(true);
    caption->setMaximumWidth(220);
  }
  fields->setColumnStretch(8, 1);

  auto* buttons = button_strip({BTN_Add, BTN_Edit, BTN_Delete, BTN_Update, BTN_Cancel, BTN_EXIT});
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(DBG_STRUCTURE, 1);
  layout->addWidget(FRAM_DATA);
  layout->addLayout(buttons);
}

// Reads the list again and selects the given head. SHOW_HEAD is called directly because after a
// save the mode is still Add or Edit, when the grid's own row change does not fill the fields.
void FRM_SALARY_STRUCTURE::refresh(int rowpos)
{
  list_ = salary_structure_list(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER);
  DBG_STRUCTURE->reload();
  DBG_STRUCTURE->select_row_of(QStringLiteral("rowpos"), QString::number(rowpos));
  SHOW_HEAD();
}

// Reads the whole head from the database by the row's rowpos and fills the fields. Without a
// current row, or when the head is gone or has no description, the fields and rowpos_ stay as they
// were.
void FRM_SALARY_STRUCTURE::SHOW_HEAD()
{
  const int row = DBG_STRUCTURE->current_row();
  if (row < 0)
    return;
  const std::optional<SalaryHead> h =
    head_by_rowpos(ctx_.CS_BRIMVALETTA, static_cast<int>(DBG_STRUCTURE->value(row, QStringLiteral("rowpos")).toInt()));
  if (!h || h->description.isEmpty())
    return;
  rowpos_ = h->rowpos;
  // A head without a start date shows the working date, and one without an end date shows the open
  // end date; these are the dates an update would then save.
  DTP_WEF->setDate(h->wef.isValid() ? h->wef : ctx_.DTP_WRKDT);
  DTP_WET->setDate(h->wet.isValid() ? h->wet : kOpenEndDate);
  // A type letter with no position in the list falls back to index 5, the sixth entry.
  CMB_TYPE->setCurrentIndex(head_type_position(h->tp) < 0 ? 5 : head_type_position(h->tp));
  CMB_NATURE->setCurrentText(h->nature);
  TXT_CODE->setText(QString::number(h->code));
  TXT_DESCRIPTION->setText(h->description);
  TXT_COL_NAME->setText(h->print_name());
  CHK_VARIABLE->setChecked(h->variable);
  CHK_FIX->setChecked(h->fix);
  TXT_PCNT->setText(number_text(h->pcnt));
  CHK_DED_LOP->setChecked(h->ded_lop);
  CHK_DHOL->setChecked(h->dhol);
  TXT_MAXVAL->setText(number_text(h->maxvalue));
  CHK_ARREAR->setChecked(h->arrear_payable);
  TXT_QUERY->setText(h->query);
  TXT_CALCVAL->setText(h->calcval);
  TXT_CALCMETHOD->setText(h->calcmethod);
  // The separator is part of the search so that code 20 does not match an entry ending in ":;120".
  const int payable = CMB_SALARY_HEAD[0]->findText(kAccountSeparator + h->salary_ac, Qt::MatchEndsWith);
  CMB_SALARY_HEAD[0]->setCurrentIndex(std::max(payable, 0));
  // Setting the nature sends no signal when its text is unchanged, so the contra list is put in
  // step here, before its own entry is looked up; an account not found leaves it without a
  // selection.
  nature_changed();
  CMB_SALARY_HEAD[1]->setCurrentIndex(CMB_SALARY_HEAD[1]->findText(kAccountSeparator + h->contra_ac, Qt::MatchEndsWith));
  // The check boxes send toggled on a change only; this call covers a head whose flags equal those
  // of the one shown before.
  apply_flags();
}

// The contra account belongs to an employer's contribution only.
void FRM_SALARY_STRUCTURE::nature_changed()
{
  const bool employer = CMB_NATURE->currentText() == kEmployer;
  CMB_SALARY_HEAD[1]->setEnabled(employer);
  // Without a selection account_code gives an empty code, so the head carries no contra account.
  if (!employer)
    CMB_SALARY_HEAD[1]->setCurrentIndex(-1);
}

// Fixed and formula based exclude each other; the formula fields belong to a formula.
void FRM_SALARY_STRUCTURE::apply_flags()
{
  // A ticked box locks the other one, so the user has to untick it before choosing the other kind.
  CHK_FIX->setEnabled(!CHK_VARIABLE->isChecked());
  CHK_VARIABLE->setEnabled(!CHK_FIX->isChecked());
  // With both boxes ticked the formula wins. Unticking CHK_FIX sends toggled and so runs this
  // method again, and that second run unlocks CHK_VARIABLE, which the line above had locked while
  // both were ticked.
  if (CHK_VARIABLE->isChecked())
    CHK_FIX->setChecked(false);
  // Disabled fields keep their text, and head_of_fields reads them all the same.
  for (QWidget* w : {static_cast<QWidget*>(TXT_QUERY), static_cast<QWidget*>(TXT_CALCVAL),
                     static_cast<QWidget*>(TXT_CALCMETHOD), static_cast<QWidget*>(TXT_MAXVAL)})
    w->setEnabled(CHK_VARIABLE->isChecked());
}

// Offers the ready procedures when the query field is entered, but only for a formula head being
// keyed whose query is still empty; a query already there is left alone.
void FRM_SALARY_STRUCTURE::offer_procedures()
{
  if (mode() == Mode::View || !CHK_VARIABLE->isChecked() || !TXT_QUERY->text().trimmed().isEmpty())
    return;
  // The answer is the position in the list, counted from 0. TDS fills in the procedure and its
  // payment formula, Night Shift fills in the procedure and empties the payment formula, and N/A
  // or any other answer moves on to the calculation formula.
  switch (ctx_.ui->choose({QStringLiteral("N/A"), QStringLiteral("TDS"), QStringLiteral("Night Shift")},
                          QStringLiteral("Apply Store Procedure For"))) {
  case 1:
    TXT_QUERY->setText(kSlabProcedure);
    TXT_CALCMETHOD->setText(kSlabFormula);
    break;
  case 2:
    TXT_QUERY->setText(kNightShiftProcedure);
    TXT_CALCMETHOD->clear();
    break;
  default:
    focus_later(TXT_CALCVAL);
    break;
  }
}

// Tries the formula as it stands in the fields, before anything is saved. True lets the user leave
// the field: when browsing, when no problem is found, or when the user answers Yes to keeping the
// formula despite the problem.
bool FRM_SALARY_STRUCTURE::test_formula(FormulaField field)
{
  if (mode() == Mode::View)
    return true;
  // The payment formula of a procedure head is tried with its procedure.
  if (field == FormulaField::Calcmethod && !TXT_QUERY->text().trimmed().isEmpty())
    field = FormulaField::Query;
  const QString problem = formula_test_problem(ctx_, head_of_fields(), field);
  // No is the default: Enter on the question must not let a faulty formula through.
  return problem.isEmpty()
         || SHOW_MESSAGE(ctx_, 1, formula_test_question(field, problem),
                         QString::number(msgbox::YesNo | msgbox::DefaultButton2))
              == msgbox::Yes;
}

SalaryHead FRM_SALARY_STRUCTURE::head_of_fields() const
{
  SalaryHead h;
  // A new head goes in with rowpos 0. rowpos_ itself still holds the head shown before Add was
  // pressed, so it must not be used here.
  h.rowpos = mode() == Mode::Add ? 0 : rowpos_;
  h.company = ctx_.mCOMPANY_NUMBER;
  h.wef = DTP_WEF->date();
  h.wet = DTP_WET->date();
  h.tp = head_type_letter(CMB_TYPE->currentText());
  h.nature = CMB_NATURE->currentText();
  h.code = static_cast<int>(leading_number(TXT_CODE->text()));
  h.description = TXT_DESCRIPTION->text().trimmed().toUpper();
  h.col_name = TXT_COL_NAME->text().trimmed().toUpper();
  h.variable = CHK_VARIABLE->isChecked();
  h.fix = CHK_FIX->isChecked();
  h.pcnt = leading_number(TXT_PCNT->text());
  h.query = TXT_QUERY->text();
  h.calcval = TXT_CALCVAL->text();
  h.calcmethod = TXT_CALCMETHOD->text();
  h.maxvalue = leading_number(TXT_MAXVAL->text());
  h.ded_lop = CHK_DED_LOP->isChecked();
  h.dhol = CHK_DHOL->isChecked();
  h.arrear_payable = CHK_ARREAR->isChecked();
  h.salary_ac = account_code(CMB_SALARY_HEAD[0]);
  h.contra_ac = account_code(CMB_SALARY_HEAD[1]);
  return h;
}

void FRM_SALARY_STRUCTURE::browse()
{
  set_mode(Mode::View);
  // Undoes the lock that BTN_Edit_Click puts on the type.
  CMB_TYPE->setEnabled(true);
  focus_later(DBG_STRUCTURE);
}

void FRM_SALARY_STRUCTURE::BTN_Add_Click()
{
  set_mode(Mode::Add);
  // Clearing comes before the defaults, which it would otherwise wipe out.
  CLEAR_FORM(FRAM_DATA);
  CMB_TYPE->setEnabled(true);
  CMB_TYPE->setCurrentIndex(0);
  CMB_NATURE->setCurrentIndex(0);
  CMB_SALARY_HEAD[0]->setCurrentIndex(CMB_SALARY_HEAD[0]->count() > 0 ? 0 : -1);
  DTP_WEF->setDate(ctx_.clock->now().date());
  DTP_WET->setDate(kOpenEndDate);
  // Called directly because clearing boxes that were already unticked sends no toggled signal.
  apply_flags();
  focus_later(DTP_WEF);
}

void FRM_SALARY_STRUCTURE::BTN_Edit_Click()
{
  // An empty description means no head is shown, so there is nothing to edit.
  if (TXT_DESCRIPTION->text().trimmed().isEmpty()) {
    focus_later(DBG_STRUCTURE);
    return;
  }
  // A head in use can still be edited after the warning; its deletion, by contrast, is refused.
  if (HEAD_IN_USE(ctx_.CS_BRIMVALETTA, TXT_DESCRIPTION->text().trimmed()))
    ctx_.ui->message_box(QStringLiteral("!! Warning !!\rDefinition Used. Changes made might effiect the Past Calculation"), 0,
                         QString());
  set_mode(Mode::Edit);
  // Reads the head afresh after the mode change and ends with apply_flags, so the fields that
  // depend on the flags are set last.
  SHOW_HEAD();
  // The type of an existing head stays as it is; it can be chosen only for a new one.
  CMB_TYPE->setEnabled(false);
  focus_later(DTP_WEF);
}

void FRM_SALARY_STRUCTURE::BTN_Update_Click()
{
  if (mode() == Mode::View)
    return;
  // The fields are read once, so the head that is checked is the head that is saved.
  const SalaryHead fields = head_of_fields();
  // A formula head is saved with the formula the salary run works it out from (the save refuses it
  // too; said here first, the cursor goes to the field to type it in).
  if (const QString problem = formula_field_problem(fields); !problem.isEmpty()) {
    ctx_.ui->message_box(problem, 0, QString());
    focus_later(TXT_CALCMETHOD);
    return;
  }
  // The head's columns change the salary tables' layout, which waits for every workstation reading
  // them: on a connection of its own. Kept past the wait, the user has been told and the entry stays.
  const std::optional<std::pair<Outcome, SalaryHead>> saved = run_tool(
    ctx_, QStringLiteral("Saving the salary head %1").arg(fields.description), layout_held_message(),
    [](AppContext& own, SalaryHead head, bool adding) {
      // The head is returned beside the outcome because refresh() selects the saved row by its
      // rowpos, which is still 0 when a new head goes in.
      const Outcome o = adding ? define_head(own, head) : change_head(own, head);
      return std::pair{o, head};
    },
    fields, mode() == Mode::Add);
  if (!saved)
    return;
  // A refused save leaves the mode and the typed values in place, to be corrected and saved again.
  if (!saved->first.ok) {
    ctx_.ui->message_box(saved->first.message, 0, QString());
    return;
  }
  refresh(saved->second.rowpos);
  browse();
}

// The list has not changed, so reading the selected head again is enough to replace what was
// typed.
void FRM_SALARY_STRUCTURE::BTN_Cancel_Click()
{
  browse();
  SHOW_HEAD();
}

void FRM_SALARY_STRUCTURE::BTN_Delete_Click()
{
  const QString name = TXT_DESCRIPTION->text().trimmed();
  // rowpos_ is 0 when no head is selected for deletion, even if the fields still show the text of
  // one deleted before.
  if (name.isEmpty() || rowpos_ == 0)
    return;
  if (HEAD_IN_USE(ctx_.CS_BRIMVALETTA, name)) {
    ctx_.ui->message_box(QStringLiteral("Salary Head in use. Cannot Delete"), 0, QString());
    return;
  }
  // The head's columns go with it: asked first.
  if (SHOW_MESSAGE(ctx_, 1, QStringLiteral("Delete Salary Head %1 and its columns ?").arg(name), QStringLiteral("292"))
      != msgbox::Yes)
    return;
  // The columns and views go, under the layout lock, with their work-log rows, on a connection of
  // their own.
  const std::optional<Outcome> o = run_tool(ctx_, QStringLiteral("Deleting the salary head %1").arg(name),
                                            layout_held_message(), &delete_head, rowpos_);
  if (!o)
    return;
  if (!o->ok)
    ctx_.ui->message_box(o->message, 0, QString());
  // Cleared whether or not the deletion succeeded; refresh() then sets it from the selected row.
  // With an empty list it stays 0, and a further Delete does nothing.
  rowpos_ = 0;
  refresh();
  browse();
}
