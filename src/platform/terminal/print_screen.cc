#include "platform/terminal/print_screen.h"

#include <array>
#include <cstring>
#include <string_view>

#include "platform/files/pdf_pages.h"
#include "platform/files/printer.h"
#include "platform/graphics/console_font.h"

namespace suite {
namespace {

// Rough brightness of the 16 text colours, to tell which of a cell's two colours is lighter.
constexpr int kBrightness[16] = {0, 2, 5, 6, 3, 4, 5, 9, 6, 8, 11, 12, 8, 10, 13, 15};

}  // namespace

Bitmap TextScreenBitmap(const TextScreen& screen) {
  constexpr int kCellW = 9, kCellH = 14;
  Bitmap b{TextScreen::kCols * kCellW, TextScreen::kRows * kCellH, {}};
  b.pixels.assign(static_cast<size_t>(b.width) * b.height, 0);
  for (int r = 1; r <= TextScreen::kRows; ++r) {
    for (int c = 1; c <= TextScreen::kCols; ++c) {
      const Cell& cell = screen.At(r, c);
      bool inverse = kBrightness[cell.bg & 15] > kBrightness[cell.fg & 15];
      bool hidden = cell.fg == cell.bg;
      const uint8_t* glyph = kConsoleFont8x14[cell.ch];
      for (int y = 0; y < kCellH; ++y) {
        uint8_t bits = hidden ? 0 : glyph[y];
        for (int x = 0; x < kCellW; ++x) {
          bool on = x < 8 ? (bits >> (7 - x)) & 1 : ExtendsIntoNinthColumn(cell.ch) && (bits & 1);
          b.pixels[static_cast<size_t>((r - 1) * kCellH + y) * b.width + (c - 1) * kCellW + x] =
              on != inverse ? 1 : 0;
        }
      }
    }
  }
  return b;
}

PrintPage ScreenPage(const Terminal& term) {
  Bitmap text;
  if (!term.graphics()) text = TextScreenBitmap(term.screen());
  const int width = term.graphics() ? term.graphics()->Width() : text.width;
  const int height = term.graphics() ? term.graphics()->Height() : text.height;
  const uint8_t* pixels = term.graphics() ? term.graphics()->Pixels().data() : text.pixels.data();
  PrintPage page;
  PackedBitmap& out = page.image;
  out.width = width * 2;
  out.height = out.width * 3 / 4;
  const size_t rowBytes = out.RowBytes();
  out.rows.resize(rowBytes * static_cast<size_t>(out.height));
  // Each screen pixel (a byte of 0 or 1) becomes two dots: eight pixels gathered into one byte,
  // leftmost in the top bit (the multiplication moves byte k of the word to bit 7 - k of its top
  // byte), then spread to sixteen dots.
  static const std::array<uint16_t, 256> kSpread = [] {
    std::array<uint16_t, 256> t{};
    for (int b = 0; b < 256; ++b)
      for (int k = 0; k < 8; ++k)
        if (b & (1 << k)) t[b] |= static_cast<uint16_t>(3u << (2 * k));
    return t;
  }();
  auto doubled = [&](int sy, uint8_t* row) {
    const uint8_t* from = pixels + static_cast<size_t>(sy) * width;
    int x = 0;
    for (; x + 8 <= width; x += 8) {
      uint64_t word;
      std::memcpy(&word, from + x, 8);
      uint16_t dots = kSpread[(word * 0x8040201008040201ULL) >> 56];
      row[x / 4] = static_cast<uint8_t>(dots >> 8);
      row[x / 4 + 1] = static_cast<uint8_t>(dots);
    }
    for (; x < width; ++x) {
      uint8_t& b = row[x / 4];
      if (x % 4 == 0) b = 0;
      if (from[x]) b |= static_cast<uint8_t>(0xC0 >> (2 * (x % 4)));
    }
  };
  int madeFrom = -1;  // the screen row the page row before was made from
  for (int y = 0; y < out.height; ++y) {
    int sy = static_cast<int>(static_cast<long>(y) * height / out.height);
    uint8_t* row = out.rows.data() + static_cast<size_t>(y) * rowBytes;
    if (sy == madeFrom) {
      std::memcpy(row, row - rowBytes, rowBytes);
    } else {
      doubled(sy, row);
      madeFrom = sy;
    }
  }
  page.dotsPerInch = out.width / 8;
  return page;
}

std::string PrintScreen(const Terminal& term, std::string_view after) {
  PrintPage page = ScreenPage(term);
  std::string png = EncodePng(page.image, true, page.dotsPerInch);
  // A PDF page carries the screen's characters too, as searchable text over the picture.
  if (const PrinterChoice choice = ChoosePrinter(); choice.kind == PrinterKind::kPdf) {
    std::string text;
    for (int r = 1; r <= TextScreen::kRows; ++r)
      text += (term.graphics() ? term.graphics()->RowText(r) : term.screen().RowText(r)) + "\n";
    return PrintPdfPage(choice.setting, "png", png, text, term.printWatch());
  }
  return PrintImagePage(png, after, term.printWatch());
}

}  // namespace suite
