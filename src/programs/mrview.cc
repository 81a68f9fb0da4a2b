// MRVIEW, the report program of individual measurements.
#include "mrview/mrview.h"

int main(int argc, char** argv) {
  return suite::MrviewMain(argc, argv);
}
