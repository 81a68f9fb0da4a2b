#include "platform/runtime/runtime.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "platform/backends/make_backend.h"
#include "platform/core/number_text.h"
#include "platform/runtime/launcher.h"
#include "platform/terminal/print_watch.h"

namespace suite {
namespace {

// Status of a program that ended through an error no handler took.
constexpr int kErrorStatus = 1;
// Status of a program that ended through a fault of its own (a definition error).
constexpr int kInternalStatus = 70;

std::string ReportLine(const std::string& program, const RunError& e) {
  std::string line(ErrorText(e.code()));
  line += " (error";
  line += NumberText(static_cast<int16_t>(e.code()));
  line += ") in " + program;
  if (!e.place().empty()) line += ": " + e.place();
  return line;
}

}  // namespace

void StandardErrorReport(Program& program, const RunError& error) {
  Terminal& t = program.term;
  std::string line = ReportLine(program.name, error);
  if (line.size() > 79) line.resize(79);
  int row = t.CursorRow();
  if (t.CursorCol() != 1 && row < TextScreen::kRows) ++row;
  t.Colour(colour::kWhite, colour::kBlack);
  t.Locate(row, 1);
  t.Print(line);
  if (!t.backend().IsHeadless()) {
    // On a terminal the user reads the report before the screen goes away.
    t.Locate(row < TextScreen::kRows ? row + 1 : row, 1);
    t.Print("Press any key to continue");
    t.DiscardKeys();
    t.WaitKey();
  }
}

int RunProgram(const std::string& name, const std::function<void(Program&)>& body,
               const ErrorHandler& handler) {
  // A file-size limit then shows as a full disk (error 61) instead of killing the program, and a
  // printer command that goes away shows as a device error instead of a broken-pipe signal.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  const char* shared = std::getenv("SUITE_SHARED");
  TraceStart(name, shared && *shared);
  std::unique_ptr<Backend> backend = MakeBackend(name);
  Terminal term(*backend);
  Program program{name, term};
  PrintWatchScope printWatch(term);  // "Printing ..." and Esc while a printer command runs
  int status = 0;
  std::string finalMessage;
  try {
    try {
      body(program);
    } catch (const RunError& e) {
      // One handler per program; an error raised inside the handler itself is reported as it is.
      try {
        if (handler) handler(program, e);
        StandardErrorReport(program, e);
        finalMessage = ReportLine(name, e);
      } catch (const RunError& inner) {
        StandardErrorReport(program, inner);
        finalMessage = ReportLine(name, inner);
      }
      if (backend->IsHeadless()) backend->Snapshot(term.screen());
      status = kErrorStatus;
    }
  } catch (const ProgramExit& e) {
    status = e.status;
  } catch (const std::exception& e) {
    finalMessage = name + ": internal error: " + e.what();
    if (backend->IsHeadless()) backend->Snapshot(term.screen());
    status = kInternalStatus;
  }
  backend->Suspend();
  if (!finalMessage.empty()) std::fprintf(stderr, "%s\n", finalMessage.c_str());
  if (status != kErrorStatus && status != kInternalStatus) RemoveIncomingBlock();
  return status;
}

}  // namespace suite
