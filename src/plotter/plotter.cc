#include "plotter/plotter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "plotter/stroke_font.h"

namespace suite::plotter {

bool Drawing::Bounds(Point& lowest, Point& highest) const {
  if (strokes.empty()) return false;
  lowest = low;
  highest = high;
  return true;
}

namespace {

constexpr double kUnitsPerCm = 400;
// SI's default character size after IN (cm), as the plotter has it.
constexpr double kDefaultWidthCm = 0.187, kDefaultHeightCm = 0.269;
// A vector is drawn solid rather than split into more dashes than this.
constexpr double kMaxDashes = 20000;

// The plotter's line types as runs of the pattern: pen down, pen up, ... in fractions of the
// pattern length; a run of 0 pen down is a dot. Type 0 (a dot at each point plotted) is apart.
// Type 2 (half dashes) starts in the middle of a dash, as the reference renderer draws it.
struct Pattern {
  int runs;
  double run[6];
};
constexpr Pattern kPatterns[7] = {
    {0, {}},
    {2, {0, 1}},
    {4, {0.25, 0.5, 0.25, 0}},
    {2, {0.7, 0.3}},
    {4, {0.8, 0.1, 0, 0.1}},
    {4, {0.7, 0.1, 0.1, 0.1}},
    {6, {0.5, 0.1, 0.1, 0.1, 0.1, 0.1}},
};

bool IsLetter(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

class Reader {
 public:
  explicit Reader(std::string_view plot) : plot_(plot) { Initialize(); }

  Drawing Read() {
    while (at_ < plot_.size() && !drawing_.tooLarge) {
      if (!(IsLetter(plot_[at_]) && at_ + 1 < plot_.size() && IsLetter(plot_[at_ + 1]))) {
        ++at_;
        continue;
      }
      const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(plot_[at_])));
      const char b = static_cast<char>(std::toupper(static_cast<unsigned char>(plot_[at_ + 1])));
      at_ += 2;
      Instruction(a, b);
    }
    return std::move(drawing_);
  }

 private:
  // ---- reading the stream --------------------------------------------------------------------

  // The numeric parameters up to the terminator (taken) or the next instruction's letters.
  std::vector<double> Numbers() {
    std::vector<double> numbers;
    while (at_ < plot_.size() && plot_[at_] != ';' && !IsLetter(plot_[at_])) {
      const char c = plot_[at_];
      if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
        const size_t start = at_;
        while (at_ < plot_.size() &&
               (std::isdigit(static_cast<unsigned char>(plot_[at_])) || plot_[at_] == '.' ||
                plot_[at_] == '-' || plot_[at_] == '+')) {
          ++at_;
        }
        const std::string text(plot_.substr(start, at_ - start));
        double v = std::strtod(text.c_str(), nullptr);
        numbers.push_back(std::isfinite(v) ? std::clamp(v, -1e9, 1e9) : 0);
      } else {
        ++at_;
      }
    }
    if (at_ < plot_.size() && plot_[at_] == ';') ++at_;
    return numbers;
  }

