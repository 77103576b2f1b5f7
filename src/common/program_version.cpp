#include "common/program_version.h"

static QString two_wide(int part)
{
  // A blank and "-" both sort before the digits, so " -" comes before " 1", and " 9" before "10".
  if (part == 0)
    return QStringLiteral(" -");
  // The last argument cuts longer numbers to two characters: 123 becomes "12".
  return QString::number(part).rightJustified(2, u' ', true);
}

QString version_text(int major, int minor, int revision)
{
  return two_wide(major) + u'.' + two_wide(minor) + u'.' + two_wide(revision);
}

QString program_version_text()
{
  return version_text(BRIM_VERSION_MAJOR, BRIM_VERSION_MINOR, BRIM_VERSION_PATCH);
}
