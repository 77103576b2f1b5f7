#pragma once

#include <QString>

#include <cmath>
#include <cstdio>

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

} // namespace bench
