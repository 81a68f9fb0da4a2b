// Turns the screens of a headless run into pictures for the documentation.
//
//   render_screens DUMP PNG_DIR OUT_DIR NAME...
//
// DUMP is the screen file a run wrote (SUITE_SCREEN, with SUITE_SCREEN_COLOURS=1), PNG_DIR the
// folder its graphics screens went to as PNGs (SUITE_SCREEN_PNG). The k-th screen of the dump
// becomes OUT_DIR/NAME_k.png (screens past the names are left out):
// - a text screen in its 16 colours, each cell drawn with the 8 x 14 console font of the graphics
//   screen (640 x 350 pixels);
// - a graphics screen from its headless PNG, each row drawn twice (640 x 400 or 720 x 696) so the
//   picture keeps roughly the screen's shape.
// The pictures depend on nothing but the screens, so the same run makes the same bytes.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/cp437.h"
#include "platform/graphics/console_font.h"
#include "platform/graphics/png_image.h"

namespace {

constexpr int kRows = 25, kCols = 80, kCellWidth = 8, kCellHeight = 14;

// The 16 colours of the PC text screen.
constexpr unsigned char kPalette[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

struct Screen {
  bool graphics = false;
  std::vector<std::string> lines, colours;
};

bool Fail(const std::string& what) {
  std::fprintf(stderr, "render_screens: %s\n", what.c_str());
  return false;
}

std::vector<Screen> ReadDump(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<Screen> screens;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("--- ", 0) == 0) {
      screens.emplace_back();
      screens.back().graphics = line.find(" graphics=") != std::string::npos;
    } else if (!screens.empty()) {
      Screen& s = screens.back();
      (s.lines.size() < kRows ? s.lines : s.colours).push_back(line);
    }
  }
  return screens;
}

// The code-page-437 characters of a UTF-8 screen line (as the screen shows them: "≠" is 216).
std::vector<uint8_t> Cells(const std::string& line) {
  std::vector<uint8_t> cells;
  size_t i = 0;
  while (i < line.size() && cells.size() < kCols) {
    const int lead = static_cast<unsigned char>(line[i++]);
    long code = lead;
    if (lead >= 0x80) {
      code = suite::ReadUtf8(
          lead,
          [&]() -> int { return i < line.size() ? static_cast<unsigned char>(line[i++]) : -1; },
          [](int) {});
    }
    const int ch = code < 0 ? -1 : suite::Utf8ToCp437(static_cast<char32_t>(code));
    cells.push_back(static_cast<uint8_t>(ch < 0 ? ' ' : ch));
  }
  cells.resize(kCols, ' ');
  return cells;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

bool WritePalettePng(const std::string& path, int width, int height,
                     const std::vector<uint8_t>& pixels) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return Fail(path + ": cannot be written");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return Fail(path + ": cannot be written");
  }
  png_init_io(png, f);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int k = 0; k < 16; ++k) palette[k] = {kPalette[k][0], kPalette[k][1], kPalette[k][2]};
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<size_t>(width + 1) / 2);
  for (int y = 0; y < height; ++y) {
    std::fill(row.begin(), row.end(), 0);
    for (int x = 0; x < width; ++x) {
      const uint8_t p = pixels[static_cast<size_t>(y) * width + x];
      row[static_cast<size_t>(x) / 2] |= static_cast<png_byte>(x % 2 == 0 ? p << 4 : p);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0 || Fail(path + ": cannot be written");
}

bool RenderText(const Screen& s, const std::string& path) {
  const int width = kCols * kCellWidth, height = kRows * kCellHeight;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height, 0);
  for (int r = 0; r < kRows; ++r) {
    const std::vector<uint8_t> cells =
        Cells(r < static_cast<int>(s.lines.size()) ? s.lines[r] : "");
    const std::string colours = r < static_cast<int>(s.colours.size()) ? s.colours[r] : "";
    for (int c = 0; c < kCols; ++c) {
      // Without colours the screen's own pair, white on light blue.
      int fg = 15, bg = 9;
      if (colours.size() >= static_cast<size_t>(2 * c + 2)) {
        fg = HexDigit(colours[2 * c]);
        bg = HexDigit(colours[2 * c + 1]);
      }
      const uint8_t* glyph = suite::kConsoleFont8x14[cells[c]];
      for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
          const bool on = (glyph[y] >> (7 - x)) & 1;
          pixels[static_cast<size_t>(r * kCellHeight + y) * width + c * kCellWidth + x] =
              static_cast<uint8_t>(on ? fg : bg);
        }
      }
    }
  }
  return WritePalettePng(path, width, height, pixels);
}

bool RenderGraphics(const std::string& pngPath, const std::string& path) {
  std::ifstream in(pngPath, std::ios::binary);
  std::stringstream data;
  data << in.rdbuf();
  suite::Bitmap screen;
  if (!suite::DecodePng(data.str(), screen)) return Fail(pngPath + ": not a PNG");
  suite::Bitmap tall;
  tall.width = screen.width;
  tall.height = 2 * screen.height;
  tall.pixels.resize(static_cast<size_t>(tall.width) * tall.height);
  for (int y = 0; y < tall.height; ++y)
    for (int x = 0; x < tall.width; ++x)
      tall.pixels[static_cast<size_t>(y) * tall.width + x] = screen.At(x, y / 2) ? 1 : 0;
  std::ofstream out(path, std::ios::binary);
  out << suite::EncodePng(tall, /*inkIsBlack=*/false);
  return out.good() || Fail(path + ": cannot be written");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: render_screens DUMP PNG_DIR OUT_DIR NAME...\n");
    return 2;
  }
  const std::vector<Screen> screens = ReadDump(argv[1]);
  std::vector<std::string> pngs;
  for (const auto& e : std::filesystem::directory_iterator(argv[2]))
    if (e.path().extension() == ".png") pngs.push_back(e.path().string());
  std::sort(pngs.begin(), pngs.end());
  const std::string outDir = argv[3];
  size_t nextPng = 0;
  for (int k = 4; k < argc; ++k) {
    const size_t index = static_cast<size_t>(k - 4);
    if (index >= screens.size()) {
      Fail(std::string("the run showed no screen for ") + argv[k]);
      return 1;
    }
    const std::string path = outDir + "/" + argv[k] + ".png";
    bool ok = false;
    if (screens[index].graphics) {
      if (nextPng >= pngs.size()) {
        Fail(std::string("no PNG of the graphics screen ") + argv[k]);
        return 1;
      }
      ok = RenderGraphics(pngs[nextPng++], path);
    } else {
      ok = RenderText(screens[index], path);
    }
    if (!ok) return 1;
  }
  return 0;
}
