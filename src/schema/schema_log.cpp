/*
 * Defines the "brim.schema" logging category that the header only declares.
 */
#include "schema/schema_log.h"

Q_LOGGING_CATEGORY(lcSchema, "brim.schema")
