// SPCVIEW: the report program of the control-chart half, started by the data manager with the
// chart block (or with --block FILE).
#include "spcview/spcview.h"

int main(int argc, char** argv) {
  return suite::SpcviewMain(argc, argv);
}
