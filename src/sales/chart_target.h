#pragma once

#include <QList>
#include <QString>

// The chart a sales screen hands over to be filled: a title and one data row of labelled
// columns, shown as bars (each column a series of its own) or as a line, with a label on every
// data point.
struct ChartColumn {
  QString label;
  double value = 0;
  bool operator==(const ChartColumn&) const = default;
};

struct ChartContent {
  enum class Style { Bars, Line };
  QString title;
  Style style = Style::Bars;
  QList<ChartColumn> columns; // left to right
  // The data-point labels: white inside the bars, black above the line.
  enum class LabelPlace { InsideBar, AbovePoint };
  LabelPlace label_place = LabelPlace::InsideBar;
  int label_red = 255, label_green = 255, label_blue = 255;
  int label_size = 8;
  bool labels_shown = true; // off for the chart that says there is no data
};

class ChartTarget {
public:
  virtual ~ChartTarget() = default;
  virtual void show(const ChartContent& content) = 0;
};

// Keeps what was shown (the test double, and for callers that draw the chart themselves).
class RecordingChartTarget final : public ChartTarget {
public:
  void show(const ChartContent& content) override
  {
    shown = content;
    ++times;
  }
  ChartContent shown;
  int times = 0;
};