  void Instruction(char a, char b) {
    const int op = a << 8 | b;
    auto is = [](const char* name) { return name[0] << 8 | name[1]; };
    if (op == is("LB")) {
      const size_t end = plot_.find('\x03', at_);
      const std::string_view text =
          plot_.substr(at_, end == std::string_view::npos ? std::string_view::npos : end - at_);
      at_ = end == std::string_view::npos ? plot_.size() : end + 1;
      Label(text);
      return;
    }
    if (op == is("SM")) {
      // The symbol is the one character after the letters; a terminator right after ends the mode.
      symbol_ = 0;
      if (at_ < plot_.size() && plot_[at_] != ';') {
        symbol_ = static_cast<unsigned char>(plot_[at_]);
        ++at_;
      }
      if (at_ < plot_.size() && plot_[at_] == ';') ++at_;
      return;
    }
    const std::vector<double> n = Numbers();
    if (op == is("IN")) {
      Initialize();
    } else if (op == is("IP")) {
      if (n.size() >= 4) {
        p1_ = {n[0], n[1]};
        p2_ = {n[2], n[3]};
      } else if (n.size() >= 2) {
        p2_ = {p2_.x + n[0] - p1_.x, p2_.y + n[1] - p1_.y};
        p1_ = {n[0], n[1]};
      } else {
        p1_ = kDefaultP1;
        p2_ = kDefaultP2;
      }
    } else if (op == is("SC")) {
      scaled_ = n.size() >= 4 && n[0] != n[1] && n[2] != n[3];
      if (scaled_) {
        sc_[0] = n[0];
        sc_[1] = n[1];
        sc_[2] = n[2];
        sc_[3] = n[3];
      }
    } else if (op == is("SP")) {
      // The plotter lifts the pen to change pens, and puts it down only when told again.
      pen_ = n.empty() ? 0 : static_cast<int>(n[0]);
      penDown_ = false;
      Lift();
      phase_ = 0;
      run_ = 0;
    } else if (op == is("PU") || op == is("PD")) {
      penDown_ = op == is("PD");
      if (!penDown_) {
        Lift();
        phase_ = 0;
        run_ = 0;
      }
      Plot(n, false);
    } else if (op == is("PA")) {
      Plot(n, false);
    } else if (op == is("PR")) {
      Plot(n, true);
    } else if (op == is("LT")) {
      lineType_ = n.empty() ? -1 : std::min(6, static_cast<int>(std::fabs(n[0])));
      if (n.size() >= 2 && n[1] > 0) patternPercent_ = n[1];
      phase_ = 0;
      run_ = 0;
    } else if (op == is("TL")) {
      tickUp_ = n.size() >= 1 ? n[0] : 0.5;
      tickDown_ = n.size() >= 2 ? n[1] : 0.5;
    } else if (op == is("XT")) {
      const double h = p2_.y - p1_.y;
      Tick({pos_.x, pos_.y - h * tickDown_ / 100}, {pos_.x, pos_.y + h * tickUp_ / 100});
    } else if (op == is("YT")) {
      const double w = p2_.x - p1_.x;
      Tick({pos_.x - w * tickDown_ / 100, pos_.y}, {pos_.x + w * tickUp_ / 100, pos_.y});
    } else if (op == is("SI")) {
      charWidth_ = (n.size() >= 2 ? n[0] : kDefaultWidthCm) * kUnitsPerCm;
      charHeight_ = (n.size() >= 2 ? n[1] : kDefaultHeightCm) * kUnitsPerCm;
    } else if (op == is("DI")) {
      double run = n.size() >= 2 ? n[0] : 1, rise = n.size() >= 2 ? n[1] : 0;
      const double length = std::hypot(run, rise);
      if (length > 0) {
        dir_ = {run / length, rise / length};
      }
    } else if (op == is("CP")) {
      Lift();
      if (n.size() >= 2) {
        // Spaces and lines from the pen; the line's start stays where it was.
        pos_ = Along(pos_, n[0] * 1.5 * charWidth_, n[1] * 2 * charHeight_);
      } else {
        crPoint_ = Along(crPoint_, 0, -2 * charHeight_);
        Move(crPoint_);
      }
    } else if (op == is("EA")) {
      if (n.size() >= 2) {
        const Point c = ToPlotter({n[0], n[1]});
        const Point start = pos_;
        Lift();
        Segment(start, {c.x, start.y}, true);
        Segment({c.x, start.y}, c, true);
        Segment(c, {start.x, c.y}, true);
        Segment({start.x, c.y}, start, true);
        Lift();
      }
    } else if (op == is("UC")) {
      UserCharacter(n);
    }
    // VS and every other instruction: nothing to draw.
  }

  // ---- the plotter's state -------------------------------------------------------------------

  void Initialize() {
    p1_ = kDefaultP1;
    p2_ = kDefaultP2;
    scaled_ = false;
    penDown_ = false;
    pen_ = pen_ < 0 ? 1 : pen_;
    lineType_ = -1;
    patternPercent_ = 4;
    phase_ = 0;
    run_ = 0;
    tickUp_ = tickDown_ = 0.5;
    charWidth_ = kDefaultWidthCm * kUnitsPerCm;
    charHeight_ = kDefaultHeightCm * kUnitsPerCm;
    dir_ = {1, 0};
    symbol_ = 0;
    Lift();
    Move(pos_);
  }

  Point ToPlotter(Point user) const {
    if (!scaled_) return user;
    return {p1_.x + (user.x - sc_[0]) * (p2_.x - p1_.x) / (sc_[1] - sc_[0]),
            p1_.y + (user.y - sc_[2]) * (p2_.y - p1_.y) / (sc_[3] - sc_[2])};
  }
  // A relative move in user units as plotter units.
  Point RelativeToPlotter(Point d) const {
    if (!scaled_) return d;
    return {d.x * (p2_.x - p1_.x) / (sc_[1] - sc_[0]), d.y * (p2_.y - p1_.y) / (sc_[3] - sc_[2])};
  }

  // `from` moved `run` along the label direction and `rise` across it (to its left).
  Point Along(Point from, double run, double rise) const {
    return {from.x + run * dir_.x - rise * dir_.y, from.y + run * dir_.y + rise * dir_.x};
  }

