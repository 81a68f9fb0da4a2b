// The no-op stand-in of a program that a timed program starts, so that only the timed program's
// own work is measured. Called GX (by a link of that name) it copies the plot file to OUT as the
// plot printer keeps its drawing ("GX PLOT.PLT PLOT.GX"); under any other name it takes the block
// it is handed (removes the file SUITE_SHARED names) and ends, as a report program that is
// handed back to would. Not a test: run_bench.sh links it in place of those programs.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  const char* slash = std::strrchr(argv[0], '/');
  const std::string name = slash ? slash + 1 : argv[0];
  if (name == "GX") {
    if (argc < 2) return 2;
    if (argc < 3) return 0;
    std::FILE* in = std::fopen(argv[1], "rb");
    std::FILE* out = in ? std::fopen(argv[2], "wb") : nullptr;
    if (!out) return 1;
    char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;) std::fwrite(buf, 1, n, out);
    std::fclose(in);
    return std::fclose(out) == 0 ? 0 : 1;
  }
  if (const char* shared = std::getenv("SUITE_SHARED")) std::remove(shared);
  return 0;
}
