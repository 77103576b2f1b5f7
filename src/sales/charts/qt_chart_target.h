#pragma once

#include "sales/chart_target.h"

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QValueAxis>

// A sales chart drawn on a Qt chart of the calling screen: bars as one bar set per column (so
// each column has its colour and its legend entry), a line over the columns' labels; the values
// written on the bars or above the points. The chart's two axes are made once and kept: each
// drawing replaces the series and sets the axes anew.
class QtChartTarget final : public ChartTarget {
public:
  explicit QtChartTarget(QChart& chart);
  void show(const ChartContent& content) override;

private:
  void show_bars(const ChartContent& content);
  void show_line(const ChartContent& content);
  void attach(QAbstractSeries* series, const ChartContent& content, const QStringList& categories);
  QChart& chart_;
  QBarCategoryAxis* categories_;
  QValueAxis* values_;
};
