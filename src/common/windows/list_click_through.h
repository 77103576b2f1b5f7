#pragma once

class QComboBox;

// A click outside the combo's open list closes the list and then goes on to where it landed, as if
// the list had not been open: a list left open would otherwise swallow the user's next click (a
// tab, a button or another field), which then seems ignored. A click on the combo itself only
// closes the list.
void pass_clicks_outside_list(QComboBox* combo);
