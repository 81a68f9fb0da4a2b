// Turns two console fonts (PSF version 1 or 2, uncompressed) into the glyph tables of the graphics
// screen: code-page-437 characters looked up through each font's Unicode table.
//
//   make_console_font OUT.cc FONT8x8.psf FONT8x14.psf [MORE8x14.psf...]
//
// The 8 x 14 fonts are tried in order for each character. A character no font has a glyph for is
// drawn blank and named on standard error; the build fails only when a font cannot be read or has
// the wrong size.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/core/cp437.h"

namespace {

struct Font {
  int width = 0, height = 0, bytesPerRow = 0;
  std::vector<std::vector<uint8_t>> glyphs;
  std::map<char32_t, int> byCode;
};

uint32_t Le32(const std::vector<uint8_t>& d, size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

bool Fail(const std::string& path, const char* why) {
  std::fprintf(stderr, "make_console_font: %s: %s\n", path.c_str(), why);
  return false;
}

// Decodes UTF-8 sequences of a PSF2 Unicode table entry; only single code points are taken.
void ReadPsf2Table(const std::vector<uint8_t>& d, size_t at, Font& f) {
  int glyph = 0;
  bool single = true;
  while (at < d.size() && glyph < static_cast<int>(f.glyphs.size())) {
    uint8_t b = d[at];
    if (b == 0xFF) {
      ++glyph;
      single = true;
      ++at;
      continue;
    }
    if (b == 0xFE) {  // the sequences of several code points that follow are skipped
      single = false;
      ++at;
      continue;
    }
    char32_t cp = b;
    int extra = 0;
    if (b >= 0xF0)
      cp = b & 7, extra = 3;
    else if (b >= 0xE0)
      cp = b & 15, extra = 2;
    else if (b >= 0xC0)
      cp = b & 31, extra = 1;
    ++at;
    for (int i = 0; i < extra && at < d.size(); ++i) cp = cp << 6 | (d[at++] & 63);
    if (single) f.byCode.emplace(cp, glyph);
  }
}

bool ReadFont(const std::string& path, Font& f) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(path, "cannot open");
  std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t tableAt = 0;
  bool hasTable = false, psf2 = false;
  int count = 0, bytesPerGlyph = 0;
  size_t dataAt = 0;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    int mode = d[2];
    f.height = d[3];
    f.width = 8;
    count = (mode & 1) ? 512 : 256;
    hasTable = (mode & 6) != 0;
    bytesPerGlyph = f.height;
    dataAt = 4;
  } else if (d.size() >= 32 && Le32(d, 0) == 0x864AB572u) {
    psf2 = true;
    dataAt = Le32(d, 8);
    hasTable = (Le32(d, 12) & 1) != 0;
    count = static_cast<int>(Le32(d, 16));
    bytesPerGlyph = static_cast<int>(Le32(d, 20));
    f.height = static_cast<int>(Le32(d, 24));
    f.width = static_cast<int>(Le32(d, 28));
  } else {
    return Fail(path, "not a PSF font");
  }
  f.bytesPerRow = (f.width + 7) / 8;
  if (d.size() < dataAt + static_cast<size_t>(count) * bytesPerGlyph)
    return Fail(path, "cut short");
  for (int g = 0; g < count; ++g) {
    auto from = d.begin() + static_cast<long>(dataAt + static_cast<size_t>(g) * bytesPerGlyph);
    f.glyphs.emplace_back(from, from + bytesPerGlyph);
  }
  tableAt = dataAt + static_cast<size_t>(count) * bytesPerGlyph;
  if (!hasTable) return Fail(path, "has no Unicode table");
  if (psf2) {
    ReadPsf2Table(d, tableAt, f);
    return true;
  }
  int glyph = 0;
  bool single = true;
  for (size_t at = tableAt; at + 1 < d.size() && glyph < count; at += 2) {
    unsigned u = d[at] | d[at + 1] << 8;
    if (u == 0xFFFF) {
      ++glyph;
      single = true;
    } else if (u == 0xFFFE) {
      single = false;
    } else if (single) {
      f.byCode.emplace(u, glyph);
    }
  }
  return true;
}

