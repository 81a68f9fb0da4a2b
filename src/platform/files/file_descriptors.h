// The descriptor-level pieces the files, devices and shared block share (files.cc, printer.cc,
// launcher.cc, the chart block reader).
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace suite {

// Opens a named file without ever blocking (named pipes, devices), refusing folders; the
// descriptor is left in blocking mode. Failures raise with `place` (64 for a bad name, 53 or 76
// for a missing file or folder, 75 for a folder, ...).
int OpenFile(const std::string& path, int flags, mode_t mode, std::string_view place);

// Writes all bytes; returns 0 or the errno of the failure.
int WriteAll(int fd, std::string_view data);

// As WriteAll, for a pipe whose reader may have gone: the broken pipe becomes EPIPE instead of
// a signal that would end the program.
int WriteAllToPipe(int fd, std::string_view data);

// Reads to the end, appending to `out`, and stops once `out` holds more than `limit` bytes.
// Returns 0, the errno of a failed read, or -1 when the limit was passed. The descriptor stays
// open.
int ReadAll(int fd, std::string& out, size_t limit);

// Closes; returns 0 or the errno of the failure.
int CloseFd(int fd);

}  // namespace suite
