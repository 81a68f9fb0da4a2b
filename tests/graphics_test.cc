// The graphics screen end to end: GRAPHDEMO (a test-only program) draws a chart-like scene; the
// headless backend writes its cell rendering and its pixels, and prints it as an image page.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/backends/cell_rendering.h"
#include "platform/graphics/png_image.h"
#include "platform/terminal/fake_backend.h"
#include "platform/terminal/print_screen.h"
#include "tests/graphics/graphics_scene.h"
#include "tests/harness.h"

namespace suite::test {
namespace {

const std::string kDemo = std::string(SUITE_TEST_DIR) + "/GRAPHDEMO";

// The scene as GRAPHDEMO draws it, drawn here through a Terminal of our own.
struct Expected {
  FakeBackend backend;
  Terminal term{backend};
  explicit Expected(GraphicsMode mode) {
    term.SetGraphicsMode(mode);
    DrawScene(term);
  }
};

Bitmap ReadPng(const Workspace& ws, const std::string& name) {
  Bitmap b;
  EXPECT_TRUE(DecodePng(ws.Read(name), b)) << name;
  return b;
}

TEST(GraphicsE2e, HeadlessDumpIsTheCellRenderingAndThePngHoldsThePixels) {
  struct Case {
    std::string key, size;
    GraphicsMode mode;
  } cases[] = {{"C", "640x200", GraphicsMode::k640x200}, {"H", "720x348", GraphicsMode::k720x348}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    Workspace ws;
    RunResult r = ws.Run(kDemo, c.key + "{Snap}{Esc}", {{"SUITE_SCREEN_PNG", ws.dir()}});
    ASSERT_EQ(r.status, 0) << r.errors;
    ASSERT_EQ(r.screens.size(), 1u);
    const Snapshot& s = r.screens[0];
    EXPECT_EQ(s.graphics, c.size);
    Expected want(c.mode);
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(s.Row(row), CellRenderingRow(*want.term.graphics(), row)) << "row " << row;
    }
    EXPECT_EQ(s.Cells(3, 19, 11), "X BAR CHART");
    EXPECT_NE(s.Row(6).find("\xE2\xA0"), std::string::npos);  // lines show as braille

    Bitmap png = ReadPng(ws, "0001-GRAPHDEMO.png");
    EXPECT_EQ(png.width, want.term.graphics()->Width());
    EXPECT_EQ(png.pixels, want.term.graphics()->Pixels());
  }
}

TEST(GraphicsE2e, EveryGraphicsDumpGetsTheNextNumberedPng) {
  Workspace ws;
  ws.Write("0007-OLD.png", "x");
  RunResult r =
      ws.Run(kDemo, "{Snap}C{Snap}M{Snap}x{Snap}T{Snap}{Esc}", {{"SUITE_SCREEN_PNG", ws.dir()}});
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(r.screens.size(), 5u);
  EXPECT_EQ(r.screens[0].graphics, "");
  EXPECT_EQ(r.screens[1].graphics, "640x200");
  // The pop-up covers the chart; closing it puts pixels and texts back.
  EXPECT_NE(r.screens[2].Text().find("MENU"), std::string::npos);
  EXPECT_EQ(r.screens[3].Text(), r.screens[1].Text());
  EXPECT_EQ(r.screens[4].graphics, "");
  EXPECT_EQ(r.screens[4].Row(1).substr(0, 17), "BACK IN TEXT MODE");
  EXPECT_TRUE(ws.Exists("0008-GRAPHDEMO.png"));
  EXPECT_TRUE(ws.Exists("0010-GRAPHDEMO.png"));
  EXPECT_FALSE(ws.Exists("0011-GRAPHDEMO.png"));  // text screens have no pixels to write
  EXPECT_EQ(ReadPng(ws, "0010-GRAPHDEMO.png").pixels, ReadPng(ws, "0008-GRAPHDEMO.png").pixels);
}

// A folder that cannot take the image costs the image only: the dump and the run go on.
TEST(GraphicsE2e, AScreenImageThatCannotBeWrittenIsReported) {
  Workspace ws;
  RunResult r = ws.Run(kDemo, "C{Snap}{Esc}", {{"SUITE_SCREEN_PNG", ws.PathOf("no-such-folder")}});
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.screens.size(), 1u);
  EXPECT_EQ(r.screens[0].graphics, "640x200");
  EXPECT_NE(r.errors.find("cannot write the screen image"), std::string::npos) << r.errors;
}

