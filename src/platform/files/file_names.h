// The name-level pieces of files: what the plain files and the atomic saves share
// (files.cc, atomic_replace.cc), and the test of a name that stays in its folder.
#pragma once

#include <string>
#include <string_view>

namespace suite {

// Raises 64 for an empty name or one holding a NUL character.
void CheckName(const std::string& path, std::string_view place);
// The folder part of a name: "." for a bare name, "/" for a name right under the root.
std::string FolderOf(const std::string& path);
// The name after the last slash.
std::string BaseOf(const std::string& path);
bool IsFolder(const std::string& path);
// The error number for a failure (errno err) to reach a named file: 76 rather than 53 when the
// folder it should be in is missing too.
int PathErrorNumber(int err, const std::string& path);
[[noreturn]] void RaisePathError(int err, const std::string& path, std::string_view place);

// A name that names something inside one folder and nothing else: not empty, not ".", no ".."
// anywhere, no slash or backslash, no control character (below 32, or 127). The names of
// volumes and data kinds are such names before they become parts of paths.
bool IsPlainFileName(std::string_view name);

}  // namespace suite
