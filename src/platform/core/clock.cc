/*
 * Gives the local date as text, unless the environment holds a value of the right form to use
 * instead.
 */
#include "platform/core/clock.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace suite {
namespace {

bool IsDateText(const char* s) {
  // MM-DD-YYYY
  for (int i = 0; i < 10; ++i) {
    // Leaves at the end of a short string, so nothing behind it is read.
    if (s[i] == '\0') return false;
    bool dash = (i == 2 || i == 5);
    if (dash ? s[i] != '-' : !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  if (s[10] != '\0') return false;
  int month = (s[0] - '0') * 10 + (s[1] - '0');
  int day = (s[3] - '0') * 10 + (s[4] - '0');
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

}  // namespace

std::string DateText() {
  const char* fixed = std::getenv("SUITE_DATE");
  if (fixed && IsDateText(fixed)) return fixed;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[40];
  // tm_mon counts from 0 and tm_year from 1900, so 0 and 124 print as 01 and 2024.
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday,
                local.tm_year + 1900);
  return buf;
}

}  // namespace suite
