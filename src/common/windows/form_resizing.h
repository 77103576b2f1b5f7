#pragma once

#include "common/form_scaling.h"

#include <QObject>
#include <QRect>
#include <QString>

class QWidget;

// Placing and scaling real windows. A window's controls are its named child widgets: they are
// moved, sized and given fonts by the scale factors, except that a control a layout places keeps
// its place and has only its font scaled. Geometry arguments are in twips.

// Called when a window loads (place = true) with its design geometry, and from its resize
// handler (place = false). With scaling off the window only takes its design geometry. A placement
// scales the window and its controls from design size to the screen; the first resize event after
// it is the one the placement caused and is passed over; later ones scale by the window's change.
void RESIZE_FORM(ResizeState& state, QWidget* window, FormSize& saved, bool place, int top, int left,
                 int height, int width);

// Scales the window's controls (and during a first placement the window itself) by the factors.
void RESIZE_CONTROLS(const ScaleFactors& f, QWidget* window, bool first_placement, int twips_per_pixel_x);

// Centres the window in the main window's client area (for a child window) or on the free part of
// the desktop, when the mode is empty or "C".
void CENTER_FORM(QWidget* window, const QString& mode = {});

// A fractional rectangle in whole pixels, rounded by its edges: controls side by side stay side by
// side (rounding the left and the width each on its own can make neighbours overlap by a pixel).
QRect pixel_rect(const QRectF& r);

// The screen size in pixels, "1366 X 768".
QString SCREEN_SIZE_TEXT();

// Measures the screen a window is on into the state.
void measure_screen(ResizeState& state, const QWidget* window);

// Calls RESIZE_FORM from the window's resize events, once the window has been placed, while scaling
// is on and the window is not minimised; the window's design geometry and saved size live here.
// Owned by the window.
class FormResizer final : public QObject {
  Q_OBJECT
public:
  FormResizer(ResizeState& state, QWidget* window, int top, int left, int height, int width);
  // The placement when the window loads.
  void place();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  ResizeState& state_;
  QWidget* window_;
  FormSize saved_;
  int top_, left_, height_, width_;
  bool placed_ = false;
};
