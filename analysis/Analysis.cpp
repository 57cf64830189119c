/*
 * Defines three analysis stages whose empty bodies leave the store unchanged.
 */
#include "analysis/Analysis.h"
namespace lorvana {
void AssembleStiffness(ModelStore&) {}
void SolveDisplacements(ModelStore&) {}
void ComputeEndForces(ModelStore&) {}
}  // namespace lorvana
