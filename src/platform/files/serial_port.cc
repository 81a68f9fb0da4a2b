/*
 * Turns a text such as "COM1:9600,N,8,1" into checked settings, applies them to a terminal device
 * and sends bytes over it with a limit on stalls. SerialPort::Open parses first, then sets up the
 * device, and stores the descriptor and time limit only once everything has succeeded. Write
 * relies on both and on the descriptor being non-blocking; after Close the object can be opened
 * again.
 */
#include "platform/files/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/core/error.h"

namespace suite {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A whole number of digits only; -1 when the text is not one (or too large).
long ParseCount(std::string_view text) {
  // Nine digits at most keep the sum within a 32-bit long: 999999999 is the largest result.
  if (text.empty() || text.size() > 9) return -1;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Writes to speed only when the rate is in the table, so a caller's preset survives a miss. The -1
// of ParseCount matches no entry and is refused along with unlisted rates such as 9601.
bool SpeedOf(long baud, speed_t& speed) {
  static constexpr struct {
    long baud;
    speed_t speed;
  } kSpeeds[] = {{75, B75},       {110, B110},     {150, B150},     {300, B300},      {600, B600},
                 {1200, B1200},   {1800, B1800},   {2400, B2400},   {4800, B4800},    {9600, B9600},
                 {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}};
  for (const auto& entry : kSpeeds) {
    if (entry.baud == baud) {
      speed = entry.speed;
      return true;
    }
  }
  return false;
}

bool IsPseudoTerminal(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  unsigned int group = major(st.st_rdev);
  return group >= 136 && group <= 143;  // the groups of pseudo-terminal devices
}

}  // namespace

SerialSettings ParseSerialSettings(const std::string& text) {
  constexpr std::string_view kPlace = "open serial port";
  // The views in rest and parts point into this copy, so it must stay alive and unchanged while
  // they are used.
  std::string upper = text;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string_view rest = Trim(upper);
  SerialSettings settings;
  // The length test comes first to keep the indexing in range. One digit fits before the colon:
  // "COM10:" fails because its fifth character is 0.
  if (rest.size() < 5 || rest.substr(0, 3) != "COM" || rest[3] < '1' || rest[3] > '9' ||
      rest[4] != ':') {
    RaiseError(kErrBadFileName, kPlace);
  }
  settings.port = rest[3] - '0';
  rest.remove_prefix(5);

  std::vector<std::string_view> parts;
  // Empty fields keep their place: ",,8" gives "", "" and "8", so speed and parity stay at their
  // defaults and 8 is still read as the data bits.
  while (true) {
    size_t comma = rest.find(',');
    parts.push_back(Trim(rest.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  speed_t speed;
  if (parts.size() > 0 && !parts[0].empty()) {
    settings.baud = ParseCount(parts[0]);
    if (!SpeedOf(settings.baud, speed)) RaiseError(kErrBadFileName, kPlace);
  }
  if (parts.size() > 1 && !parts[1].empty()) {
    if (parts[1].size() != 1 || std::string_view("NEOSM").find(parts[1][0]) == std::string::npos) {
      RaiseError(kErrBadFileName, kPlace);
    }
    settings.parity = parts[1][0];
  }
  if (parts.size() > 2 && !parts[2].empty()) {
    settings.dataBits = static_cast<int>(ParseCount(parts[2]));
    if (settings.dataBits < 5 || settings.dataBits > 8) RaiseError(kErrBadFileName, kPlace);
  }
  if (parts.size() > 3 && !parts[3].empty()) {
    settings.stopBits = static_cast<int>(ParseCount(parts[3]));
    if (settings.stopBits != 1 && settings.stopBits != 2) RaiseError(kErrBadFileName, kPlace);
  }
  for (size_t i = 4; i < parts.size(); ++i) {
    std::string_view option = parts[i];
    size_t letters = 0;
    while (letters < option.size() && option[letters] >= 'A' && option[letters] <= 'Z') ++letters;
    std::string_view name = option.substr(0, letters);
    std::string_view number = option.substr(letters);
    bool takesNumber = name == "CS" || name == "DS" || name == "CD" || name == "OP" ||
                       name == "RB" || name == "TB";
    bool plain = name == "RS" || name == "LF" || name == "PE" || name == "ASC" || name == "BIN";
    // A missing number counts as 0, so a bare CS means no time limit, while "CS-5" leaves "-5",
    // which ParseCount turns into -1. An empty option matches no name and is refused, unlike an
    // empty setting before it.
    long value = number.empty() ? 0 : ParseCount(number);
    if (!(takesNumber || (plain && number.empty())) || value < 0 || value > 65535) {
      RaiseError(kErrBadFileName, kPlace);
    }
    if (name == "CS") settings.timeoutMs = static_cast<int>(value);
  }
  return settings;
}

void SerialPort::Open(const std::string& text) {
  constexpr std::string_view kPlace = "open serial port";
  if (IsOpen()) RaiseError(kErrFileAlreadyOpen, kPlace);
  SerialSettings settings = ParseSerialSettings(text);
#ifndef CMSPAR
  if (settings.parity == 'S' || settings.parity == 'M') RaiseError(kErrAdvancedFeature, kPlace);
#endif

  std::string variable = "SUITE_COM" + std::to_string(settings.port);
  const char* named = std::getenv(variable.c_str());
  std::string device = named != nullptr && *named != '\0'
                           ? std::string(named)
                           : "/dev/ttyS" + std::to_string(settings.port - 1);
  int fd;
  do {
    // O_NONBLOCK keeps the open from waiting for a carrier and makes a full line show up in Write
    // as EAGAIN, on which its time limit depends. O_NOCTTY keeps the line from becoming the
    // process's controlling terminal.
    fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    bool denied = errno == EACCES || errno == EPERM;
    RaiseError(denied ? kErrPermissionDenied : kErrDeviceUnavailable, kPlace);
  }

  struct termios tio;
  if (::tcgetattr(fd, &tio) != 0) {
    ::close(fd);
    RaiseError(kErrDeviceUnavailable, kPlace);
  }
  ::cfmakeraw(&tio);
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  // cfmakeraw has set CS8, and the size is added by OR below, so the old size bits must be cleared
  // first.
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
#ifdef CMSPAR
  tio.c_cflag &= ~static_cast<tcflag_t>(CMSPAR);
#endif
  tio.c_cflag |= CREAD | CLOCAL;
  if (settings.stopBits == 2) tio.c_cflag |= CSTOPB;
  switch (settings.parity) {
    case 'O':
      tio.c_cflag |= PARODD;
      break;
#ifdef CMSPAR
    case 'S':  // the parity bit always 0
      tio.c_cflag |= CMSPAR;
      break;
    case 'M':  // the parity bit always 1
      tio.c_cflag |= CMSPAR | PARODD;
      break;
#endif
    // E and N both end here: with PARODD clear, PARENB alone decides between even parity and none.
    default:
      break;
  }
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  speed_t speed = B300;
  SpeedOf(settings.baud, speed);
  bool set = ::cfsetispeed(&tio, speed) == 0 && ::cfsetospeed(&tio, speed) == 0;
  // The framing: what a pseudo-terminal cannot take it keeps at its own eight bits, no parity.
  struct termios framed = tio;
  static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  framed.c_cflag |= kSizes[settings.dataBits - 5];
  if (settings.parity != 'N') framed.c_cflag |= PARENB;
  // tio has neither size nor PARENB yet, so adding CS8 gives the fallback of eight bits without
  // parity. A real line that refuses its framing fails instead of sending in another one.
  if (set && ::tcsetattr(fd, TCSANOW, &framed) != 0) {
    tio.c_cflag |= CS8;
    set = IsPseudoTerminal(fd) && ::tcsetattr(fd, TCSANOW, &tio) == 0;
  }
  if (!set) {
    ::close(fd);
    RaiseError(kErrDeviceUnavailable, kPlace);
  }
  fd_ = fd;
  timeoutMs_ = settings.timeoutMs;
}

void SerialPort::Write(std::string_view bytes) {
  constexpr std::string_view kPlace = "serial port";
  if (!IsOpen()) RaiseError(kErrBadFileNumber, kPlace);
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n >= 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      int code = ErrorFromErrno(errno);
      RaiseError(code == kErrPathFileAccess ? kErrDeviceIo : code, kPlace);
    }
    struct pollfd wait = {fd_, POLLOUT, 0};
    // Each wait gets the full limit anew, so a long Write may last longer than timeoutMs_ while
    // bytes keep moving. poll takes -1 as no limit, hence the change from 0.
    int ready = ::poll(&wait, 1, timeoutMs_ == 0 ? -1 : timeoutMs_);
    if (ready == 0) RaiseError(kErrDeviceTimeout, kPlace);
    if (ready < 0 && errno != EINTR) RaiseError(kErrDeviceIo, kPlace);
  }
}

void SerialPort::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace suite
