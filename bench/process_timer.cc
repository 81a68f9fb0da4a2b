// Whole-process timings of one or more commands run in turn (A B C A B C ...), so that a
// comparison holds while the machine's speed drifts: one warm-up round, then RUNS counted rounds.
//   process_timer RUNS [-i INPUT] [-s STATUS] -- [-C DIR] COMMAND [ARG ...]
//                 [--vs [-C DIR] COMMAND [ARG ...]] ...
// Each command runs without a shell (in DIR when given), standard input from INPUT (default
// /dev/null), its output thrown away. Printed on one line, per command: the median wall time and
// processor time in milliseconds and the largest peak memory in MB; then, for each command after
// the first, the median of the ratios of its wall time to the first's, taken round by round (how
// many times longer it takes). A run that ends with another status than STATUS (default 0) for the
// first command, or that cannot start, fails the whole call (status 1, the command and its status
// on standard error): a figure of a program that did not do its work is never printed. The commands
// after the first may end as they like. Not a test: run_bench.sh uses it.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Run {
  double wallMs = 0, cpuMs = 0, peakMb = 0;
  int status = 0;
};

struct Command {
  const char* dir = nullptr;
  std::vector<char*> argv;
};

bool RunOnce(const Command& command, const char* input, Run& run) {
  const std::vector<char*>& argv = command.argv;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (command.dir) posix_spawn_file_actions_addchdir_np(&actions, command.dir);
  posix_spawn_file_actions_addopen(&actions, 0, input, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    std::fprintf(stderr, "process_timer: %s cannot start: %s\n", argv[0], std::strerror(rc));
    return false;
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) return false;
  }
  auto end = std::chrono::steady_clock::now();
  run.wallMs = std::chrono::duration<double, std::milli>(end - start).count();
  auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
  run.peakMb = usage.ru_maxrss / 1024.0;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: process_timer RUNS [-i INPUT] [-s STATUS] -- COMMAND [ARG ...] "
                 "[--vs COMMAND [ARG ...]] ...\n");
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  const char* input = "/dev/null";
  int expected = 0;
  int k = 2;
  for (; k < argc && std::strcmp(argv[k], "--") != 0; ++k) {
    if (std::strcmp(argv[k], "-i") == 0 && k + 1 < argc) {
      input = argv[++k];
    } else if (std::strcmp(argv[k], "-s") == 0 && k + 1 < argc) {
      expected = std::atoi(argv[++k]);
    } else {
      std::fprintf(stderr, "process_timer: unknown option %s\n", argv[k]);
      return 2;
    }
  }
  std::vector<Command> commands(1);
  for (++k; k < argc; ++k) {
    if (std::strcmp(argv[k], "--vs") == 0) {
      commands.emplace_back();
    } else if (std::strcmp(argv[k], "-C") == 0 && commands.back().argv.empty() && k + 1 < argc) {
      commands.back().dir = argv[++k];
    } else {
      commands.back().argv.push_back(argv[k]);
    }
  }
  for (auto& c : commands) {
    if (c.argv.empty()) {
      std::fprintf(stderr, "process_timer: an empty command\n");
      return 2;
    }
    c.argv.push_back(nullptr);
  }
  std::vector<std::vector<Run>> results(commands.size());
  for (int round = 0; round <= runs; ++round) {  // round 0 warms up
    for (size_t c = 0; c < commands.size(); ++c) {
      Run run;
      if (!RunOnce(commands[c], input, run)) return 1;
      if (c == 0 && run.status != expected) {
        std::fprintf(stderr, "process_timer: %s ended with status %d, not %d\n",
                     commands[c].argv[0], run.status, expected);
        return 1;
      }
      if (round > 0) results[c].push_back(run);
    }
  }
  std::string line;
  char buf[96];
  for (const auto& r : results) {
    std::vector<double> wall, cpu;
    double peak = 0;
    for (const Run& run : r) {
      wall.push_back(run.wallMs);
      cpu.push_back(run.cpuMs);
      peak = std::max(peak, run.peakMb);
    }
    std::snprintf(buf, sizeof buf, "%.3f %.3f %.1f ", Median(wall), Median(cpu), peak);
    line += buf;
  }
  for (size_t c = 1; c < results.size(); ++c) {
    std::vector<double> ratios;
    for (int i = 0; i < runs; ++i) ratios.push_back(results[c][i].wallMs / results[0][i].wallMs);
    std::snprintf(buf, sizeof buf, "%.4f ", Median(ratios));
    line += buf;
  }
  line.pop_back();
  std::puts(line.c_str());
  return 0;
}
