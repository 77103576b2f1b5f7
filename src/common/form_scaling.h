#pragma once

#include <QRect>
#include <QSize>
#include <QString>

// The arithmetic of window scaling, without any window. Windows are designed in twips for a
// 1024 x 768 screen (15 twips a pixel at 96 dpi) and scaled to the actual screen, controls and
// fonts included; form_resizing.h applies it to real windows.

// The module state of scaling: the design screen, whether scaling is on (the main window switches
// it on when it loads) and the screen as last measured.
struct ResizeState {
  int DESIGN_WIDTH = 1024;
  int DESIGN_HEIGHT = 768;
  bool RESIZE_ENABLED = false;
  int TWIPS_PER_PIXEL_X = 15;
  int TWIPS_PER_PIXEL_Y = 15;
  int SCREEN_WIDTH_PX = 1024;
  int SCREEN_HEIGHT_PX = 768;
};

// What one window remembers between scalings: the size in twips its controls were last scaled
// for, and where it is between its placement and its first genuine resize.
struct FormSize {
  int height = 0;
  int width = 0;
  bool first_placement = false;
  bool skip_next_resize = false;
};

struct ScaleFactors {
  double h = 1;
  double v = 1;
  // Fonts follow the average of the two directions.
  double font() const { return (h + v) / 2; }
};

// Twips per pixel at a logical resolution (1440 twips an inch).
int twips_per_pixel(double dots_per_inch);

// The factors of a placement: screen over design size in each direction. The 1024 x 600 screen of
// small notebooks gets 0.075 less height, for its shorter usable area.
ScaleFactors placement_factors(QSize screen_px, QSize design_px);

// The factors of a resize: the window's new size over the size it was last scaled for.
ScaleFactors resize_factors(QSize now_twips, QSize saved_twips);

// A geometry in twips (or any unit) with fractional parts kept between scalings.
struct Geometry {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  bool operator==(const Geometry&) const = default;
};

// Where a control stands after scaling. A combo box keeps its height (it follows its font); a
// control parked at a negative left is first put at `park_left` (60 twips in the control's unit).
Geometry scaled_control(const Geometry& g, ScaleFactors f, bool is_combo, double park_left);

// A font size after scaling.
double scaled_font(double points, ScaleFactors f);

// CENTER_FORM centres only for an empty mode or "C" (blanks removed, either case).
bool centres_for_mode(const QString& mode);

// The top-left corner that centres a window in an area.
QPoint centred_position(const QRect& area, QSize window);

// "1366 X 768".
QString screen_size_text(QSize screen_px);
