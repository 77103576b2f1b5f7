#include "common/recordset.h"
