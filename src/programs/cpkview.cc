// CPKVIEW, the capability reporting module of the control-chart half.
#include "cpkview/cpkview.h"

int main(int argc, char** argv) {
  return suite::CpkviewMain(argc, argv);
}
