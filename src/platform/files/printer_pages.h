// Pages that go to the printer as pictures or drawings, whatever made them: a screen dump, a
// plotted page. With a printer file each picture goes beside it as the next numbered PNG.
#pragma once

#include <string>
#include <string_view>

#include "platform/files/printer.h"

namespace suite {

// Sends a page already encoded as PNG to the printer, as the print-screen service sends a screen.
// `watch`, when given, watches the printer as the Printer's does.
std::string PrintImagePage(const std::string& png, std::string_view after = {},
                           PrintWatch* watch = nullptr);

// Sends a drawing to the printer: the PDF printer takes the SVG as a vector page, every other
// printer the same page as a picture (`png`, as PrintImagePage sends it).
std::string PrintDrawingPage(const std::string& svg, const std::string& png,
                             PrintWatch* watch = nullptr);

// Where the next image of a printer file goes: NAME-NNNN.png beside it, NNNN the number after the
// highest one there (of any width; four digits at least). Names the numbering cannot go on from
// (past 18 digits, or a number with no free next one below 10^18) are skipped.
std::string NextPrinterImagePath(const std::string& printerFile);

}  // namespace suite
