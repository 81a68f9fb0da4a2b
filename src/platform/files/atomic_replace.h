// Saving a text file so that a failure never leaves it half written.
#pragma once

#include <string>
#include <string_view>

#include "platform/files/text_output.h"

namespace suite {

// Writes a file completely before it replaces the old one: the text goes to a temporary file
// beside the target (".NAME.XXXXXX.tmp" in the same folder), which is flushed to the disk and
// renamed over it on Commit; nothing appears under the target's name before that. Without Commit
// (an error, the object going away, or a signal that ends the program) the temporary file is
// removed and the old file stays as it was; a temporary file left by a killed program is removed
// by the next save of the same target. A new file gets the mode 0666 less the umask; a replaced
// file keeps its mode, and its owner and group where the user may set them.
//
// Open refuses what writing the file in place would refuse: a file the user may not write (70),
// a folder (75), anything but a plain file (75: a device or a pipe would be replaced by a plain
// file). A target that is a symbolic link is replaced where the link points, except a link someone
// else could have planted (70): one owned by another user than the user and the superuser, unless
// it is in a folder of the user's (or the superuser's) that nobody else may write. A file of a
// fixed name that programs write in a shared working folder (the plot file) is opened with
// AtLink::kReplace instead: a link there is replaced by the new file and never followed (70 for
// another user's link in a sticky folder, which the system does not let the user replace).
enum class AtLink { kFollow, kReplace };

class AtomicTextWriter : public TextOutput {
 public:
  AtomicTextWriter() = default;
  AtomicTextWriter(const AtomicTextWriter&) = delete;
  AtomicTextWriter& operator=(const AtomicTextWriter&) = delete;
  ~AtomicTextWriter();

  void Open(const std::string& path, AtLink atLink = AtLink::kFollow);
  bool IsOpen() const { return fd_ >= 0; }
  void Write(std::string_view text) override;
  // Bytes written so far can be patched before Commit (DIFLOAD's count). Patching past what was
  // written raises 5.
  void Patch(long offset, std::string_view bytes);
  // Any failure raises, removes the temporary file and leaves the old file untouched.
  void Commit();

 private:
  void Discard();
  std::string path_, temp_;
  int fd_ = -1;
  bool guarded_ = false;  // the temporary file is removed by the signal handlers
  std::string pending_;
  long written_ = 0;  // bytes handed to the file so far, pending ones included
};

// The checks of AtomicTextWriter::Open, raising as it would (and 70 when its folder takes no new
// file), without creating anything.
void CheckCanReplace(const std::string& path, AtLink atLink = AtLink::kFollow);

// The name a save through `path` renames over: the links at its end followed as Open follows
// them, with Open's refusals raised with `place`.
std::string ReplacedPath(const std::string& path, std::string_view place);

// Makes the folders of a path that are missing, one at a time, as the folders of a file the
// programs write (the code file's data folders). A symbolic link among them is followed only where
// nobody else could have planted it, as a link at the file's own name (70 otherwise); a part that
// is not a folder raises 76.
void MakeTrustedFolders(const std::string& folder, std::string_view place);

// False when a symbolic link on the way to `path` (its own name included) is one someone else
// could have planted (MayFollowLink): what it leads to is not the user's to read or remove.
bool LinksOnPathTrusted(const std::string& path);

}  // namespace suite
