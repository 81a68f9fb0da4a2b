// Turns a Hershey font file (the public-domain vector fonts, ".jhf" as Debian's hershey-fonts-data
// ships them) into the stroke-font table of the plotter: one glyph per printable ASCII character,
// in the file's order (space first).
//
//   make_stroke_font OUT.cc FONT.jhf
//
// A glyph's line is: a five-character number, a three-character count of coordinate pairs (the
// first pair is the left and right bearing), then the pairs, each coordinate a character counted
// from 'R'; " R" lifts the pen. Long glyphs run on over line ends, which are not part of the data.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Glyph {
  int left = 0, right = 0;
  std::string path;  // the pairs after the bearings, as they stand in the file
};

bool ReadFont(const char* file, std::vector<Glyph>& glyphs) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::string data, line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    data += line;
    data += '\n';
  }
  size_t at = 0;
  while (at < data.size()) {
    while (at < data.size() && data[at] == '\n') ++at;
    if (at + 8 > data.size()) break;
    const int count = std::atoi(data.substr(at + 5, 3).c_str());
    at += 8;
    std::string pairs;
    while (at < data.size() && static_cast<int>(pairs.size()) < 2 * count) {
      if (data[at] != '\n') pairs += data[at];
      ++at;
    }
    if (count < 1 || static_cast<int>(pairs.size()) != 2 * count) return false;
    Glyph g;
    g.left = pairs[0] - 'R';
    g.right = pairs[1] - 'R';
    g.path = pairs.substr(2);
    glyphs.push_back(g);
  }
  return glyphs.size() >= 95;
}

std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_stroke_font OUT.cc FONT.jhf\n");
    return 2;
  }
  std::vector<Glyph> glyphs;
  if (!ReadFont(argv[2], glyphs)) {
    std::fprintf(stderr, "make_stroke_font: %s: not a Hershey font of 95 glyphs\n", argv[2]);
    return 1;
  }
  std::string out =
      "// Made by tools/make_stroke_font.cc from a Hershey font; not to be edited.\n"
      "#include \"plotter/stroke_font.h\"\n\n"
      "namespace suite::plotter {\n\n"
      "const StrokeGlyph kStrokeGlyphs[kStrokeGlyphCount] = {\n";
  for (size_t i = 0; i < 95; ++i) {
    out += "    {" + std::to_string(glyphs[i].left) + ", " + std::to_string(glyphs[i].right) +
           ", " + Quoted(glyphs[i].path) + "},\n";
  }
  out += "};\n\n}  // namespace suite::plotter\n";
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "make_stroke_font: %s cannot be written\n", argv[1]);
    return 1;
  }
  return 0;
}
