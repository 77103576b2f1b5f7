#pragma once

#include "bottling/bottle_line.h"

#include <QString>

// The quantity conventions of a bottling line: cases, loose bottles and shells brought to their
// normal form, and the deposit value of the returnable bottles and shells a line carries.

namespace bottling {

// Brings cases C, loose bottles B and shells S of a pack of P bottles to their normal form.
// Cases and bottles only: the bottles end between 0 and P - 1, the cases absorbing the rest
// (rounded towards minus infinity), shells untouched. With shells: loose bottles fill the
// shells first, as far as there are crates for them. A pack of 0 or less changes nothing.
void NORMALISE_BOTTLE_QTY(double pack, double& cases, double& bottles, double& shells, bool cases_and_bottles_only);

// The deposit value of the line's returnable bottles and shells (not rounded); with an empty kind
// code the empties of one full case. Sale returns of companies 8001 to 8019 count their broken,
// rejected, short and open bottles and crates too.
double EMPTY_CONTAINER_VALUE(const QString& kind, const BottleLine& line, int company);

} // namespace bottling
