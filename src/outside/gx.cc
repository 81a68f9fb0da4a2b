// GX stand-in: the plot printer run as a child ("GX PLOT.PLT PLOT.GX"). It checks that its input
// file exists and ends at once: status 0 when it does, 1 when it does not (with a message).
#include <cstdio>

#include "platform/files.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "GX: usage: GX PLOTFILE [OUTFILE]\n");
    return 2;
  }
  if (!suite::FileExists(argv[1])) {
    std::fprintf(stderr, "GX: %s not found\n", argv[1]);
    return 1;
  }
  return 0;
}
