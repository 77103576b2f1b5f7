#pragma once

#include "payroll/salary_head.h"

#include <QList>
#include <QRect>

class QLabel;
class QLineEdit;

// One label and one entry box per head, laid out line by line as wide as the window allows: the
// salary revision and monthly data windows show their heads so.

// Where the label and box of each head stand, the first pair where the window's design put it.
// Pairs follow each other on a line while a further pair fits in what is left of `width`; a new
// line starts at the first pair's left edges, `line_gap` below. Units are the caller's (twips in
// the design, pixels on screen); the gaps are given in the same unit.
struct HeadControlPlace {
  QRect label;
  QRect box;
  int label_tab = 0;
  int box_tab = 0;
};
struct HeadControlGaps {
  int label_box = 40;   // between a label and its box, and between a box and the next label
  int pair_extra = 60;  // further room a pair needs beyond its two controls
  int line = 80;        // between lines
};
QList<HeadControlPlace> arrange_head_places(int count, const QRect& label0, const QRect& box0, int first_tab,
                                            int width, const HeadControlGaps& gaps = {});

// ARRANGE_HEAD_CONTROLS: makes labels[i] and boxes[i] for every head after the first (the window
// provides element 0 of both), captions each label with the print name, names each box after the
// head's column (its objectName) and places them; `width` in pixels. Surplus controls of an
// earlier call are removed.
void ARRANGE_HEAD_CONTROLS(const QList<SalaryHead>& heads, QList<QLabel*>& labels, QList<QLineEdit*>& boxes,
                           int width);
