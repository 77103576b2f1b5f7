/*
 * Checks how windows designed for 1024 x 768 are scaled to the screen, and then from their saved
 * size when the user resizes them. The FormScaling tests feed plain numbers to the arithmetic; the
 * ResizeForm and FormResizer tests apply it to real widgets. There ResizeState carries the on
 * switch and the twips per pixel, and FormSize keeps the size one call leaves for the next to
 * compare with. Order matters: placement comes first, the resize event it causes is passed over,
 * and later ones rescale.
 */
#include "common/windows/form_resizing.h"
#include "common/form_scaling.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTableWidget>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

TEST(FormScaling, PlacementFactorsFollowTheScreen)
{
  struct Case { const char* label; QSize screen; double h; double v; };
  // The extra loss belongs to the pair 1024 x 600, not to the height: 600 / 768 is 0.78125, which
  // becomes 0.70625 there and stays 0.78125 at 800 x 600.
  const Case cases[] = {
    {"design screen", {1024, 768}, 1, 1},
    {"wide screen widens only", {1366, 768}, 1366.0 / 1024, 1},
    {"small notebook screen loses a little more height", {1024, 600}, 1, 600.0 / 768 - 0.075},
    {"other 600-high screens do not", {800, 600}, 800.0 / 1024, 600.0 / 768},
    {"full hd", {1920, 1080}, 1.875, 1.40625},
  };
  for (const Case& c : cases) {
    const ScaleFactors f = placement_factors(c.screen, {1024, 768});
    EXPECT_DOUBLE_EQ(f.h, c.h) << c.label;
    EXPECT_DOUBLE_EQ(f.v, c.v) << c.label;
  }
  EXPECT_NEAR(placement_factors({1024, 600}, {1024, 768}).v, 0.706, 0.001);
}

