#pragma once

class QWidget;

// The share of the widget's area, as it is painted now, in the desktop's selection colour.
double share_in_selection_colour(QWidget* widget);
