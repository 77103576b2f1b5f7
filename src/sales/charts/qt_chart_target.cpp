/*
 * Redraws one chart from a ChartContent, as bars or as a line. The constructor puts two axes on
 * the chart; show() then drops the old series, sets the title and calls one of two builders, which
 * fill a new series and pass it to attach() to be scaled and tied to those axes. The chart is held
 * by reference and must outlive this object.
 */
#include "sales/charts/qt_chart_target.h"

#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QLineSeries>

#include <algorithm>

namespace {

QFont label_font(const ChartContent& content)
{
  QFont f;
  f.setPointSize(content.label_size);
  f.setBold(true);
  return f;
}

QColor label_colour(const ChartContent& content)
{
  return QColor(content.label_red, content.label_green, content.label_blue);
}

} // namespace

QtChartTarget::QtChartTarget(QChart& chart)
  : chart_(chart), categories_(new QBarCategoryAxis(&chart)), values_(new QValueAxis(&chart))
{
  chart_.addAxis(categories_, Qt::AlignBottom);
  chart_.addAxis(values_, Qt::AlignLeft);
  values_->setLabelFormat(QStringLiteral("%.0f"));
}

void QtChartTarget::show(const ChartContent& content)
{
  // Removing the series also deletes them; the axes stay on the chart for the next drawing.
  chart_.removeAllSeries();
  chart_.setTitle(content.title);
  if (content.style == ChartContent::Style::Line)
    show_line(content);
  else
    show_bars(content);
}

// The series on the kept axes: the categories given, values from 0 (or the lowest negative value)
// to a little above the highest.
void QtChartTarget::attach(QAbstractSeries* series, const ChartContent& content, const QStringList& categories)
{
  // Starting both at 0 keeps zero in the range: values 50 and 200 give 0 to 220, while all zeros
  // or no columns give 0 to 1 instead of an empty range.
  double low = 0, high = 0;
  for (const ChartColumn& c : content.columns) {
    low = std::min(low, c.value);
    high = std::max(high, c.value);
  }
  // The series has to be on the chart before it can be attached to the chart's axes.
  chart_.addSeries(series);
  categories_->clear();
  categories_->append(categories);
  values_->setRange(low, high > low ? high * 1.1 : 1);
  series->attachAxis(categories_);
  series->attachAxis(values_);
}

void QtChartTarget::show_bars(const ChartContent& content)
{
  auto* series = new QBarSeries;
  for (const ChartColumn& c : content.columns) {
    auto* set = new QBarSet(c.label);
    *set << c.value;
    set->setLabelColor(label_colour(content));
    set->setLabelFont(label_font(content));
    series->append(set);
  }
  series->setLabelsVisible(content.labels_shown);
  series->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
  // Every set holds a single value, so one blank category carries them all and the legend names
  // the columns.
  attach(series, content, {QStringLiteral(" ")});
  chart_.legend()->setVisible(true);
}

void QtChartTarget::show_line(const ChartContent& content)
{
  auto* series = new QLineSeries;
  QStringList labels;
  for (qsizetype i = 0; i < content.columns.size(); ++i) {
    // x is the column's index, where the category axis centres the label of that index.
    series->append(static_cast<double>(i), content.columns[i].value);
    labels << content.columns[i].label;
  }
  series->setPointLabelsVisible(content.labels_shown);
  series->setPointLabelsFormat(QStringLiteral("@yPoint"));
  series->setPointLabelsColor(label_colour(content));
  series->setPointLabelsFont(label_font(content));
  series->setPointLabelsClipping(false);
  attach(series, content, labels);
  chart_.legend()->setVisible(false);
}
