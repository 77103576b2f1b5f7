#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A colour as the writer's colour setters accept it: three components from 0 to 255, an HTML
// text "#RRGGBB", or a number with red in its lowest byte (blue * 65536 + green * 256 + red).
class PdfColor {
public:
  PdfColor(int red, int green, int blue) : kind_(Kind::Components), r_(red), g_(green), b_(blue) {}
  PdfColor(const QString& html) : kind_(Kind::Html), html_(html) {}
  PdfColor(const char* html) : PdfColor(QString::fromUtf8(html)) {}
  PdfColor(long long value) : kind_(Kind::Number), value_(value) {}
  PdfColor(int value) : PdfColor(static_cast<long long>(value)) {}
  // Only the whole part counts; a value that is not a finite number within range is no colour.
  PdfColor(double value);

  // The colour operands "r g b" with 3 decimals each, or nothing for a text that is no HTML colour.
  std::optional<QByteArray> operands() const;
  // The value as a message shows it.
  QString text() const;

private:
  enum class Kind { Components, Html, Number, Invalid };
  Kind kind_;
  int r_ = 0, g_ = 0, b_ = 0;
  QString html_;
  long long value_ = 0;
};
