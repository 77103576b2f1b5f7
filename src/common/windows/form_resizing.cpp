/*
 * Places windows at a design geometry given in twips, scales them and their named controls to the
 * screen, and rescales the controls when the window's size changes. FormResizer drives this:
 * place() calls RESIZE_FORM for the placement, and the event filter calls it again for later
 * resize events. RESIZE_FORM obtains the factors, RESIZE_CONTROLS applies them, and the window
 * size is then saved as the base for the next change. Moves and sizes of a window go to its
 * sub-window frame where it has one. ResizeState must hold measured twips per pixel before a
 * conversion.
 */
#include "common/windows/form_resizing.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTableView>
#include <QTreeView>
#include <QWidget>

#include <cmath>

namespace {

constexpr double kParkLeftTwips = 60;
// The exact geometry a control was last given, so repeated scaling does not gather rounding.
const char kExactGeometry[] = "brim_exact_geometry";

// The widget that carries a window's position: its sub-window frame inside the main window.
QWidget* frame_of(QWidget* window)
{
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
    return sub;
  return window;
}

QScreen* screen_of(const QWidget* window)
{
  // With no window, or a window without a screen, the primary screen serves. The result can still
  // be null, so callers test it.
  QScreen* screen = window ? window->screen() : nullptr;
  return screen ? screen : QGuiApplication::primaryScreen();
}

// The window's own controls carry names; the parts inside Qt's composite widgets do not, or
// carry "qt_" names.
bool is_control(const QWidget* w, const QWidget* window)
{
  if (w->isWindow() || w == window)
    return false;
  const QString name = w->objectName();
  return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// A control a layout places keeps its place; only its font is scaled.
bool is_laid_out(const QWidget* w)
{
  const QWidget* parent = w->parentWidget();
  return parent && parent->layout() && parent->layout()->indexOf(w) >= 0;
}

Geometry exact_geometry(const QWidget* w)
{
  const QRect now = w->geometry();
  const QRectF exact = w->property(kExactGeometry).toRectF();
  // The stored fractions count only while they still round to the control's present place; if
  // something else has moved it, the real geometry wins. A left of 10.4 shows at 10, and scaling
  // by 1.5 gives 15.6, shown at 16, where starting from the shown 10 would give 15.
  if (!exact.isNull() && pixel_rect(exact) == now)
    return {exact.left(), exact.top(), exact.width(), exact.height()};
  return {double(now.left()), double(now.top()), double(now.width()), double(now.height())};
}

void set_exact_geometry(QWidget* w, const Geometry& g)
{
  const QRectF exact(g.left, g.top, g.width, g.height);
  // Qt may hold the control to its minimum or maximum size. The stored rectangle then no longer
  // matches, and exact_geometry falls back to the real one.
  w->setGeometry(pixel_rect(exact));
  w->setProperty(kExactGeometry, exact);
}

QFont scaled(QFont font, const ScaleFactors& f)
{
  // A font has its size either in points or in pixels, and Qt gives -1 for the other. Pixel sizes
  // are kept at 1 or more, since setPixelSize does not accept 0.
  if (font.pointSizeF() > 0)
    font.setPointSizeF(scaled_font(font.pointSizeF(), f));
  else if (font.pixelSize() > 0)
    font.setPixelSize(std::max(1, int(std::lround(scaled_font(font.pixelSize(), f)))));
  return font;
}

void scale_columns(QWidget* w, double h)
{
  QHeaderView* header = nullptr;
  if (auto* table = qobject_cast<QTableView*>(w))
    header = table->horizontalHeader();
  else if (auto* tree = qobject_cast<QTreeView*>(w))
    header = tree->header();
  if (!header)
    return;
  // Hidden columns (width 0) stay hidden.
  for (int i = 0; i < header->count(); ++i)
    if (!header->isSectionHidden(i) && header->sectionSize(i) > 0)
      header->resizeSection(i, int(std::lround(header->sectionSize(i) * h)));
}

// Mind the order of the arguments: top before left, height before width. At 15 twips per pixel a
// width of 6000 twips becomes 400 pixels.
void set_window_geometry_twips(QWidget* window, const ResizeState& s, int top, int left, int height, int width)
{
  QWidget* frame = frame_of(window);
  frame->move(int(std::lround(double(left) / s.TWIPS_PER_PIXEL_X)), int(std::lround(double(top) / s.TWIPS_PER_PIXEL_Y)));
  frame->resize(int(std::lround(double(width) / s.TWIPS_PER_PIXEL_X)), int(std::lround(double(height) / s.TWIPS_PER_PIXEL_Y)));
}

void save_size(const ResizeState& s, QWidget* window, FormSize& saved)
{
  const QSize size = frame_of(window)->size();
  saved.width = int(std::lround(double(size.width()) * s.TWIPS_PER_PIXEL_X));
  saved.height = int(std::lround(double(size.height()) * s.TWIPS_PER_PIXEL_Y));
}

} // namespace

QRect pixel_rect(const QRectF& r)
{
  // QRect's corner constructor takes the last pixel inside the rectangle, hence the -1. A control
  // at 10.4 with a width of 20.3 ends at 30.7, so it covers pixels 10 to 30, and a neighbour
  // starting at 30.7 begins at 31.
  return QRect(QPoint(int(std::lround(r.left())), int(std::lround(r.top()))),
               QPoint(int(std::lround(r.right())) - 1, int(std::lround(r.bottom())) - 1));
}

void measure_screen(ResizeState& state, const QWidget* window)
{
  const QScreen* screen = screen_of(window);
  // Without a screen the state keeps the values it had.
  if (!screen)
    return;
  state.TWIPS_PER_PIXEL_X = twips_per_pixel(screen->logicalDotsPerInchX());
  state.TWIPS_PER_PIXEL_Y = twips_per_pixel(screen->logicalDotsPerInchY());
  state.SCREEN_WIDTH_PX = screen->geometry().width();
  state.SCREEN_HEIGHT_PX = screen->geometry().height();
}

void RESIZE_CONTROLS(const ScaleFactors& f, QWidget* window, bool first_placement, int twips_per_pixel_x)
{
  struct Change { QWidget* control; Geometry geometry; QFont font; bool combo; bool place; };
  QList<Change> changes;
  // At 15 twips per pixel this is 4 pixels; the lower bound of 1 prevents a division by zero.
  const double park_left = kParkLeftTwips / std::max(1, twips_per_pixel_x);
  // Everything is worked out from the present state first: fonts pass from parent to child, so
  // applying as we go would scale a child's font twice.
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!is_control(w, window))
      continue;
    const bool combo = qobject_cast<QComboBox*>(w) != nullptr;
    changes.append({w, scaled_control(exact_geometry(w), f, combo, park_left), scaled(w->font(), f), combo,
                    !is_laid_out(w)});
  }
  for (const Change& c : changes) {
    // The font goes first because a combo's size hint, read below, depends on it. Font and columns
    // are also scaled for a control that a layout places, which is why the test on place comes
    // after them.
    c.control->setFont(c.font);
    scale_columns(c.control, f.h);
    if (!c.place)
      continue;
    Geometry g = c.geometry;
    if (c.combo)
      g.height = c.control->sizeHint().height();
    set_exact_geometry(c.control, g);
  }
  if (first_placement) {
    QWidget* frame = frame_of(window);
    // The size is taken before the move. For a top-level window x() and move() count the window
    // border while geometry() does not, so the position comes from x() and y() and the size from
    // the rectangle.
    const QRect r = frame->geometry();
    frame->move(int(std::lround(frame->x() * f.h)), int(std::lround(frame->y() * f.v)));
    frame->resize(int(std::lround(r.width() * f.h)), int(std::lround(r.height() * f.v)));
  }
}

