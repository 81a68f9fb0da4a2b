#include "workbench/number_template.h"

#include <gtest/gtest.h>

namespace suite {
namespace {

TEST(ChooseNumberTemplateTest, PicksTemplateByMagnitude) {
  struct Case {
    float x;
    const char* expected;
  };
  const Case cases[] = {
      // Below 1: six places after the point.
      {0.5f, "##.######"},
      {0.0001f, "##.######"},
      {0.99f, "##.######"},
      {-0.5f, "##.######"},
      // Tiny values and zero are written in fixed point too.
      {0.0f, "##.######"},
      {9E-32f, "##.######"},
      {-9E-32f, "##.######"},
      // One position per digit before the point, 7 significant digits in all.
      {1.0f, "##.######"},
      {3.25f, "##.######"},
      {9.75f, "##.######"},
      {10.0f, "###.#####"},
      {123.456f, "####.####"},
      {-123.456f, "####.####"},
      {999999.0f, "#######.#"},
      {1000000.0f, "########"},
      {1234567.0f, "########"},
      {9999999.0f, "########"},
      {-9999999.0f, "########"},
      // Outside the fixed-point ranges: exponent form.
      {12345678.0f, "##.####^^^^"},
      {10000000.0f, "##.####^^^^"},
      {-12345678.0f, "##.####^^^^"},
      {0.00005f, "##.####^^^^"},
      {0.0000999f, "##.####^^^^"},
      {-0.00005f, "##.####^^^^"},
      {1E-31f, "##.####^^^^"},
      {1E30f, "##.####^^^^"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseNumberTemplate(c.x), c.expected) << "x = " << c.x;
  }
}

}  // namespace
}  // namespace suite
