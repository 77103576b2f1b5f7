#pragma once

#include "bottling_documents/figure_line.h"

#include <QList>
#include <QString>
#include <QStringList>

// The blocks of a document's page that hold texts of any length (a party's name and address, the
// transport particulars, counts in words) between the rules that bound them.

namespace bottling_documents {

// The text cut into lines of at most `width` characters (the lines after the first `hang` fewer),
// each break after a blank, ".", ",", ";" or "-" where there is one (a word longer than the line
// is cut); the blanks within a line are kept, those at a break dropped.
QStringList wrapped_lines(const QString& text, int width, int hang = 0);

// Where a block's texts end: the x they stay left of and the y they stay above, and a corner the
// block leaves free at its lower right (lines that reach below `corner_top` stay left of
// `corner_left`; no corner when 0).
struct BlockEdges {
  double right = 0, bottom = 0;
  double corner_left = 0, corner_top = 0;
};

// The lines to draw of texts placed in a block (each at its x and baseline y, in order down the
// block): every text as placed while it fits the width; a longer one wraps onto lines below it
// (hanging past its label by its `hang`), moving the texts below down, and when the block then
// runs past its bottom it is set smaller, its sizes and the steps between its lines together,
// until its texts fit, down to three fifths of its size and no text below 5 points. Past that a
// text keeps the lines there is room for, its last one cut at the block's edge.
QList<PageText> fit_block(QList<PageText> texts, const BlockEdges& edges);

// The texts of blocks side by side in the order they are read: line by line down the page, each
// line's texts in the order given.
QList<PageText> in_reading_order(QList<PageText> texts);

} // namespace bottling_documents
