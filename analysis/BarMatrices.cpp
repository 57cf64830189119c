#include "analysis/BarMatrices.h"
namespace lorvana {
void BuildLocalStiffness(const ModelStore&, int32_t, BarMatrix&) {}
void BuildRotation(const ModelStore&, int32_t, BarMatrix&) {}
}  // namespace lorvana
