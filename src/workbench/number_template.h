// The print template for a computed value on the report page and in the printed report.
#pragma once

#include <string>

namespace suite {

// A template that shows x with 7 significant digits and one position for its sign: "##.######"
// below 1 in magnitude (and for magnitudes under 1E-31, zero included), "#...#.#...#" with as many
// places before the point as x has digits up to 9999999, and "##.####^^^^" otherwise.
std::string ChooseNumberTemplate(float x);

}  // namespace suite
