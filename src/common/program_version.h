#pragma once

#include <QString>

// The program version as the system writes it: major, minor and revision, each two characters
// wide (a one-digit number with a leading blank, a zero as a blank and "-"), joined by ".", so
// that comparing two such texts as plain strings orders them by version.
QString version_text(int major, int minor, int revision);

// This program's version text ("24. 1. 1").
QString program_version_text();
