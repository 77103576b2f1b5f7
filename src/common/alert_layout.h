#pragma once

#include "common/form_scaling.h"

#include <QList>
#include <QString>
#include <QStringList>

// The layout of the button window, in twips, worked out from the captions before any widget
// exists.
struct AlertButton {
  int index = 0;
  QString caption; // the text with its Alt letter marked (with_alt_letters())
  bool visible = true;
  Geometry geometry;
};

struct AlertLayout {
  Geometry form;
  Geometry upper_box;  // holds the message
  Geometry label;
  Geometry lower_box;  // holds the buttons
  double form_font_points = 8.25;
  double label_font_points = 9.75;
  QList<AlertButton> buttons;
};

// SETPARAMETER's layout. A caption after the first that is longer than 20 characters widens the
// window by 100 twips a character and enlarges the message by a point per ten characters (only
// when the first caption is not empty). The lower box is shared equally by the buttons; a button
// without text is hidden.
AlertLayout alert_layout(const QStringList& captions);
