// The slab stands on the store.
#include "model/Tables.h"
