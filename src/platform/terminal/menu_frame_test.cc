#include "platform/terminal/menu_frame.h"

#include <gtest/gtest.h>

#include "platform/terminal/fake_backend.h"

namespace suite {
namespace {

struct Colours {
  int fg, bg;
  bool operator==(const Colours&) const = default;
};

Colours At(const Terminal& t, int row, int col) {
  const Cell& c = t.screen().At(row, col);
  return {c.fg, c.bg};
}

TEST(MenuFrame, DrawsInTheColoursItIsGiven) {
  for (const FrameColours& colours : {FrameColours{}, FrameColours{14, 1, 7, 12}}) {
    FakeBackend backend;
    Terminal t(backend);
    DrawMenuFrame(t, "TITLE", colours);
    EXPECT_EQ(At(t, 1, 1), (Colours{colours.frame, colours.bar}));      // the frame
    EXPECT_EQ(At(t, 10, 40), (Colours{colours.text, colours.screen}));  // inside
    EXPECT_EQ(At(t, 23, 35), (Colours{colours.text, colours.bar}));     // "<Esc> Exit"
    EXPECT_EQ(t.screen().Foreground(), colours.text);
    EXPECT_EQ(t.screen().Background(), colours.screen);

    DrawTwoBoxFrame(t, true, colours);
    EXPECT_EQ(At(t, 24, 80), (Colours{colours.frame, colours.bar}));
    EXPECT_EQ(At(t, 5, 20), (Colours{colours.text, colours.screen}));
    EXPECT_EQ(t.screen().Foreground(), colours.frame);
  }
}

}  // namespace
}  // namespace suite
