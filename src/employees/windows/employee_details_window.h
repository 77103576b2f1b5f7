#pragma once

#include "employees/employee_fields.h"
#include "employees/windows/employee_companion_window.h"

#include <QDate>
#include <QList>

#include <optional>

// The form the employee's qualifications and family members share: the employee's rows in the
// list, and beside it the details frame FRAM_DETAILS, one captioned field a line, each showing a
// column of the list's current row; an entry starts in the first field. A window gives its rows'
// query and how a row is deleted, and saves its fields.
class EmployeeDetailsWindow : public EmployeeCompanionWindow {
  Q_OBJECT
public:
  // Deletes the row of the ROWPOS of the employee of the code, on the connection of the context
  // given (a tool's own: see run_tool); true once deleted.
  using DeleteRow = bool (*)(AppContext& ctx, const int& rowpos, const QString& ecode);
  struct Rows {
    QString list_sql; // as list_sql() gives it
    int shown_columns;
    DeleteRow remove;
  };
  EmployeeDetailsWindow(AppContext& ctx, const Design& design, Rows rows);

  // The deletion of a row type whose row carries its ROWPOS, company and employee code.
  template <typename Row, void (*Remove)(AppContext&, const Row&)>
  static bool deleting(AppContext& ctx, const int& rowpos, const QString& ecode)
  {
    Row row;
    row.rowpos = rowpos;
    row.company = ctx.mCOMPANY_NUMBER;
    row.ecode = ecode;
    Remove(ctx, row);
    return true;
  }

  QGroupBox* FRAM_DETAILS = nullptr;

protected:
  // A field of the frame: its caption (none: it stands alone on its line) and the list's column it
  // shows; a date field shows `when_missing` for a row without its date, and for no row. A list
  // field takes what its rule takes as it is left, and offers the entries `entries` reads as the
  // window loads; a field `cleared` starts empty in a new entry (the others start from the row shown).
  struct DetailField {
    QString caption;
    QWidget* field;
    QString column;
    QDate when_missing = {};
    std::optional<ListField> rule = std::nullopt;
    bool cleared = false;
    QStringList (*entries)(db::Connection& conn) = nullptr;
  };
  // Lays the window out with the details frame of this caption and fields, and loads it: the lists'
  // entries, and no employee shown.
  void lay_out_details(const QString& caption, const QList<DetailField>& fields);

  QString list_sql() const override { return rows_.list_sql; }
  // The fields show the row's columns (no row: empty); an entry being added keeps what it holds.
  void show_row(int row) override;
  void start_entry(bool adding) override;
  Outcome delete_entry(int row) override;

private:
  Rows rows_;
  QList<DetailField> fields_;
};
