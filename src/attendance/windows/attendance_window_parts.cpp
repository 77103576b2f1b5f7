/*
 * Builds and fills the controls the attendance windows share, looks up listed employees, and runs
 * the writes that need the employee's month lock. Several functions depend on each other's
 * conventions: fill_employee_names stores the code that employee_named reads back,
 * fill_pending_list follows the column order of make_pending_list, and make_time_field sets the
 * mask that check_time_field reads through. The writes go through run_tool and reduce its optional
 * result to a plain bool.
 */
#include "attendance/windows/attendance_window_parts.h"

#include "common/app_context.h"
#include "common/windows/busy_wait.h"
#include "payroll/engine_prepare.h"
#include "common/install_files.h"
#include "attendance/day_record.h"
#include "employees/image_module.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>

namespace {

// Twips of the design screen to pixels.
constexpr int kTwipsPerPixel = 15;

// Watches a list's key presses ahead of the list itself and runs the handler on either Enter key.
// Being a child of the list, it is deleted with it and needs no other owner.
class EnterFilter final : public QObject {
public:
  EnterFilter(QWidget* list, std::function<void()> handler) : QObject(list), handler_(std::move(handler))
  {
    list->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override
  {
    // The cast below is valid only for key events, so other types leave first. False lets the list
    // handle the event as usual, while true after the handler keeps Enter from being acted on
    // again.
    if (event->type() != QEvent::KeyPress)
      return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
      return false;
    handler_();
    return true;
  }

private:
  std::function<void()> handler_;
};

} // namespace

void on_list_enter(QWidget* list, std::function<void()> handler)
{
  new EnterFilter(list, std::move(handler)); // owned by the list
}

void show_employee_photo(AppContext& ctx, QLabel* image, const QString& ecode)
{
  image->clear();
  IMAGE_MODULE pictures(ctx);
  if (pictures.SetImage(ecode, QStringLiteral("PAY"))) {
    const QString file = IMAGE_MODULE::temporary_file(ecode);
    // QPixmap reads the whole file as it is constructed, so the temporary file can be removed
    // straight after.
    image->setPixmap(QPixmap(file));
    QFile::remove(file);
    return;
  }
  image->setPixmap(QPixmap(placeholder_photograph()));
}

QLabel* make_value_label(QWidget* parent, const char* name)
{
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

const ListedEmployee* employee_coded(AppContext& ctx, const QString& code, const QList<ListedEmployee>& list)
{
  // The result comes from the caller's list, not from a copy, so that list must stay unchanged
  // while the pointer is in use.
  const ListedEmployee* e = find_listed(list, code);
  if (!e)
    ctx.ui->message_box(QStringLiteral("Invalid Employee Code"), msgbox::OkOnly, {});
  return e;
}

const ListedEmployee* employee_named(AppContext& ctx, const QComboBox* names, const QList<ListedEmployee>& list)
{
  const QString name = names->currentText();
  // MatchFixedString compares the whole text without regard to case, so a typed name need not
  // match the capitals of the list. The employee is then found by the code stored with the item,
  // not by the name.
  const int index = names->findText(name, Qt::MatchFixedString);
  if (index < 0) {
    ctx.ui->message_box(QStringLiteral("No matching data found for NAME='%1'").arg(name), msgbox::OkOnly, {});
    return nullptr;
  }
  return find_listed(list, names->itemData(index).toString());
}

void show_post(const ListedEmployee* e, QLabel* designation, QLabel* department, QLabel* category)
{
  designation->setText(e ? e->designation : QString());
  department->setText(e ? e->department : QString());
  category->setText(e ? e->category : QString());
}

bool escape_closes(const QKeyEvent* event, const QWidget* focus, std::initializer_list<const QWidget*> fields)
{
  return event->key() == Qt::Key_Escape && std::find(fields.begin(), fields.end(), focus) != fields.end();
}

bool numbered_codes(const AppContext& ctx)
{
  // The company row must be open, not at its end, and have the column before the value is read;
  // failing any of these, codes count as text.
  const Recordset& company = ctx.RS_BRIMVALETTA;
  return company.is_open() && !company.eof() && company.FieldIndex(QStringLiteral("AUTO_EMP_CODE")) >= 0
         && company.Fields(QStringLiteral("AUTO_EMP_CODE")).toBool();
}

void fill_employee_names(QComboBox* names, const QList<ListedEmployee>& employees)
{
  names->clear();
  for (const ListedEmployee& e : employees)
    names->addItem(e.name, e.ecode);
  // Adding the first item to an empty box selects it, so the choice has to be taken back after
  // filling.
  names->setCurrentIndex(-1);
}

QTableWidget* make_list_view(QWidget* parent, const QString& name, const QStringList& headings,
                             const QList<int>& widths_twips)
{
  auto* list = new QTableWidget(0, static_cast<int>(headings.size()), parent);
  list->setObjectName(name);
  list->setHorizontalHeaderLabels(headings);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->verticalHeader()->hide();
  list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
  int shown_width = 0;
  // Stops at the shorter of the two lists; a column without a designed width keeps the default and
  // is not counted in the minimum width.
  for (int column = 0; column < widths_twips.size() && column < headings.size(); ++column) {
    if (widths_twips[column] == 0) {
      list->setColumnHidden(column, true);
      continue;
    }
    int heading = 0;
    for (const QString& line : headings[column].split(u'\n'))
      heading = std::max(heading, list->horizontalHeader()->fontMetrics().horizontalAdvance(line) + 16);
    // The designed width gives way to a wider heading. 500 twips make 33 pixels; if the widest
    // line of "Appl.\nNo." measures 30, 30 + 16 = 46 wins.
    const int width = std::max(widths_twips[column] / kTwipsPerPixel, heading);
    list->setColumnWidth(column, width);
    shown_width += width;
  }
  // Every designed column shows whole, with room for the scroll bar.
  list->setMinimumWidth(shown_width + list->verticalScrollBar()->sizeHint().width() + 2 * list->frameWidth());
  return list;
}

void set_list_row(QTableWidget* list, int row, const QStringList& texts)
{
  // Rows are only ever added here, so a shorter refill must empty the list first. Texts beyond the
  // last column are dropped, and the table owns the new items, deleting those they replace.
  if (row >= list->rowCount())
    list->setRowCount(row + 1);
  for (int column = 0; column < texts.size() && column < list->columnCount(); ++column)
    list->setItem(row, column, new QTableWidgetItem(texts[column]));
}

QString list_text(const QTableWidget* list, int row, int column)
{
  // A cell never written has no item, nor has row -1 when nothing is current; both read as empty
  // text.
  const QTableWidgetItem* item = list->item(row, column);
  return item ? item->text() : QString();
}

QTableWidget* make_pending_list(QWidget* parent, const QString& name)
{
  return make_list_view(parent, name,
                        {QStringLiteral("Appl.\nNo."), QStringLiteral("Code"), QStringLiteral("Employee\nName"),
                         QStringLiteral("Designation"), QStringLiteral("Department"), QStringLiteral("Location"),
                         QStringLiteral("From\nDate"), QStringLiteral("To\nDate"), QStringLiteral("Reason")},
                        {500, 700, 2500, 1000, 1000, 1000, 1100, 1100, 1300});
}

void fill_pending_list(QTableWidget* list, const QList<PendingApplication>& pending)
{
  // Removes the rows of an earlier, longer list, which set_list_row would leave standing.
  list->setRowCount(0);
  for (int row = 0; row < pending.size(); ++row) {
    const PendingApplication& p = pending[row];
    set_list_row(list, row,
                 {QString::number(p.rowpos), p.ecode, p.name, p.designation, p.department, p.location,
                  p.wef.toString(QStringLiteral("dd/MM/yyyy")), p.wet.toString(QStringLiteral("dd/MM/yyyy")), p.reason});
  }
}

void make_time_field(QLineEdit* field)
{
  // The mask accepts digits only and shows "_" for each open place; it must be set before the
  // empty time is put in.
  field->setInputMask(QStringLiteral("99:99;_"));
  set_time(field, QStringLiteral("__:__"));
}

void set_time(QLineEdit* field, const QString& time)
{
  field->setText(time);
  // setText leaves the cursor at the end, where the mask would have no place left to type in.
  field->setCursorPosition(0);
}

bool check_time_field(AppContext& ctx, QLineEdit* field)
{
  // displayText keeps the "_" of open places, where text() drops them: "1_:30" would arrive as
  // "1:30" and hide the gap.
  const std::optional<QString> time = normal_time(field->displayText());
  if (!time) {
    ctx.ui->message_box(QStringLiteral("Invalid Time"), msgbox::OkOnly, {});
    return false;
  }
  set_time(field, *time);
  return true;
}

QList<LeaveDefinition> list_application_leave_types(AppContext& ctx, QComboBox* box)
{
  const QList<LeaveDefinition> types = application_leave_types(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER, ctx.DTP_WRKDT);
  // Items are appended without clearing, so `box` must be empty beforehand for its index to match
  // the returned list.
  for (const LeaveDefinition& t : types)
    box->addItem(leave_item_text(t));
  return types;
}

bool complete_month_days(AppContext& ctx, const QString& ecode, const QDate& day, const QString& wdoff)
{
  // The tool itself returns only true, so whether a value came back at all tells if it ran to its
  // end.
  return run_tool(
           ctx, QStringLiteral("Completing the month of %1").arg(ecode), employee_month_held_message(ecode),
           [](AppContext& own, const QString& code, const QDate& month, const QString& off) {
             SET_EMPLOYEE_LEAVE(own, code, month, off);
             return true;
           },
           ecode, day, wdoff)
    .has_value();
}

bool write_marked_range(AppContext& ctx, const RangeMarking& marking, const QList<DayMark>& marks)
{
  // An empty result from run_tool and a false from write_range_marking both reach the caller as
  // false.
  return run_tool(ctx, QStringLiteral("Marking the days of %1").arg(marking.ecode),
                  employee_month_held_message(marking.ecode), &write_range_marking, marking, marks)
    .value_or(false);
}

bool write_booked_times(AppContext& ctx, const QString& form, const TimeBooking& booking, const QDate& allowed_day)
{
  return run_tool(ctx, QStringLiteral("Booking the times of %1").arg(booking.ecode),
                  employee_month_held_message(booking.ecode), &book_times, form, booking, allowed_day)
    .value_or(false);
}
