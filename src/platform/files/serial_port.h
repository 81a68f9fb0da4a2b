// The serial port of the pen plotter.
#pragma once

#include <string>
#include <string_view>

#include "platform/files/text_output.h"

namespace suite {

// The settings of a serial port "COMn:speed,parity,data,stop,options". Parity is N, E, O, S or
// M (space parity needs CMSPAR), data bits 5 to 8, stop bits 1 or 2; missing settings default to
// 300 baud, E, 7 and 1. The options RS, CS, DS, CD, OP, LF, PE, ASC, BIN, RB and TB are accepted;
// hardware and software flow control stay off and the modem lines are not watched. CSn (in
// milliseconds, default 1000; 0 waits for ever) is the longest wait for the line to take more
// bytes. Letters may be in either case. A malformed setting raises 64.
struct SerialSettings {
  int port = 1;  // n of COMn
  long baud = 300;
  char parity = 'E';
  int dataBits = 7;
  int stopBits = 1;
  int timeoutMs = 1000;
};
SerialSettings ParseSerialSettings(const std::string& text);

// A serial port opened on the device SUITE_COMn names (default /dev/ttyS0 for COM1, /dev/ttyS1
// for COM2, ...) with the settings above. A stall longer than the CS time raises 24. A device
// that cannot be opened, is not a serial line or refuses the settings raises 68 (70 when
// permission is lacking). A pseudo-terminal (a serial line carried by another program) has no
// framing of its own: there the data bits and parity it cannot take are left at its own.
class SerialPort : public TextOutput {
 public:
  SerialPort() = default;
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;
  ~SerialPort() { Close(); }

  void Open(const std::string& text);
  bool IsOpen() const { return fd_ >= 0; }
  void Write(std::string_view bytes) override;
  void Close();

 private:
  int fd_ = -1;
  int timeoutMs_ = 1000;
};

}  // namespace suite
