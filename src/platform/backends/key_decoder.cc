#include "platform/backends/key_decoder.h"

#include <cstring>
#include <string>

#include "platform/core/cp437.h"

namespace suite {

namespace {

bool IsFinalByte(int b) {
  return b >= 0x40 && b <= 0x7E;
}
bool IsSequenceByte(int b) {
  return b >= 0x20 && b <= 0x7E;
}

// A byte that cannot belong to the sequence being read starts the next key: it is given back.
Key Abandon(ByteReader& in, int b) {
  if (b >= 0) in.Unread(b);
  return {};
}

// The keys of "Esc [ number ~".
Key TildeKey(int number) {
  switch (number) {
    case 1:
    case 7:
      return ExtendedKey(scan::kHome);
    case 2:
      return ExtendedKey(scan::kIns);
    case 3:
      return ExtendedKey(scan::kDel);
    case 4:
    case 8:
      return ExtendedKey(scan::kEnd);
    case 5:
      return ExtendedKey(scan::kPgUp);
    case 6:
      return ExtendedKey(scan::kPgDn);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return FunctionKey(number - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return FunctionKey(number - 11);
    default:
      return {};
  }
}

// The final letters shared by the "Esc [" and "Esc O" forms.
Key LetterKey(int final) {
  switch (final) {
    case 'A':
      return ExtendedKey(scan::kUp);
    case 'B':
      return ExtendedKey(scan::kDown);
    case 'C':
      return ExtendedKey(scan::kRight);
    case 'D':
      return ExtendedKey(scan::kLeft);
    case 'H':
      return ExtendedKey(scan::kHome);
    case 'F':
      return ExtendedKey(scan::kEnd);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return FunctionKey(final - 'P' + 1);
    default:
      return {};
  }
}

// After "Esc [": parameters (digits and semicolons), then one final byte.
Key DecodeCsi(ByteReader& in, int waitMs) {
  int b = in.Next(waitMs);
  if (b == '[') {  // the Linux console's F1 .. F5: "Esc [ [ A" .. "Esc [ [ E"
    b = in.Next(waitMs);
    if (b >= 'A' && b <= 'E') return FunctionKey(b - 'A' + 1);
    return IsSequenceByte(b) ? Key{} : Abandon(in, b);
  }
  std::string params;
  while (b >= 0 && !IsFinalByte(b)) {
    if (!IsSequenceByte(b)) return Abandon(in, b);
    if (params.size() < 32) params += static_cast<char>(b);
    b = in.Next(waitMs);
  }
  if (b < 0) return {};
  // Only plain numeric parameters make keys; private forms (mouse, replies) are read and dropped.
  if (params.find_first_not_of("0123456789;") != std::string::npos) return {};
  int first = -1;
  if (!params.empty() && params[0] != ';') first = std::stoi(params.substr(0, 5));
  if (b == '~') return TildeKey(first);
  // "Esc [ 1 ; 5 P" is a modified F1; anything else ending in P .. S is no key (a cursor
  // position report ends in R).
  if (b >= 'P' && b <= 'S' && first != -1 && first != 1) return {};
  return LetterKey(b);
}

// After "Esc O": an optional modifier, then one final byte.
Key DecodeSs3(ByteReader& in, int waitMs) {
  int b = in.Next(waitMs);
  while (b >= '0' && b <= ';') b = in.Next(waitMs);
  if (b < 0) return {};
  if (!IsFinalByte(b)) return Abandon(in, b);
  if (b == 'M') return CharKey(kEnter);  // the keypad's Enter in application mode
  if (b >= 'j' && b <= 'y') return CharKey("*+,-./0123456789"[b - 'j']);  // the keypad
  return LetterKey(b);
}

// The rest of a UTF-8 character; a byte that cannot continue it starts the next key.
long ReadCharacter(ByteReader& in, int lead, int waitMs) {
  return ReadUtf8(
      lead, [&] { return in.Next(waitMs); }, [&](int b) { Abandon(in, b); });
}

// After a lone Esc byte.
Key DecodeEscape(ByteReader& in, int waitMs) {
  int b = in.Next(waitMs);
  if (b < 0) return CharKey(kEsc);
  if (b == '[') return DecodeCsi(in, waitMs);
  if (b == 'O') return DecodeSs3(in, waitMs);
  if (b >= '1' && b <= '9') return FunctionKey(b - '0');
  if (b == '0') return FunctionKey(10);
  if (b == kEsc) {
    in.Unread(b);
    return CharKey(kEsc);
  }
  if (b >= 0x80) ReadCharacter(in, b, waitMs);  // Alt with a non-ASCII character: read it whole
  return {};                                    // other Alt combinations mean nothing here
}

}  // namespace

Key DecodeKey(ByteReader& in, int firstWaitMs, int escapeWaitMs, bool* refused) {
  if (refused) *refused = false;
  int b = in.Next(firstWaitMs);
  if (b < 0 || b == 0) return {};
  if (b == '\r' || b == '\n') return CharKey(kEnter);
  if (b == 127 || b == '\b') return CharKey(kBackspace);
  if (b == kEsc) return DecodeEscape(in, escapeWaitMs);
  if (b < 0x80) return CharKey(static_cast<char>(b));
  long code = ReadCharacter(in, b, escapeWaitMs);
  if (code < 0) return {};
  int ch = Utf8ToCp437(static_cast<char32_t>(code));
  if (ch < 0) {
    if (refused) *refused = true;
    return {};
  }
  return CharKey(static_cast<char>(ch));
}

int EscapeWaitFromSetting(const char* setting) {
  if (!setting || !*setting || std::strlen(setting) > 4) return kEscapeWaitMs;
  int ms = 0;
  for (const char* c = setting; *c; ++c) {
    if (*c < '0' || *c > '9') return kEscapeWaitMs;
    ms = ms * 10 + (*c - '0');
  }
  return ms >= 1 && ms <= 1000 ? ms : kEscapeWaitMs;
}

}  // namespace suite
