#pragma once

#include <QString>

struct AppContext;

namespace stores {

// A quantity as the stock messages and the allocation list write it: plain decimal text, no
// leading blanks, no exponent and no trailing zeros (12.5, 10, -3).
QString plain_quantity(double quantity);

// "Sorry!", the item, "Insufficient,", the quantity required and the balance line, each on its own
// line, in a message box with an OK button: the one message of every stock shortage.
void show_shortage(AppContext& ctx, const QString& item_name, double required, const QString& balance_line);

// What a stores tool that works on a warehouse says when the company has none.
QString no_warehouse_text();

} // namespace stores
