// The store: its own headers and the library's are fine, a stage above it is not.
#include <vector>
#include "model/Tables.h"
  #  include "slab/Slab.h"
