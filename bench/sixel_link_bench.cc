// What a chart screen sends to a sixel terminal while it waits for a key: the command runs on a
// pseudo-terminal of 100 x 30 cells of 10 x 20 pixels (BENCH_TERMINAL_SIZE, below) that answers the
// device attributes query with sixel graphics; once the first image has come (and a quarter second
// more), the bytes the program writes are counted for SECONDS.
//   sixel_link_bench SECONDS COMMAND [ARG ...]
// Prints the bytes a second. Status 1 when no image came within 5 s. Not a test: run_bench.sh
// runs it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: sixel_link_bench SECONDS COMMAND [ARG ...]\n");
    return 2;
  }
  const double seconds = std::atof(argv[1]);
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return 1;
  std::string slave = ptsname(master);
  // BENCH_TERMINAL_SIZE=COLSxLINES sets another size of the terminal (cells of 10 x 20 pixels).
  int cols = 100, lines = 30;
  if (const char* asked = getenv("BENCH_TERMINAL_SIZE"))
    if (std::sscanf(asked, "%dx%d", &cols, &lines) != 2 || cols < 1 || lines < 1) return 2;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(lines);
  size.ws_col = static_cast<unsigned short>(cols);
  size.ws_xpixel = static_cast<unsigned short>(10 * cols);
  size.ws_ypixel = static_cast<unsigned short>(20 * lines);
  ioctl(master, TIOCSWINSZ, &size);
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    int fd = open(slave.c_str(), O_RDWR);
    if (fd < 0) _exit(126);
    ioctl(fd, TIOCSCTTY, 0);
    dup2(fd, 0);
    dup2(fd, 1);
    dup2(fd, 2);
    for (const char* drop : {"TMUX", "SUITE_DISPLAY", "SUITE_GRAPHICS", "LINES", "COLUMNS"})
      unsetenv(drop);
    setenv("TERM", "xterm-256color", 1);
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  using Clock = std::chrono::steady_clock;
  std::string seen;
  size_t answered = 0, counted = 0;
  bool imaged = false;
  auto start = Clock::now();
  Clock::time_point countFrom{}, countTo{};
  for (;;) {
    auto now = Clock::now();
    if (!imaged && now - start > std::chrono::seconds(5)) break;
    if (imaged && now >= countTo) break;
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    char buf[65536];
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    now = Clock::now();
    if (imaged && now >= countFrom) counted += static_cast<size_t>(n);
    if (!imaged) {
      seen.append(buf, static_cast<size_t>(n));
      for (size_t at; (at = seen.find("\x1b[c", answered)) != std::string::npos;) {
        answered = at + 3;
        [[maybe_unused]] ssize_t w = write(master, "\x1b[?62;4;22c", 11);
      }
      if (seen.find("\x1bP") != std::string::npos &&
          seen.find("\x1b\\", seen.find("\x1bP")) != std::string::npos) {
        imaged = true;
        countFrom = now + std::chrono::milliseconds(250);
        countTo = countFrom + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(seconds));
      }
    }
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(master);
  if (!imaged) {
    std::fprintf(stderr, "sixel_link_bench: %s showed no sixel image\n", argv[2]);
    return 1;
  }
  std::printf("%.0f\n", static_cast<double>(counted) / seconds);
  return 0;
}