  // The pen goes to `to` without drawing; a label's line starts again from there.
  void Move(Point to) {
    pos_ = to;
    crPoint_ = to;
  }

  // The next stroke starts afresh (the pen was lifted or changed).
  void Lift() { open_ = false; }

  bool Full() {
    if (points_ < kMaxPoints) return false;
    drawing_.tooLarge = true;
    return true;
  }

  // Widens the drawing's box to take in `p`.
  void Take(Point p) {
    if (points_ == 0) {
      drawing_.low = drawing_.high = p;
    } else {
      drawing_.low.x = std::min(drawing_.low.x, p.x);
      drawing_.low.y = std::min(drawing_.low.y, p.y);
      drawing_.high.x = std::max(drawing_.high.x, p.x);
      drawing_.high.y = std::max(drawing_.high.y, p.y);
    }
  }

  // A line from `a` to `b` in plotter units with the pen down, joined to the stroke before when
  // that ended at `a`.
  void Line(Point a, Point b) {
    if (pen_ <= 0 || Full()) return;
    if (!open_ || drawing_.strokes.empty()) {
      drawing_.strokes.push_back({pen_, {a}, inCharacter_});
      Take(a);
      ++points_;
      open_ = true;
    }
    drawing_.strokes.back().points.push_back(b);
    Take(b);
    ++points_;
  }
  void Dot(Point p) {
    if (pen_ <= 0 || Full()) return;
    drawing_.strokes.push_back({pen_, {p}});
    Take(p);
    ++points_;
    open_ = false;
  }

  // One vector with the pen down in the current line type; the pattern runs on from the vector
  // before. `solid` draws it solid whatever the line type (ticks, edges).
  void Segment(Point a, Point b, bool solid) {
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (solid || lineType_ < 0) {
      Line(a, b);
      return;
    }
    if (lineType_ == 0) {
      Dot(b);
      return;
    }
    const double patternLength = std::hypot(p2_.x - p1_.x, p2_.y - p1_.y) * patternPercent_ / 100;
    if (patternLength <= 0 || length / patternLength > kMaxDashes) {
      Line(a, b);
      return;
    }
    const Pattern& p = kPatterns[lineType_];
    double done = 0;
    while (done < length || (done == 0 && length == 0)) {
      const double runLength = p.run[run_] * patternLength;
      const bool down = run_ % 2 == 0;
      if (down && runLength == 0 && phase_ == 0) Dot(Between(a, b, done, length));
      const double step = std::min(runLength - phase_, length - done);
      if (down && step > 0) {
        Line(Between(a, b, done, length), Between(a, b, done + step, length));
      } else if (!down && step > 0) {
        Lift();
      }
      done += step;
      phase_ += step;
      if (phase_ >= runLength) {
        // A dash goes on through a gap of no length (half dashes meeting).
        phase_ = 0;
        run_ = (run_ + 1) % p.runs;
        if (run_ % 2 == 1 && p.run[run_] > 0) Lift();
      }
      if (length == 0) break;
    }
  }
  static Point Between(Point a, Point b, double done, double length) {
    if (length <= 0) return a;
    const double t = done / length;
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }

  // PA, PR, PU and PD with their coordinates: to each point in turn, drawing when the pen is down
  // and marking each point with the symbol in symbol mode.
  void Plot(const std::vector<double>& n, bool relative) {
    for (size_t i = 0; i + 1 < n.size(); i += 2) {
      Point to;
      if (relative) {
        const Point d = RelativeToPlotter({n[i], n[i + 1]});
        to = {pos_.x + d.x, pos_.y + d.y};
      } else {
        to = ToPlotter({n[i], n[i + 1]});
      }
      if (penDown_) {
        Segment(pos_, to, false);
      } else {
        // The pattern of a line type starts again with each line the pen is put down for.
        phase_ = 0;
        run_ = 0;
      }
      Move(to);
      if (symbol_ != 0) Symbol(to);
    }
  }

  void Tick(Point a, Point b) {
    Lift();
    Line(a, b);
    Lift();
  }

  // ---- characters ----------------------------------------------------------------------------

