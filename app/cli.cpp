#include "app/RunAnalysis.h"
int main() { return 0; }
