#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace bench {

// How an aim is set against its figure.
enum class AimSide { AtMost, AtLeast };

// True when the figure meets the aim, decided on the figures themselves, never on printed ones.
inline bool aim_met(double figure, double aim, AimSide side)
{
  return side == AimSide::AtMost ? figure <= aim : figure >= aim;
}

// The figure with at least `decimals` decimals, and as many more as it takes for the printed
// figure to stand on the same side of the aim as the figure itself: 2.97 against an aim of 3 prints
// "2.97", never "3.0".
inline QString figure_text(double figure, double aim, AimSide side, int decimals = 1)
{
  const bool met = aim_met(figure, aim, side);
  for (int d = decimals; d < 9; ++d) {
    const double shown = std::round(figure * std::pow(10.0, d)) / std::pow(10.0, d);
    if (aim_met(shown, aim, side) == met)
      return QString::number(figure, 'f', d);
  }
  return QString::number(figure, 'g', 12);
}

// The one line each benchmark ends with for each of its aims:
//   aim: <what>: <figure><unit> against <at most|at least> <aim><unit>: met (or missed)
inline void print_aim(const QString& what, double figure, double aim, AimSide side, const QString& unit = {},
                      int decimals = 1)
{
  std::printf("aim: %s: %s%s against %s %s%s: %s\n", qPrintable(what),
              qPrintable(figure_text(figure, aim, side, decimals)), qPrintable(unit),
              side == AimSide::AtMost ? "at most" : "at least", qPrintable(QString::number(aim)), qPrintable(unit),
              aim_met(figure, aim, side) ? "met" : "missed");
  std::fflush(stdout);
}

// The middle value (of an even count, the mean of the two middle ones); 0 for none.
inline double median(std::vector<double> values)
{
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

inline double median(const QList<double>& values)
{
  return median(std::vector<double>(values.begin(), values.end()));
}

// The median of the turns' ratios top[i] / bottom[i], each turn's two sides timed one after the
// other.
inline double median_ratio(const QList<double>& top, const QList<double>& bottom)
{
  std::vector<double> ratios;
  for (qsizetype i = 0; i < std::min(top.size(), bottom.size()); ++i)
    ratios.push_back(top[i] / bottom[i]);
  return median(ratios);
}

// A ratio taken within each round, both its sides timed in the same spell of the machine, and
// judged on the median of the rounds' ratios: a quotient of each side's best time, often from
// different rounds, could meet (or miss) an aim that no round did.
class RoundRatios {
public:
  RoundRatios(QString what, double aim, AimSide side, QString unit = QStringLiteral("x"), int decimals = 2)
    : what_(std::move(what)),
      aim_(aim),
      side_(side),
      unit_(std::move(unit)),
      decimals_(decimals)
  {
  }
  // A ratio printed round by round without an aim of its own.
  explicit RoundRatios(QString what) : what_(std::move(what)), side_(AimSide::AtMost), unit_(QStringLiteral("x")) {}

  void add(double ratio) { ratios_.push_back(ratio); }
  double median() const { return bench::median(ratios_); }

  // "<what>, each round: 2.33x, 2.89x, 2.99x; median 2.89x"
  void print() const
  {
    QStringList rounds;
    for (const double r : ratios_)
      rounds << text(r) + unit_;
    std::printf("%s, each round: %s; median %s%s\n", qPrintable(what_), qPrintable(rounds.join(QStringLiteral(", "))),
                qPrintable(text(median())), qPrintable(unit_));
    std::fflush(stdout);
  }

  // Only for a ratio with an aim.
  void print_aim() const
  {
    bench::print_aim(what_ + QStringLiteral(", median of the rounds"), median(), aim_.value(), side_, unit_, decimals_);
  }

private:
  QString text(double ratio) const
  {
    return aim_ ? figure_text(ratio, *aim_, side_, decimals_) : QString::number(ratio, 'f', decimals_);
  }

  QString what_;
  std::optional<double> aim_;
  AimSide side_;
  QString unit_;
  int decimals_ = 2;
  std::vector<double> ratios_;
};

} // namespace bench