TEST(FormScaling, ControlsScaleByTheirKind)
{
  const ScaleFactors twice_wide{2, 1};
  struct Case { const char* label; Geometry before; bool combo; ScaleFactors f; Geometry after; };
  // Geometries read left, top, width, height. With factors 2 and 0.5 the combo's top goes from 200
  // to 100, but its height stays 315. The parked control's left is first replaced by 60 and then
  // scaled, so 60 x 1.5 gives 90.
  const Case cases[] = {
    {"twice the width doubles lefts and widths", {100, 200, 300, 400}, false, twice_wide, {200, 200, 600, 400}},
    {"a combo keeps its height", {100, 200, 300, 315}, true, {2, 0.5}, {200, 100, 600, 315}},
    {"a parked control comes back at 60 twips", {-20000, 90, 1200, 300}, false, {1.5, 1}, {90, 90, 1800, 300}},
    {"design screen changes nothing", {10, 20, 30, 40}, false, {1, 1}, {10, 20, 30, 40}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(scaled_control(c.before, c.f, c.combo, 60), c.after) << c.label;
  // The font factor lies halfway between the two, (2 + 1) / 2, so text grows less than a control
  // widened alone: 8 points become 12.
  EXPECT_DOUBLE_EQ(twice_wide.font(), 1.5);
  EXPECT_DOUBLE_EQ(scaled_font(8, twice_wide), 12);
}

TEST(FormScaling, ResizeFactorsCompareWithTheSavedSize)
{
  // The current size is divided by the saved one: 9300 / 4650 is 2.
  const ScaleFactors f = resize_factors({9300, 2805}, {4650, 2805});
  EXPECT_DOUBLE_EQ(f.h, 2);
  EXPECT_DOUBLE_EQ(f.v, 1);
  EXPECT_DOUBLE_EQ(resize_factors({100, 100}, {0, 0}).h, 1) << "no saved size, no scaling";
}

TEST(FormScaling, TwipsAndCentring)
{
  // An inch has 1440 twips: 1440 / 96 is 15 and 1440 / 120 is 12.
  EXPECT_EQ(twips_per_pixel(96), 15);
  EXPECT_EQ(twips_per_pixel(120), 12);
  EXPECT_TRUE(centres_for_mode({}));
  // Blanks around the letter and its case are ignored.
  EXPECT_TRUE(centres_for_mode(QStringLiteral(" c ")));
  EXPECT_FALSE(centres_for_mode(QStringLiteral("X")));
  // Half the spare room is added to the area's own corner: (1024 - 400) / 2 is 312 across, and 40
  // + (728 - 200) / 2 is 304 down.
  EXPECT_EQ(centred_position({0, 40, 1024, 728}, {400, 200}), QPoint(312, 304));
  EXPECT_EQ(screen_size_text({1366, 768}), QStringLiteral("1366 X 768"));
}

// The screen of the tests is 1366 x 768 pixels.
TEST(ScreenSizeText, TheScreensWidthAndHeightInPixels)
{
  EXPECT_EQ(SCREEN_SIZE_TEXT(), QStringLiteral("1366 X 768"));
}

namespace {

// A window with a text box, a combo and a grid with a hidden column, as the windows lay them out.
struct ScaledWindow {
  ScaledWindow()
  {
    window.setObjectName(QStringLiteral("FRM_TEST"));
    text = new QLineEdit(&window);
    text->setObjectName(QStringLiteral("TXT_NAME"));
    text->setGeometry(100, 20, 200, 24);
    QFont font = text->font();
    // A known point size, so that the scaled font can be checked against a number whatever the
    // style's default font is.
    font.setPointSizeF(8);
    text->setFont(font);
    parked = new QLineEdit(&window);
    parked->setObjectName(QStringLiteral("TXT_PARKED"));
    // Far left of the window's edge, which is how a control is parked out of sight; placement has
    // to bring it back.
    parked->setGeometry(-1000, 50, 100, 24);
    combo = new QComboBox(&window);
    combo->setObjectName(QStringLiteral("CMB_DEPT"));
    combo->setGeometry(100, 60, 200, 22);
    grid = new QTableWidget(3, 3, &window);
    grid->setObjectName(QStringLiteral("DBG_LIST"));
    grid->setGeometry(10, 100, 300, 100);
    grid->setColumnWidth(0, 50);
    grid->setColumnWidth(2, 70);
    // Hidden between two visible columns, so that scaling the widths can be seen to skip it
    // without showing it.
    grid->setColumnHidden(1, true);
  }
  QWidget window;
  QLineEdit* text;
  QLineEdit* parked;
  QComboBox* combo;
  QTableWidget* grid;
};

} // namespace

TEST(ResizeForm, PlacementScalesWindowControlsAndFontsToTheScreen)
{
  ScaledWindow w;
  ResizeState state;
  state.RESIZE_ENABLED = true;
  FormSize saved;
  // The design sizes are in twips, with height before width: at 15 twips per pixel, 4500 and 7500
  // are 300 high and 500 wide.
  RESIZE_FORM(state, &w.window, saved, true, 1500, 3000, 4500, 7500);
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  // Worked out from the real screen, so the checks hold at other screen sizes; the margin of 1
  // leaves room for rounding to whole pixels.
  const ScaleFactors f = placement_factors(screen, {1024, 768});
  const int tpp = state.TWIPS_PER_PIXEL_X;
  EXPECT_NEAR(w.window.width(), 7500.0 / tpp * f.h, 1);
  EXPECT_NEAR(w.window.height(), 4500.0 / state.TWIPS_PER_PIXEL_Y * f.v, 1);
  EXPECT_NEAR(w.window.x(), 3000.0 / tpp * f.h, 1);
  EXPECT_NEAR(w.text->x(), 100 * f.h, 1);
  EXPECT_NEAR(w.text->width(), 200 * f.h, 1);
  EXPECT_NEAR(w.text->height(), 24 * f.v, 1);
  EXPECT_NEAR(w.text->font().pointSizeF(), 8 * f.font(), 0.01);
  EXPECT_NEAR(w.parked->x(), 60.0 / tpp * f.h, 1) << "a parked control is brought back";
  EXPECT_TRUE(w.grid->isColumnHidden(1)) << "a hidden column stays hidden";
  EXPECT_NEAR(w.grid->columnWidth(2), 70 * f.h, 1);
  // The saved size is the one after scaling, in twips, so the next resize is measured from what
  // the user sees.
  EXPECT_EQ(saved.width, w.window.width() * tpp);
}

TEST(ResizeForm, ResizeAfterThePlacementsOwnEventRescales)
{
  ScaledWindow w;
  ResizeState state;
  state.RESIZE_ENABLED = true;
  FormSize saved;
  RESIZE_FORM(state, &w.window, saved, true, 0, 0, 4500, 7500);
  const QRect text_before = w.text->geometry();
  const double font_before = w.text->font().pointSizeF();
  const int height_before = w.combo->height();

  RESIZE_FORM(state, &w.window, saved, false, 0, 0, 4500, 7500); // the placement's own resize event
  EXPECT_EQ(w.text->geometry(), text_before);

  // Doubles the width alone, giving factors 2 and 1: lefts and widths double, heights stay, and
  // the font grows by 1.5.
  w.window.resize(w.window.width() * 2, w.window.height());
  RESIZE_FORM(state, &w.window, saved, false, 0, 0, 4500, 7500);
  EXPECT_NEAR(w.text->x(), text_before.x() * 2, 1);
  EXPECT_NEAR(w.text->width(), text_before.width() * 2, 1);
  EXPECT_EQ(w.text->height(), text_before.height());
  EXPECT_NEAR(w.text->font().pointSizeF(), font_before * 1.5, 0.01);
  EXPECT_GT(w.combo->height(), height_before) << "a combo's height follows its font, which grew by half";
}

TEST(ResizeForm, WithScalingOffTheWindowOnlyTakesItsDesignGeometry)
{
  ScaledWindow w;
  // RESIZE_ENABLED is left at its default, which must be off for this test to hold.
  ResizeState state;
  FormSize saved;
  RESIZE_FORM(state, &w.window, saved, true, 1500, 3000, 4500, 7500);
  EXPECT_EQ(w.window.width(), 7500 / state.TWIPS_PER_PIXEL_X);
  EXPECT_EQ(w.text->geometry(), QRect(100, 20, 200, 24));
}

TEST(CenterForm, CentresOnlyForAnEmptyOrCMode)
{
  QWidget window;
  window.resize(200, 100);
  // A place that centring would not choose, so an unchanged position proves that X did nothing.
  window.move(5, 5);
  CENTER_FORM(&window, QStringLiteral("X"));
  EXPECT_EQ(window.pos(), QPoint(5, 5));
  CENTER_FORM(&window, QStringLiteral("C"));
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // The size includes the window's frame, and the area is the part of the screen left free by the
  // desktop's own bars.
  EXPECT_EQ(window.pos(), centred_position(area, window.frameGeometry().size()));
}

TEST(ResizeForm, LaidOutControlsKeepTheirPlaceAndScaleTheirFont)
{
  QWidget window;
  auto* frame = new QWidget(&window);
  frame->setObjectName(QStringLiteral("FRAM_DETAILS"));
  frame->setGeometry(10, 10, 200, 100);
  auto* layout = new QVBoxLayout(frame);
  auto* label = new QLabel(QStringLiteral("Name"), frame);
  label->setObjectName(QStringLiteral("LBL_NAME"));
  QFont font = label->font();
  font.setPointSizeF(10);
  label->setFont(font);
  layout->addWidget(label);
  // The frame has no layout above it, so its left and width double. The label's place belongs to
  // the layout, which would undo a move, so only its font changes: 10 x 1.5 is 15.
  RESIZE_CONTROLS({2, 1}, &window, false, 15);
  EXPECT_EQ(frame->geometry(), QRect(20, 10, 400, 100));
  EXPECT_DOUBLE_EQ(label->font().pointSizeF(), 15);
}

TEST(FormResizer, PassesOverThePlacementsResizeAndFollowsTheUsers)
{
  ScaledWindow w;
  ResizeState state;
  state.RESIZE_ENABLED = true;
  auto* resizer = new FormResizer(state, &w.window, 0, 0, 4500, 7500);
  resizer->place();
  const QRect placed = w.text->geometry();
  // Qt holds back the resize event of a hidden widget until it is shown, so the placement's own
  // event arrives here.
  w.window.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(w.text->geometry(), placed) << "showing the placed window rescales nothing";
  w.window.resize(w.window.width() * 2, w.window.height());
  QCoreApplication::processEvents();
  EXPECT_NEAR(w.text->width(), placed.width() * 2, 1);
  EXPECT_EQ(w.text->height(), placed.height());
}

TEST(FormResizer, SizesBeforeThePlacementScaleNothing)
{
  ScaledWindow w;
  ResizeState state;
  state.RESIZE_ENABLED = true;
  // place() is deliberately not called: until it is, there is no size to scale from.
  new FormResizer(state, &w.window, 0, 0, 4500, 7500);
  w.window.show();
  const QRect designed = w.text->geometry();
  // Shown maximised like the window before it, then restored, before the main window places it.
  for (const QSize size : {QSize(1200, 700), QSize(300, 200)}) {
    // Two separate events are delivered, because passing over just the first would let the second
    // one rescale.
    w.window.resize(size);
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(w.text->geometry(), designed);
}
