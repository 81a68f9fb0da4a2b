#include "hpgl/plot_render.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/core/error.h"
#include "platform/files/file_descriptors.h"
#include "platform/files/pdf_pages.h"
#include "platform/files/printer.h"
#include "platform/graphics/png_image.h"
#include "platform/terminal/print_screen.h"

extern char** environ;

namespace suite::hpgl {
namespace {

constexpr std::string_view kPageCorners = "IP250,596,10250,7796;";
// The page is 10100 x 7650 plotter units of 1/40 mm; pictures are drawn this wide (mm).
constexpr const char* kPictureWidthMm = "253";

bool IsLetter(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

std::string PrepareForRenderer(std::string_view plot) {
  std::string out;
  out.reserve(plot.size() + 256);
  std::string lastSize;  // the last SI instruction, ready to be given again
  size_t i = 0;
  while (i < plot.size()) {
    if (!(IsLetter(plot[i]) && i + 1 < plot.size() && IsLetter(plot[i + 1]))) {
      out += plot[i++];
      continue;
    }
    const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(plot[i])));
    const char b = static_cast<char>(std::toupper(static_cast<unsigned char>(plot[i + 1])));
    const size_t start = i;
    i += 2;
    if (a == 'L' && b == 'B') {  // a label runs to its end character
      size_t end = plot.find('\x03', i);
      i = end == std::string_view::npos ? plot.size() : end + 1;
      out.append(plot.substr(start, i - start));
      continue;
    }
    if (a == 'S' && b == 'M') {  // the symbol is one character of any kind
      if (i < plot.size() && plot[i] != ';') ++i;
      out.append(plot.substr(start, i - start));
      continue;
    }
    // Parameters run to the terminator or to the next instruction's letters.
    while (i < plot.size() && plot[i] != ';' && !IsLetter(plot[i])) ++i;
    std::string_view params = plot.substr(start + 2, i - start - 2);
    const bool terminated = i < plot.size() && plot[i] == ';';
    if (terminated) ++i;
    std::string_view whole = plot.substr(start, i - start);
    const bool noParams = params.find_first_not_of(" ,\r\n\t") == std::string_view::npos;
    if (a == 'I' && b == 'N') {
      lastSize.clear();
      out.append(whole);
    } else if (a == 'S' && b == 'I') {
      lastSize = std::string(whole);
      if (!terminated) lastSize += ';';
      out.append(whole);
    } else if (a == 'I' && b == 'P') {
      if (noParams) {
        // The blanks and line ends inside stay behind the corners (commas as blanks), so the
        // preparation drops nothing of the plot.
        out.append(kPageCorners);
        for (char c : params) out += c == ',' ? ' ' : c;
      } else {
        out.append(whole);
        if (!terminated) out += ';';
      }
      out.append(lastSize);
    } else if (a == 'S' && b == 'P') {
      // The plotter puts the pen down only when told again after a change of pen.
      out.append(whole);
      if (!terminated) out += ';';
      out.append("PU;");
    } else {
      out.append(whole);
    }
  }
  return out;
}

namespace {

// Runs hp2xx with the plot on its standard input; its standard error is collected.
RenderResult RunHp2xx(std::string_view plot, std::vector<std::string> args) {
  RenderResult result;
  int in[2], err[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return result;
  if (::pipe2(err, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return result;
  }
  args.insert(args.begin(), "hp2xx");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int rc = ::posix_spawnp(&pid, "hp2xx", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(err[1]);
  if (rc != 0) {
    ::close(in[1]);
    ::close(err[0]);
    result.messages = "hp2xx cannot be started: " + std::string(std::strerror(rc)) + "\n";
    return result;
  }
  // Feed the plot and collect the messages side by side, so neither pipe can fill up and stall.
  size_t sent = 0;
  bool inOpen = true, errOpen = true;
  char buf[4096];
  while (inOpen || errOpen) {
    pollfd fds[2];
    int n = 0;
    if (inOpen) fds[n++] = {in[1], POLLOUT, 0};
    if (errOpen) fds[n++] = {err[0], POLLIN, 0};
    if (::poll(fds, static_cast<nfds_t>(n), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int k = 0; k < n; ++k) {
      if (fds[k].revents == 0) continue;
      if (fds[k].fd == in[1]) {
        ssize_t w = ::write(in[1], plot.data() + sent, plot.size() - sent);
        if (w > 0) sent += static_cast<size_t>(w);
        if (w < 0 && errno != EINTR && errno != EAGAIN) sent = plot.size();
        if (sent == plot.size()) {
          ::close(in[1]);
          inOpen = false;
        }
      } else {
        ssize_t r = ::read(err[0], buf, sizeof buf);
        if (r > 0) {
          result.messages.append(buf, static_cast<size_t>(r));
        } else if (r == 0 || errno != EINTR) {
          ::close(err[0]);
          errOpen = false;
        }
      }
    }
  }
  if (inOpen) ::close(in[1]);
  if (errOpen) ::close(err[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return result;
}

// Reads a binary portable bitmap ("P4"): 1 is ink. Its rows are kept packed as they stand.
bool ReadPbm(const std::string& data, PackedBitmap& image) {
  size_t pos = 0;
  auto token = [&]() -> std::string {
    while (pos < data.size()) {
      if (data[pos] == '#') {
        while (pos < data.size() && data[pos] != '\n') ++pos;
      } else if (std::isspace(static_cast<unsigned char>(data[pos]))) {
        ++pos;
      } else {
        break;
      }
    }
    size_t start = pos;
    while (pos < data.size() && !std::isspace(static_cast<unsigned char>(data[pos]))) ++pos;
    return data.substr(start, pos - start);
  };
  if (token() != "P4") return false;
  int w = std::atoi(token().c_str()), h = std::atoi(token().c_str());
  ++pos;  // the one blank after the height
  const size_t rowBytes = (static_cast<size_t>(w) + 7) / 8;
  if (w <= 0 || h <= 0 || data.size() < pos + rowBytes * static_cast<size_t>(h)) return false;
  image.width = w;
  image.height = h;
  image.rows.resize(rowBytes * static_cast<size_t>(h));
  std::memcpy(image.rows.data(), data.data() + pos, image.rows.size());
  return true;
}

std::string ReadAll(const std::string& path) {
  std::string data;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return data;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    data.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return data;
}

}  // namespace

RenderResult RenderPage(std::string_view plot, int dotsPerInch, PackedBitmap& page) {
  return RenderPage(plot, dotsPerInch, dotsPerInch, page);
}

RenderResult RenderPage(std::string_view plot, int dotsAcross, int dotsDown, PackedBitmap& page) {
  // hp2xx writes its bitmap to a file; a private one in the temporary folder.
  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/gx-page.XXXXXX";
  int fd = ::mkstemp(path.data());
  if (fd < 0)
    return {false,
            "GX: no temporary file for the page: " + std::string(std::strerror(errno)) + "\n"};
  ::close(fd);
  RenderResult r = RunHp2xx(PrepareForRenderer(plot),
                            {"-q", "-m", "pbm", "-d", std::to_string(dotsAcross), "-D",
                             std::to_string(dotsDown), "-w", kPictureWidthMm, "-f", path});
  if (r.ok && !ReadPbm(ReadAll(path), page)) {
    r.ok = false;
    r.messages += "hp2xx drew no page\n";
  }
  ::unlink(path.c_str());
  return r;
}

std::string FitSvgViewBox(const std::string& svg) {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool any = false;
  for (size_t at = svg.find(" d=\""); at != std::string::npos; at = svg.find(" d=\"", at)) {
    at += 4;
    const size_t end = svg.find('"', at);
    if (end == std::string::npos) break;
    // The path's numbers in order: x and y by turns.
    std::vector<double> numbers;
    const char* p = svg.c_str() + at;
    const char* stop = svg.c_str() + end;
    while (p < stop) {
      if (std::isdigit(static_cast<unsigned char>(*p)) || *p == '-' || *p == '.') {
        char* next = nullptr;
        numbers.push_back(std::strtod(p, &next));
        p = next > p ? next : p + 1;
      } else {
        ++p;
      }
    }
    for (size_t i = 0; i + 1 < numbers.size(); i += 2) {
      const double x = numbers[i], y = numbers[i + 1];
      if (!any) {
        x0 = x1 = x;
        y0 = y1 = y;
        any = true;
      }
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
    at = end;
  }
  const size_t box = svg.find("viewBox=\"");
  if (!any || box == std::string::npos) return svg;
  const size_t boxEnd = svg.find('"', box + 9);
  if (boxEnd == std::string::npos) return svg;
  // Half the widest pen (1 mm, in the drawing's points).
  constexpr double kMargin = 1.5;
  char text[128];
  std::snprintf(text, sizeof text, "%.3f %.3f %.3f %.3f", x0 - kMargin, y0 - kMargin,
                x1 - x0 + 2 * kMargin, y1 - y0 + 2 * kMargin);
  return svg.substr(0, box + 9) + text + svg.substr(boxEnd);
}

RenderResult RenderSvg(std::string_view plot, const std::string& path) {
  RenderResult r =
      RunHp2xx(PrepareForRenderer(plot), {"-q", "-m", "svg", "-w", kPictureWidthMm, "-f", path});
  if (!r.ok) return r;
  const std::string fitted = FitSvgViewBox(ReadAll(path));
  // Written whole beside it and put in place, so the drawing is never left cut short.
  const std::string part = path + ".part";
  int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  bool written = fd >= 0 && WriteAll(fd, fitted) == 0;
  if (fd >= 0) written = CloseFd(fd) == 0 && written;
  if (!written || ::rename(part.c_str(), path.c_str()) != 0) {
    ::unlink(part.c_str());
    r.ok = false;
    r.messages += "GX: " + path + ": the drawing could not be written\n";
  }
  return r;
}

std::string PrintPlotPage(std::string_view plot, const std::string& png) {
  if (!IsPdfPrinter(PrinterSetting())) return PrintImagePage(png);
  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/gx-drawing.XXXXXX";
  int fd = ::mkstemp(path.data());
  if (fd < 0) RaiseError(ErrorFromErrno(errno), kPrinterPlace);
  ::close(fd);
  RenderResult drawn = RenderSvg(plot, path);
  std::string svg = ReadAll(path);
  ::unlink(path.c_str());
  // A drawing that cannot be made still prints, as the picture.
  if (!drawn.ok || svg.empty()) return PrintImagePage(png);
  return PrintDrawingPage(svg, png);
}

}  // namespace suite::hpgl
