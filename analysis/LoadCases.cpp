#include "analysis/Analysis.h"

namespace lorvana {

void AnalyseLoadCases(ModelStore&) {}

}  // namespace lorvana
