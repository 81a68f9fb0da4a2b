/*
 * Turns date and time cells typed in several spreadsheet styles into one fixed text form, refusing
 * what does not fit. Both readers first try text already in that form, which needs only range
 * checks, and otherwise split it into digit runs, convert these to numbers, check them and build
 * the result. The caller may pass the same string as input and output, as the study parser does,
 * so `out` is written last and stays unchanged on failure.
 */
#include "studies/study_dates.h"

#include <cctype>
#include <vector>

namespace suite::chartmgr {
namespace {

// The runs of digits of `text` split at `separator`; false when anything else is there.
bool SplitNumbers(std::string_view text, char separator, std::vector<std::string_view>& parts) {
  parts.clear();
  size_t start = 0;
  // Runs one step past the end so that the last run is closed like the others.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == separator) {
      // An empty run refuses empty text and leading, trailing or doubled separators; the cap of 4
      // digits keeps Number far from overflow.
      if (i == start || i - start > 4) return false;
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    } else if (text[i] < '0' || text[i] > '9') {
      return false;
    }
  }
  return true;
}

int Number(std::string_view digits) {
  int n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return n;
}

// `month` must already be 1 to 12, since it indexes the table; callers test it first in the same
// condition.
int DaysIn(int month, int year) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Holds for 0 to 99 only, which is why a year is written in two halves.
std::string TwoDigits(int n) {
  return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

// MM-DD-YYYY, the form the block keeps, taken as it stands.
bool IsKeptDateForm(std::string_view t) {
  if (t.size() != 10 || t[2] != '-' || t[5] != '-') return false;
  for (size_t k : {0, 1, 3, 4, 6, 7, 8, 9})
    if (t[k] < '0' || t[k] > '9') return false;
  return true;
}

}  // namespace

bool ReadStudyDate(std::string_view text, bool dayFirst, std::string& out) {
  // With the day first, the same shape means DD-MM-YYYY and must go through the swap below.
  if (!dayFirst && IsKeptDateForm(text)) {
    const int month = Number(text.substr(0, 2)), day = Number(text.substr(3, 2));
    const int year = Number(text.substr(6, 4));
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysIn(month, year)) return false;
    // When `text` views `out` itself, the result is already in place.
    if (out.data() != text.data()) out.assign(text);
    return true;
  }
  char separator = 0;
  // With mixed separators the last match wins, and SplitNumbers then fails on the other one.
  for (char c : {'-', '/', '.'})
    if (text.find(c) != std::string_view::npos) separator = c;
  std::vector<std::string_view> parts;
  if (separator == 0 || !SplitNumbers(text, separator, parts) || parts.size() != 3) return false;
  int year = 0, month = 0, day = 0;
  // Four digits in front mean year first, whatever `dayFirst` says.
  if (parts[0].size() == 4) {
    if (separator == '.' || parts[1].size() > 2 || parts[2].size() > 2) return false;
    year = Number(parts[0]);
    month = Number(parts[1]);
    day = Number(parts[2]);
  } else {
    if (parts[0].size() > 2 || parts[1].size() > 2) return false;
    if (separator == '.' && !dayFirst) return false;
    month = Number(parts[dayFirst ? 1 : 0]);
    day = Number(parts[dayFirst ? 0 : 1]);
    if (parts[2].size() == 4) {
      year = Number(parts[2]);
    } else if (parts[2].size() == 2) {
      int yy = Number(parts[2]);
      year = yy < 30 ? 2000 + yy : 1900 + yy;
    } else {
      return false;
    }
  }
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysIn(month, year)) return false;
  out =
      TwoDigits(month) + "-" + TwoDigits(day) + "-" + TwoDigits(year / 100) + TwoDigits(year % 100);
  return true;
}

bool ReadStudyTime(std::string_view text, std::string& out) {
  // HH:MM, the form the block keeps, taken as it stands.
  if (text.size() == 5 && text[2] == ':' && std::isdigit(static_cast<unsigned char>(text[0])) &&
      std::isdigit(static_cast<unsigned char>(text[1])) &&
      std::isdigit(static_cast<unsigned char>(text[3])) &&
      std::isdigit(static_cast<unsigned char>(text[4]))) {
    if (Number(text.substr(0, 2)) > 23 || Number(text.substr(3, 2)) > 59) return false;
    if (out.data() != text.data()) out.assign(text);
    return true;
  }
  int half = 0;  // 1 AM, 2 PM
  size_t end = text.size();
  if (end >= 2) {
    std::string_view mark = text.substr(end - 2);
    auto is = [&](const char* m) {
      return (mark[0] == m[0] || mark[0] == m[0] + 32) && (mark[1] == 'M' || mark[1] == 'm');
    };
    if (is("A")) half = 1;
    if (is("P")) half = 2;
    if (half != 0) {
      end -= 2;
      while (end > 0 && text[end - 1] == ' ') --end;
    }
  }
  std::vector<std::string_view> parts;
  // At least hour and minute are needed, so "5 PM" is refused.
  if (!SplitNumbers(text.substr(0, end), ':', parts) || parts.size() < 2 || parts.size() > 3)
    return false;
  // Only the hour may have a single digit: "9:05" passes, "9:5" does not.
  for (size_t k = 0; k < parts.size(); ++k)
    if (parts[k].size() > 2 || (k > 0 && parts[k].size() != 2)) return false;
  int hour = Number(parts[0]), minute = Number(parts[1]);
  if (minute > 59 || (parts.size() == 3 && Number(parts[2]) > 59)) return false;
  if (half != 0) {
    if (hour < 1 || hour > 12) return false;
    // 12 wraps to 0 before the half day is added: 12 AM gives 0, 12 PM 12 and 1 PM 13.
    hour = hour % 12 + (half == 2 ? 12 : 0);
  } else if (hour > 23) {
    return false;
  }
  out = TwoDigits(hour) + ":" + TwoDigits(minute);
  return true;
}

}  // namespace suite::chartmgr
