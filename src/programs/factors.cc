// FACTORS: the analysis of variance of designed experiments, started from STATHUB's menu, and
// FACTORS --analyse FILE.CSV [--level 5] for scripts.
#include "factors/factors_program.h"

int main(int argc, char** argv) {
  return suite::factors::FactorsMain(argc, argv);
}