TEST(GraphicsE2e, PrintScreenWritesNumberedPagesBesideThePrinterFile) {
  Workspace ws;
  RunResult r = ws.Run(kDemo, "HPPTP{Esc}");
  ASSERT_EQ(r.status, 0) << r.errors;
  // The printer file gets the line ends and form feeds, the pages go beside it.
  EXPECT_EQ(ws.Read("LPT1.PRN"), "\r\n\f\r\n\f\r\n\f");
  Expected want(GraphicsMode::k720x348);
  Bitmap page = Unpack(ScreenPage(want.term).image);
  Bitmap first = ReadPng(ws, "LPT1-0001.png");
  EXPECT_EQ(first.width, 1440);
  EXPECT_EQ(first.height, 1080);
  // Ink is black on the page: a set pixel reads back dark.
  std::vector<uint8_t> ink;
  for (uint8_t light : first.pixels) ink.push_back(light ? 0 : 1);
  EXPECT_EQ(ink, page.pixels);
  // Each screen pixel is a 2 x 3.1 block of dots: spot-check against the screen itself.
  const GraphicsScreen& g = *want.term.graphics();
  for (auto [x, y] : {std::pair{85, 49}, {86, 49}, {400, 100}, {719, 347}, {0, 0}}) {
    EXPECT_EQ(page.At(2 * x + 1, (y * 1080 + 1079) / 348 - 1), g.Pixel(x, y)) << x;
  }
  EXPECT_EQ(ReadPng(ws, "LPT1-0002.png").pixels, first.pixels);
  // The text screen prints as a page too.
  Bitmap text = ReadPng(ws, "LPT1-0003.png");
  FakeBackend backend;
  Terminal textScreen(backend);
  textScreen.PrintAt(1, 1, "BACK IN TEXT MODE");
  std::vector<uint8_t> textInk;
  for (uint8_t light : text.pixels) textInk.push_back(light ? 0 : 1);
  EXPECT_EQ(text.width, 1440);
  EXPECT_EQ(textInk, Unpack(ScreenPage(textScreen).image).pixels);
  EXPECT_FALSE(ws.Exists("LPT1-0004.png"));
}

TEST(GraphicsE2e, PrintScreenPipesThePageToAPrinterCommand) {
  Workspace ws;
  RunResult r = ws.Run(kDemo, "CP{Esc}", {{"SUITE_PRINTER", "|tee -a piped"}});
  ASSERT_EQ(r.status, 0) << r.errors;
  // The command got the page as a PNG, then (run again) the line end and form feed.
  std::string piped = ws.Read("piped");
  ASSERT_GT(piped.size(), 3u);
  EXPECT_EQ(piped.substr(piped.size() - 3), "\r\n\f");
  Bitmap page;
  ASSERT_TRUE(DecodePng(piped.substr(0, piped.size() - 3), page));
  Expected want(GraphicsMode::k640x200);
  std::vector<uint8_t> ink;
  for (uint8_t light : page.pixels) ink.push_back(light ? 0 : 1);
  EXPECT_EQ(page.width, 1280);
  EXPECT_EQ(page.height, 960);
  EXPECT_EQ(ink, Unpack(ScreenPage(want.term).image).pixels);
}

TEST(GraphicsE2e, PrinterErrorsKeepTheRunTimesNumbers) {
  struct Case {
    std::string printer, shown;
  } cases[] = {{"|no-such-printer-command", "PRINTER ERROR 68"},
               {"/dev/full", "PRINTER ERROR 61"},
               {"no-such-folder/LPT1.PRN", "PRINTER ERROR 76"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer);
    Workspace ws;
    RunResult r = ws.Run(kDemo, "CP{Snap}{Esc}", {{"SUITE_PRINTER", c.printer}});
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.screens.at(0).Row(25).substr(0, c.shown.size()), c.shown);
  }
}

}  // namespace
}  // namespace suite::test