using Glyph = std::vector<uint8_t>;

// The glyph of a code point in the first font that has one; empty when none has. A glyph
// without a single pixel (some fonts map a character to an empty cell) does not count.
Glyph Lookup(const std::vector<Font>& fonts, char32_t code) {
  for (const Font& f : fonts) {
    auto it = f.byCode.find(code);
    if (it == f.byCode.end()) continue;
    const auto& g = f.glyphs[it->second];
    Glyph rows(f.height);
    bool any = false;
    for (int r = 0; r < f.height; ++r) {
      rows[r] = g[static_cast<size_t>(r) * f.bytesPerRow];
      any = any || rows[r] != 0;
    }
    if (any) return rows;
  }
  return {};
}

bool IsBlank(int ch) {
  char32_t code = suite::kCp437Unicode[ch];
  return ch == 0 || code == U' ' || code == 0xA0;
}

void WriteTable(FILE* out, const char* name, const std::vector<Glyph>& glyphs, int rows) {
  std::fprintf(out, "extern const uint8_t %s[256][%d];\nconst uint8_t %s[256][%d] = {\n", name,
               rows, name, rows);
  for (const Glyph& g : glyphs) {
    std::fprintf(out, "  {");
    for (int r = 0; r < rows; ++r) std::fprintf(out, "%s0x%02X", r ? ", " : "", g[r]);
    std::fprintf(out, "},\n");
  }
  std::fprintf(out, "};\n\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: make_console_font OUT.cc FONT8x8.psf FONT8x14.psf [MORE8x14.psf...]\n");
    return 2;
  }
  std::vector<Font> small(1), tall(argc - 3);
  if (!ReadFont(argv[2], small[0])) return 1;
  if (small[0].width != 8 || small[0].height != 8) return Fail(argv[2], "is not 8 x 8"), 1;
  for (int i = 3; i < argc; ++i) {
    if (!ReadFont(argv[i], tall[i - 3])) return 1;
    if (tall[i - 3].width != 8 || tall[i - 3].height != 14)
      return Fail(argv[i], "is not 8 x 14"), 1;
  }
  // The 8 x 14 glyphs come from the first font that has one; an 8 x 8 glyph the small font lacks
  // is the 8 x 14 one with its rows thinned out.
  std::vector<Glyph> glyphs8, glyphs14;
  std::string missing;
  for (int ch = 0; ch < 256; ++ch) {
    char32_t code = suite::kCp437Unicode[ch];
    Glyph g14 = IsBlank(ch) ? Glyph(14, 0) : Lookup(tall, code);
    Glyph g8 = IsBlank(ch) ? Glyph(8, 0) : Lookup(small, code);
    if (g14.empty()) {
      missing += " " + std::to_string(ch);
      g14.assign(14, 0);
    }
    if (g8.empty()) {
      g8.assign(8, 0);
      for (int r = 0; r < 8; ++r) g8[r] = g14[(2 * r + 1) * 14 / 16];
    }
    glyphs8.push_back(g8);
    glyphs14.push_back(g14);
  }
  if (!missing.empty()) {
    std::fprintf(stderr, "make_console_font: no font has a glyph for characters%s (drawn blank)\n",
                 missing.c_str());
  }
  FILE* out = std::fopen(argv[1], "w");
  if (!out) return Fail(argv[1], "cannot write"), 1;
  std::fprintf(out,
               "// Generated by make_console_font from Debian's console fonts; do not edit.\n"
               "#include <cstdint>\n\nnamespace suite {\n\n");
  WriteTable(out, "kConsoleFont8x8", glyphs8, 8);
  WriteTable(out, "kConsoleFont8x14", glyphs14, 14);
  std::fprintf(out, "}  // namespace suite\n");
  return std::fclose(out) == 0 ? 0 : 1;
}
