#pragma once

class QDateEdit;

// The keys of a date field, whether it was reached by a click or by the keyboard: what is typed
// goes into its day, month and year as DateTyping takes it; Left and Right move between them, and
// a click selects the one it lands in; Tab and Shift+Tab leave the field from any of them, as they
// leave any other field. The handler is a child of the field and goes with it.
void install_date_keys(QDateEdit* date);
