#pragma once

#include <QHBoxLayout>
#include <QList>
#include <QPushButton>

// Where a row of buttons leaves the room the buttons do not take.
enum class FreeRoom { None, After, Before };

// The buttons side by side in the order given, in a layout of their own (set on `parent` when
// one is given): the row of command buttons that windows put under their fields.
QHBoxLayout* button_strip(const QList<QPushButton*>& buttons, FreeRoom room = FreeRoom::After, QWidget* parent = nullptr);
