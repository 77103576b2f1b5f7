#pragma once

#include <QLoggingCategory>

// Log of the schema work: failing upgrade steps, derived objects and work-table removals.
Q_DECLARE_LOGGING_CATEGORY(lcSchema)
