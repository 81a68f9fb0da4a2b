// The graphics screen as one sixel image (libsixel), for terminals that show sixel graphics.
#pragma once

#include <string>

#include "platform/graphics/graphics_screen.h"
#include "platform/graphics/png_image.h"

namespace suite {

// The whole screen as one sixel image (from the device control string to its end), a set pixel
// white on black. With a size given the image is scaled to it (nearest pixel), so that it covers
// the terminal's 80 x 25 cells; 0 keeps the screen's own size.
std::string EncodeSixel(const GraphicsScreen& screen, int width = 0, int height = 0);
// A part of that image: its pixels x0 to x1 across and y0 to y1 down (inclusive, within the
// width x height image), exactly as they are in the whole one, to be drawn over it in place.
std::string EncodeSixelPart(const GraphicsScreen& screen, int width, int height, int x0, int y0,
                            int x1, int y1);

// Decodes a sixel image back; a pixel counts as set when its colour is lighter than mid-grey.
// False when libsixel cannot read it.
bool DecodeSixel(const std::string& data, Bitmap& image);

}  // namespace suite
