/*
 * Loads the program's icon from a picture in its Qt resources.
 */
#include "common/windows/program_icon.h"

QIcon program_icon()
{
  return QIcon(QStringLiteral(":/pictures/brimvaletta.png"));
}
