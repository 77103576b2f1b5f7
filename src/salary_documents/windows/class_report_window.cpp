/*
 * Builds and arranges the controls shared by the class report windows, and turns the order buttons
 * into a HistoryOrder. A window calls make_report_controls() first, since lay_out_report() and
 * chosen_order() use the lists, group box and buttons it creates. The derived window supplies its
 * own fields as a layout and the action behind "View Report".
 */
#include "salary_documents/windows/class_report_window.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

void ClassReportWindow::make_report_controls(const QStringList& list_captions)
{
  lists = std::make_unique<ClassCheckLists>(this, list_captions);
  order_ = new QGroupBox(QStringLiteral("Order"), this);
  OPT_ORDER_0 = option_button(order_, QStringLiteral("OPT_ORDER_0"), QStringLiteral("Code"));
  OPT_ORDER_1 = option_button(order_, QStringLiteral("OPT_ORDER_1"), QStringLiteral("Name"));
  OPT_ORDER_2 = option_button(order_, QStringLiteral("OPT_ORDER_2"), QStringLiteral("Department"));
  for (QRadioButton* o : {OPT_ORDER_0, OPT_ORDER_1, OPT_ORDER_2})
    install(o, Field::Check);
  CMD_VIEWREPORT = button(QStringLiteral("CMD_VIEWREPORT"), QStringLiteral("View &Report"),
                          &ClassReportWindow::CMD_VIEWREPORT_Click);
  CMD_EXIT = button(QStringLiteral("CMD_EXIT"), QStringLiteral("E&xit"), &EntryWindow::close_window);
  skips_checks(CMD_EXIT);
}

void ClassReportWindow::lay_out_report(QLayout* fields)
{
  auto* options = new QHBoxLayout(order_);
  for (QRadioButton* o : {OPT_ORDER_0, OPT_ORDER_1, OPT_ORDER_2})
    options->addWidget(o);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(CMD_VIEWREPORT);
  buttons->addWidget(CMD_EXIT);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  // The stretch of 1 gives the spare height of the window to the lists; the other parts have none.
  layout->addLayout(lists->layout, 1);
  layout->addWidget(order_);
  layout->addLayout(buttons);
}

HistoryOrder ClassReportWindow::chosen_order() const
{
  // With no button checked the order is Name as well, so Name needs no test of its own.
  return OPT_ORDER_0->isChecked()   ? HistoryOrder::Code
         : OPT_ORDER_2->isChecked() ? HistoryOrder::Department
                                    : HistoryOrder::Name;
}
