// The date as the programs print it.
#pragma once

#include <string>

namespace suite {

// "MM-DD-YYYY". SUITE_DATE, when it holds a date of that form, fixes it (tests, reproducible
// reports); any other value of SUITE_DATE is ignored.
std::string DateText();

}  // namespace suite
