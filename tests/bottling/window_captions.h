#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

// The caption the user sees for a box of a window: the text, without its "&", of the shown label
// that names the box (its buddy); empty when no shown label does.
inline QString caption_of(const QWidget* window, const QWidget* box)
{
  for (const QLabel* label : window->findChildren<QLabel*>())
    if (label->buddy() == box && label->isVisible())
      return label->text().remove(u'&');
  return {};
}
