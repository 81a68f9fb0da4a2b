// Dates and times of study files as spreadsheets write them, turned into the forms the chart
// block keeps: MM-DD-YYYY and HH:MM.
#pragma once

#include <string>
#include <string_view>

namespace suite::chartmgr {

// Reads MM-DD-YYYY, MM/DD/YYYY, M/D/YY (and with `dayFirst` DD-MM-YYYY, DD/MM/YYYY, D/M/YY,
// DD.MM.YYYY), YYYY-MM-DD or YYYY/MM/DD; two-digit years 00 to 29 are 2000 to 2029, 30 to 99 are
// 1930 to 1999. False for anything else or a day the month does not have.
bool ReadStudyDate(std::string_view text, bool dayFirst, std::string& out);

// Reads H:MM, HH:MM or HH:MM:SS (seconds dropped), each optionally followed by AM or PM.
bool ReadStudyTime(std::string_view text, std::string& out);

}  // namespace suite::chartmgr
