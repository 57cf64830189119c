// An export may read the store and the report, never the slab's reader.
#include "model/Store.h"
#include "report/Text.h"
#include <slab/Polygon.h>