  // Draws character `c` with its body's lower left corner at `origin`.
  void Character(unsigned char c, Point origin) {
    const StrokeGlyph* g = GlyphOf(c);
    if (g == nullptr || c == ' ') return;
    const std::string_view path = g->path;
    int low = 127, high = -128;
    for (size_t i = 0; i + 1 < path.size(); i += 2) {
      if (path[i] == ' ' && path[i + 1] == 'R') continue;
      low = std::min(low, path[i] - 'R');
      high = std::max(high, path[i] - 'R');
    }
    if (low > high) return;
    // The capitals are 14 units wide at most but a few (M, W): those are narrowed to the body.
    const double xScale = charWidth_ / std::max(14, high - low);
    const double yScale = charHeight_ / kStrokeCapHeight;
    const double centre = (low + high) / 2.0;
    Lift();
    inCharacter_ = true;
    bool up = true;
    Point last;
    for (size_t i = 0; i + 1 < path.size(); i += 2) {
      if (path[i] == ' ' && path[i + 1] == 'R') {
        up = true;
        continue;
      }
      const Point p = Along(origin, charWidth_ / 2 + (path[i] - 'R' - centre) * xScale,
                            (kStrokeBaseline - (path[i + 1] - 'R')) * yScale);
      if (up) {
        Lift();
        up = false;
      } else {
        Line(last, p);
      }
      last = p;
    }
    Lift();
    inCharacter_ = false;
  }

  void Label(std::string_view text) {
    Lift();
    Point lineStart = pos_;
    Point boxStart, boxEnd;
    bool inBox = false;
    auto closeBox = [&] {
      if (inBox) {
        drawing_.labels.push_back(
            {boxStart, boxEnd, Along(boxEnd, 0, charHeight_), Along(boxStart, 0, charHeight_)});
      }
      inBox = false;
    };
    for (char ch : text) {
      const unsigned char c = static_cast<unsigned char>(ch);
      if (c == '\r') {
        closeBox();
        pos_ = lineStart;
      } else if (c == '\n') {
        closeBox();
        pos_ = Along(pos_, 0, -2 * charHeight_);
        lineStart = Along(lineStart, 0, -2 * charHeight_);
      } else if (c == '\b') {
        closeBox();
        pos_ = Along(pos_, -1.5 * charWidth_, 0);
      } else {
        if (c != ' ' && GlyphOf(c) != nullptr) {
          if (!inBox) boxStart = pos_;
          inBox = true;
          boxEnd = Along(pos_, charWidth_, 0);
          Character(c, pos_);
        }
        pos_ = Along(pos_, 1.5 * charWidth_, 0);
      }
      if (drawing_.tooLarge) return;
    }
    closeBox();
    Lift();
  }

  // The symbol of symbol mode, its body centred on the point.
  void Symbol(Point at) {
    const Point origin = Along(at, -charWidth_ / 2, -charHeight_ / 2);
    if (GlyphOf(symbol_) != nullptr && symbol_ != ' ') {
      const Point end = Along(origin, charWidth_, 0);
      drawing_.symbols.push_back(
          {origin, end, Along(end, 0, charHeight_), Along(origin, 0, charHeight_)});
    }
    Character(symbol_, origin);
    Lift();
  }

  // UC: moves in a grid of a quarter of the character width across and an eighth of its height
  // up, from the character's lower left corner; 99 puts the pen down, -99 lifts it. The pen then
  // goes on by one character, as after a label's character.
  void UserCharacter(const std::vector<double>& n) {
    const Point start = pos_;
    const Point end = Along(start, charWidth_, 0);
    drawing_.labels.push_back(
        {start, end, Along(end, 0, charHeight_), Along(start, 0, charHeight_)});
    Point at = pos_;
    bool down = false;
    Lift();
    inCharacter_ = true;
    for (size_t i = 0; i < n.size();) {
      if (n[i] >= 99) {
        down = true;
        ++i;
        continue;
      }
      if (n[i] <= -99) {
        down = false;
        Lift();
        ++i;
        continue;
      }
      if (i + 1 >= n.size()) break;
      const Point to = Along(at, n[i] * charWidth_ / 4, n[i + 1] * charHeight_ / 8);
      if (down) Line(at, to);
      at = to;
      i += 2;
    }
    Lift();
    inCharacter_ = false;
    pos_ = Along(start, 1.5 * charWidth_, 0);
  }

  std::string_view plot_;
  size_t at_ = 0;
  Drawing drawing_;
  size_t points_ = 0;

  Point p1_, p2_;
  bool scaled_ = false;
  double sc_[4] = {0, 1, 0, 1};
  Point pos_, crPoint_;
  bool penDown_ = false;
  int pen_ = -1;
  bool open_ = false;         // the last stroke ends at the pen and may go on
  bool inCharacter_ = false;  // drawing a character
  int lineType_ = -1;         // -1: solid
  double patternPercent_ = 4;
  double phase_ = 0;  // how far into the current run of the pattern
  int run_ = 0;
  double tickUp_ = 0.5, tickDown_ = 0.5;
  double charWidth_ = 0, charHeight_ = 0;
  Point dir_{1, 0};
  unsigned char symbol_ = 0;
};

}  // namespace

Drawing ReadPlot(std::string_view hpgl) {
  return Reader(hpgl).Read();
}

}  // namespace suite::plotter
