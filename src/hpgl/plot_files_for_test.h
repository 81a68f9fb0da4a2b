// Plot files in the chart tests: the reviewed fixtures under src/hpgl/testdata and a rendering
// of a plot file by hp2xx, run without a shell.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace suite::hpgl::test {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string FixturePath(const std::string& name) {
  return std::string(SUITE_SOURCE_DIR) + "/src/hpgl/testdata/" + name;
}

// Renders `plot` to the PNG file `png`; hp2xx's exit status (-1 when it could not be started),
// and what it wrote to standard error in `messages`.
inline int RenderWithHp2xx(const std::string& plot, const std::string& png, std::string& messages) {
  std::string log = png + ".log";
  std::vector<std::string> args = {"hp2xx", "-q", "-m", "png", "-f", png, plot};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid;
  int rc = posix_spawnp(&pid, "hp2xx", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  messages = ReadFile(log);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace suite::hpgl::test
