// The print-screen service: the screen as it shows (the graphics screen, or the text screen drawn
// in the 8 x 14 font) goes to the printer as one image page.
#pragma once

#include <string>
#include <string_view>

#include "platform/files/printer_pages.h"
#include "platform/graphics/png_image.h"
#include "platform/terminal/terminal.h"

namespace suite {

// The page of a screen: dark on white paper, each screen pixel a block of square dots with the
// 4:3 shape of the screen kept (640 x 200 becomes 1280 x 960, 720 x 348 and the 720 x 350 text
// screen 1440 x 1080), at a resolution that makes it 8 inches wide. The page is made in whole
// pixels, row by row: each screen pixel two dots across, each screen row a run of whole page
// rows (the nearest screen row of every page row), packed eight dots to a byte as the one-bit
// PNG takes them.
struct PrintPage {
  PackedBitmap image;  // a set bit is ink
  int dotsPerInch = 0;
};
PrintPage ScreenPage(const Terminal& term);

// The text screen as pixels: 9 x 14 cells, each glyph in its foreground over its background; a
// cell prints its glyph as ink unless its background is the lighter colour (then the cell is
// inked around a blank glyph).
Bitmap TextScreenBitmap(const TextScreen& screen);

// Sends the page to the printer (SUITE_PRINTER, as the Printer takes it): to "|command" as a PNG
// image on its standard input; with a printer file the image goes beside it as the next numbered
// PNG (LPT1.PRN: LPT1-0001.png, LPT1-0002.png, ...) and nothing goes into the file itself; a
// printer device takes the PNG directly. Failures raise the printer's error numbers (68 for a
// command that cannot start, 57 for a failed write or command, 61 for a full disk, and the file
// errors of the printer file).
//
// `after` is the printer text that ends the page (line ends, a form feed): it belongs to the
// page, so a command gets the page alone as one job, a printer file gets the text (written only
// once the image is in place) and a device gets both. Returns where the page went: the image
// file ("LPT1-0017.png"), "|command" or the device.
std::string PrintScreen(const Terminal& term, std::string_view after = {});

}  // namespace suite