void RESIZE_FORM(ResizeState& state, QWidget* window, FormSize& saved, bool place, int top, int left,
                 int height, int width)
{
  if (!state.RESIZE_ENABLED) {
    measure_screen(state, window);
    // A maximised or minimised window is made normal first, so that the design geometry applies to
    // it.
    window->setWindowState(window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    set_window_geometry_twips(window, state, top, left, height, width);
    return;
  }
  if (place) {
    measure_screen(state, window);
    state.RESIZE_ENABLED = false; // the moves below must not rescale
    set_window_geometry_twips(window, state, top, left, height, width);
    state.RESIZE_ENABLED = true;
    saved.first_placement = true;
    // The flag works the other way round from its name: while it is false, the next resize event
    // is passed over and sets it to true; while it is true, resize events scale the controls.
    saved.skip_next_resize = false;
    const ScaleFactors f = placement_factors({state.SCREEN_WIDTH_PX, state.SCREEN_HEIGHT_PX},
                                             {state.DESIGN_WIDTH, state.DESIGN_HEIGHT});
    RESIZE_CONTROLS(f, window, true, state.TWIPS_PER_PIXEL_X);
    save_size(state, window, saved);
    return;
  }
  if (!saved.skip_next_resize) {
    saved.skip_next_resize = true;
    return;
  }
  saved.first_placement = false;
  // This size and the saved one are both the frame's size in twips, so they compare directly. The
  // window itself is not resized on this path, so scaling the controls does not set off another
  // round.
  const QSize now = frame_of(window)->size();
  const QSize now_twips(now.width() * state.TWIPS_PER_PIXEL_X, now.height() * state.TWIPS_PER_PIXEL_Y);
  RESIZE_CONTROLS(resize_factors(now_twips, {saved.width, saved.height}), window, false, state.TWIPS_PER_PIXEL_X);
  save_size(state, window, saved);
}

void CENTER_FORM(QWidget* window, const QString& mode)
{
  if (!centres_for_mode(mode))
    return;
  QWidget* frame = frame_of(window);
  QRect area;
  // A sub-window is positioned within its area's viewport, so its area starts at 0,0; a top-level
  // window is positioned on the desktop and takes the screen's own coordinates.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && sub->mdiArea())
    area = QRect(QPoint(0, 0), sub->mdiArea()->viewport()->size());
  else if (const QScreen* screen = screen_of(window))
    area = screen->availableGeometry(); // the desktop less the taskbar, wherever it stands
  else
    return;
  frame->move(centred_position(area, frame->frameGeometry().size()));
}

QString SCREEN_SIZE_TEXT()
{
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen_size_text(screen ? screen->geometry().size() : QSize());
}

// The window is the parent and deletes the resizer. The state is held by reference, so it must
// outlive the window.
FormResizer::FormResizer(ResizeState& state, QWidget* window, int top, int left, int height, int width)
    : QObject(window), state_(state), window_(window), top_(top), left_(left), height_(height), width_(width)
{
  window->installEventFilter(this);
}

void FormResizer::place()
{
  // Set before the placement, so that a resize event arriving during it gets through the filter
  // and is the one passed over. Set afterwards, the user's first resizing could be passed over
  // instead.
  placed_ = true;
  RESIZE_FORM(state_, window_, saved_, true, top_, left_, height_, width_);
}

bool FormResizer::eventFilter(QObject* watched, QEvent* event)
{
  // Sizes the window goes through before its placement (shown, maximised like the window before
  // it, restored) are not the user's resizing: they would scale the controls from no saved size.
  if (placed_ && watched == window_ && event->type() == QEvent::Resize && state_.RESIZE_ENABLED && !window_->isMinimized())
    RESIZE_FORM(state_, window_, saved_, false, top_, left_, height_, width_);
  // The event goes on to the window, whose own resize handler runs after the controls have been
  // scaled.
  return false;
}
