// The plotter's stroke font: one glyph for each printable ASCII character (space to tilde), drawn
// from a Hershey font (public-domain vector fonts; the table is made at build time by
// tools/make_stroke_font.cc from Debian's hershey-fonts-data).
//
// A glyph's coordinates are in Hershey units, y down: the baseline at y = 9, the top of the
// capitals at y = -12, descenders to about y = 16. Each coordinate is a character counted from 'R'
// (so "R" is 0), the path a run of pairs, " R" lifting the pen between strokes.
#pragma once

namespace suite::plotter {

struct StrokeGlyph {
  signed char left, right;  // the bearings: where the next character would start, either side
  const char* path;
};

inline constexpr int kStrokeGlyphCount = 95;
inline constexpr int kStrokeBaseline = 9;
inline constexpr int kStrokeCapHeight = 21;  // from the baseline to the top of the capitals

// The glyphs of characters 32 to 126, in that order.
extern const StrokeGlyph kStrokeGlyphs[kStrokeGlyphCount];

// The glyph of a character, or nullptr for one the font lacks (controls, characters past 126).
inline const StrokeGlyph* GlyphOf(unsigned char c) {
  return c >= 32 && c < 32 + kStrokeGlyphCount ? &kStrokeGlyphs[c - 32] : nullptr;
}

}  // namespace suite::plotter
