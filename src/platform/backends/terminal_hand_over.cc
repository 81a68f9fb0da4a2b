/*
 * Writes the raw bytes of a termios as lower-case hex, high digit first, and reads back exactly
 * that form. The text carries no layout information, so both programs must share the same struct
 * termios.
 */
#include "platform/backends/terminal_hand_over.h"

#include <cstring>

namespace suite::ncurses {

std::string ModesText(const struct termios& modes) {
  static const char kHex[] = "0123456789abcdef";
  const auto* bytes = reinterpret_cast<const unsigned char*>(&modes);
  std::string text;
  for (size_t i = 0; i < sizeof modes; ++i) {
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 15];
  }
  return text;
}

bool ModesFromText(const char* text, struct termios& modes) {
  if (!text || std::strlen(text) != 2 * sizeof modes) return false;
  auto* bytes = reinterpret_cast<unsigned char*>(&modes);
  for (size_t i = 0; i < sizeof modes; ++i) {
    auto digit = [](char c) {
      return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    int high = digit(text[2 * i]), low = digit(text[2 * i + 1]);
    // Bytes before a bad digit are already stored, so modes must not be used after false.
    if (high < 0 || low < 0) return false;
    bytes[i] = static_cast<unsigned char>(high * 16 + low);
  }
  return true;
}

}  // namespace suite::ncurses
