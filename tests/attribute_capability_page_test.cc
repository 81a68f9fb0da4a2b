// CPKVIEW with counted data (P, NP, C, U) end to end: the attribute capability page on the
// screen in place of the measurement reports, its figures for scripts, the batch page and the
// blocks it cannot report on.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "charts/chart_block_text.h"
#include "tests/harness.h"
#include "tests/support/attribute_blocks_for_test.h"

namespace suite::test {
namespace {

using hpgl::test::AttributeBlock;

struct Module {
  Workspace ws;
  Module() {
    ws.CaptureProgram("SPCVIEW");
    ws.CaptureProgram("CHARTMGR");
  }
  RunResult Run(const ChartDataSet& block, const std::string& keys,
                std::map<std::string, std::string> env = {}) {
    ws.Write("block.txt", WriteChartBlock(block));
    return ws.Run("CPKVIEW", keys, env, {"--block", "block.txt"});
  }
  RunResult Figures(const ChartDataSet& block) {
    ws.Write("block.txt", WriteChartBlock(block));
    return ws.Run("CPKVIEW", "", {}, {"--block", "block.txt", "--figures"});
  }
};

std::map<std::string, std::string> FiguresOf(const std::string& output) {
  std::map<std::string, std::string> figures;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    const size_t comma = line.find(',');
    figures[line.substr(0, comma)] = comma == std::string::npos ? "?" : line.substr(comma + 1);
  }
  return figures;
}

// 2 of 200 and 3 of 300 defective (pbar = 0.01), a deleted sample left out.
ChartDataSet PStudy() {
  ChartDataSet d = AttributeBlock("P", {{2, 200}, {40, 100, "F"}, {3, 300}});
  d.HandOffCode = 2;
  d.ReportCode = "CAP";
  return d;
}

// 10 defects on 10 units of 1000 opportunities each.
ChartDataSet CStudy() {
  ChartDataSet d = AttributeBlock("C", {{4, 5}, {6, 5}});
  d.Opportunities = 1000;
  d.HandOffCode = 2;
  return d;
}

// 7 defects on 3.5 square metres.
ChartDataSet UStudy() {
  ChartDataSet d = AttributeBlock("U", {{3, 1.5f}, {4, 2}});
  d.HandOffCode = 2;
  return d;
}

// A line of figures as the page writes it: the label in 20 places, the value right-aligned in 12.
std::string Line(std::string label, const std::string& value) {
  label.resize(20, ' ');
  return label + std::string(12 - value.size(), ' ') + value;
}

// Whatever report the block names, counted data show the attribute page, with the figures of
// the counted samples; F2 goes back to the report program.
TEST(AttributeCapabilityPage, ShowsTheFiguresOfTheCountedSamples) {
  struct Case {
    const char* name;
    ChartDataSet block;
    std::string lines[4];
  };
  const Case cases[] = {
      {"P",
       PStudy(),
       {Line("DEFECTIVES:", "5"), Line("% DEFECTIVE:", "1.000"), Line("PPM DEFECTIVE:", "10000"),
        Line("PROCESS Z:", "2.326")}},
      {"U",
       UStudy(),
       {Line("UNITS INSPECTED:", "3.5"), Line("DEFECTS:", "7"), Line("DEFECTS PER UNIT:", "2.0000"),
        Line("PROCESS Z:", "--")}},
      {"C",
       CStudy(),
       {Line("DEFECTS:", "10"), Line("DEFECTS PER UNIT:", "1.0000"), Line("  FROM", "0.4795"),
        Line("DPMO:", "1000.0")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Module m;
    RunResult r = m.Run(c.block, "{Snap}{F2}");
    EXPECT_EQ(ProgramsOf(r), "CPKVIEW; SPCVIEW; ") << r.errors;
    ASSERT_GE(r.screens.size(), 1u);
    const Snapshot& s = r.screens[0];
    EXPECT_EQ(s.Cells(2, 9, 20), "ATTRIBUTE CAPABILITY");
    const std::string text = s.Text();
    for (const std::string& line : c.lines) EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_NE(text.find(Line("SAMPLES COUNTED:", "2")), std::string::npos);
    EXPECT_EQ(text.find("nan"), std::string::npos);
    if (testing::Test::HasFailure()) ADD_FAILURE() << text;
  }
}

// The figures for scripts, against the published exact intervals (R's binom.test and
// poisson.test) and the normal table.
TEST(AttributeCapabilityPage, FiguresForScripts) {
  Module m;
  RunResult r = m.Figures(PStudy());
  EXPECT_EQ(r.status, 0) << r.errors;
  auto p = FiguresOf(r.output);
  EXPECT_EQ(p["KIND"], "P");
  EXPECT_EQ(p["SAMPLES"], "2");
  EXPECT_EQ(p["UNITS"], "500");
  EXPECT_EQ(p["DEFECTIVES"], "5");
  EXPECT_NEAR(std::stod(p["PCT_DEFECTIVE"]), 1.0, 1e-12);
  EXPECT_NEAR(std::stod(p["PPM"]), 10000, 1e-8);
  EXPECT_NEAR(std::stod(p["Z"]), 2.326348, 1e-6);
  EXPECT_LT(std::stod(p["PCT_LOW"]), 1.0);
  EXPECT_GT(std::stod(p["PCT_HIGH"]), 1.0);

  r = m.Figures(CStudy());
  EXPECT_EQ(r.status, 0) << r.errors;
  auto c = FiguresOf(r.output);
  EXPECT_EQ(c["KIND"], "C");
  EXPECT_NEAR(std::stod(c["DPU"]), 1.0, 1e-12);
  EXPECT_NEAR(std::stod(c["DPU_LOW"]), 0.4795389, 1e-6);
  EXPECT_NEAR(std::stod(c["DPU_HIGH"]), 1.8390356, 1e-6);
  EXPECT_EQ(c["OPPORTUNITIES"], "1000");
  EXPECT_NEAR(std::stod(c["DPMO"]), 1000, 1e-8);
  EXPECT_NEAR(std::stod(c["Z"]), 3.090232, 1e-6);
  EXPECT_EQ(c.count("CP"), 0u);
}

// A block with no counted sample gets the reason, on the page and from --figures (status 2), and
// goes back as it came.
TEST(AttributeCapabilityPage, NoCountedSampleIsSaid) {
  Module m;
  ChartDataSet d = AttributeBlock("U", {{3, 2, "F"}, {1, 2, "S"}});
  d.HandOffCode = 2;
  RunResult r = m.Run(d, "{Snap}{F2}");
  EXPECT_EQ(ProgramsOf(r), "CPKVIEW; SPCVIEW; ") << r.errors;
  ASSERT_GE(r.screens.size(), 1u);
  const std::string text = r.screens[0].Text();
  EXPECT_NE(text.find("THE ATTRIBUTE CAPABILITY CANNOT BE SHOWN:"), std::string::npos) << text;
  EXPECT_NE(text.find("NO SAMPLE IS COUNTED."), std::string::npos);
  r = m.Figures(d);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.errors.find("NO SAMPLE IS COUNTED."), std::string::npos) << r.errors;
  EXPECT_EQ(r.output, "");
}

// Batch reporting prints the attribute page alone (none of the measurement reports) and goes on
// to the data manager.
TEST(AttributeCapabilityPage, BatchPrintsThePageAndGoesOn) {
  for (int16_t code : {210, 200}) {
    SCOPED_TRACE(code);
    Module m;
    ChartDataSet d = PStudy();
    d.HandOffCode = code;
    RunResult r = m.Run(d, "");
    EXPECT_EQ(ProgramsOf(r), "CPKVIEW; CHARTMGR; ") << r.errors;
    EXPECT_TRUE(m.ws.Exists("LPT1-0001.png"));
    EXPECT_FALSE(m.ws.Exists("LPT1-0002.png"));
    EXPECT_EQ(m.ws.Read("LPT1.PRN"), "\r\n\f");
    EXPECT_EQ(CapturedBlock(m.ws, "CHARTMGR").HandOffCode, 200);
  }
}

}  // namespace
}  // namespace suite::test
