/*
 * Lays the buttons out in a row with a stretch for spare width; without a parent, the caller
 * places it.
 */
#include "common/windows/button_strip.h"

QHBoxLayout* button_strip(const QList<QPushButton*>& buttons, FreeRoom room, QWidget* parent)
{
  auto* row = parent ? new QHBoxLayout(parent) : new QHBoxLayout;
  if (room == FreeRoom::Before)
    row->addStretch();
  for (QPushButton* b : buttons)
    row->addWidget(b);
  if (room == FreeRoom::After)
    row->addStretch();
  return row;
}
