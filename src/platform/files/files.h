// Files and devices as the programs use them. Every operating-system failure becomes a RunError
// with the number ErrorFromErrno gives; names are relative to the current folder.
//
// Common to every Open:
// - an empty name, or one holding a NUL character, raises 64;
// - a missing file raises 53, but 76 when the folder it should be in is missing too;
// - a folder where a file is expected raises 75;
// - opening an object that is already open raises 55 (Close it first).
// Opening never blocks: a named pipe without a partner counts as an unavailable device (68).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/text_output.h"

namespace suite {

// Reads the comma- and line-separated items of a text file: leading blanks (spaces and tabs)
// skipped; a quoted item runs to the closing quote (the rest up to the next comma or line end is
// dropped; a quote left open ends at the line end); an unquoted item ends at a comma or the line
// end, trailing blanks dropped, so an empty line is one empty item. Line ends are CR LF, LF or a
// CR alone. A Ctrl-Z (character 26) ends the file wherever it stands.
class TextReader {
 public:
  TextReader() = default;
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;
  ~TextReader() { Close(); }

  // Opens for reading: 53 when missing, 70 no permission, 76 bad path, 75 a folder, ...
  void Open(const std::string& path);
  bool IsOpen() const { return fd_ >= 0; }
  // True when nothing but an optional line end and an end-of-file mark (26) is left.
  bool AtEnd();
  // The next item; 62 when AtEnd.
  std::string ReadItem();
  // The rest of the current line, without its line end; 62 when AtEnd.
  std::string ReadLine();
  void Close();

  // Guards against files that are not text: an item or line longer than this (or that many
  // blanks or dropped characters around one item) raises error 62 without reading further.
  // At most this much of the file (plus one buffer) is ever held in memory.
  static constexpr size_t kMaxItemLength = 4096;

 private:
  // The character i places ahead, -1 at the end of the file; reads more when needed.
  int Peek(size_t ahead = 0);
  int Get();
  // Consumes a line end (CR LF, LF or CR) if one is next.
  void SkipLineEnd();
  int fd_ = -1;
  std::vector<char> buffer_;
  size_t pos_ = 0;
  bool ended_ = false;  // the end of the file (or a Ctrl-Z) is in the buffer
};

// Writes text files item by item (texts in double quotes, numbers as given, items separated by
// commas, lines ended with CR LF), or as plain text. Output is buffered: a failure may show at a
// later Write or at Close, and raises there (61 for a full disk, 57 for a device error).
class TextWriter : public TextOutput {
 public:
  TextWriter() = default;
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;
  ~TextWriter();  // closes without raising; Close first to learn about failures

  // Opens for writing (replacing) or appending, creating the file when missing (mode 0666 less
  // the umask, like any new file). Errors as for TextReader::Open.
  void Open(const std::string& path, bool append = false);
  bool IsOpen() const { return fd_ >= 0; }
  void Write(std::string_view text) override;  // the text alone; WriteLine adds CR LF
  // Flushes and closes; a failure of the last writes (a full disk) raises its error here. The file
  // is closed in any case.
  void Close();

 private:
  int fd_ = -1;
  std::string pending_;
};

// A random-access file of fixed record length, records numbered from 1. Reading a record past
// the end gives the bytes that exist padded with NUL bytes (as the run-time does); callers that
// need the whole record check with RecordCount. Record lengths run from 1 to 32767 (5 otherwise).
class RandomFile {
 public:
  RandomFile() = default;
  RandomFile(const RandomFile&) = delete;
  RandomFile& operator=(const RandomFile&) = delete;
  ~RandomFile() { Close(); }

  // Opens for reading and writing, creating the file (empty) when it does not exist and leaving
  // an existing file's contents alone.
  void Open(const std::string& path, int recordLength);
  // Opens an existing file for reading only; Put then raises 54.
  void OpenReadOnly(const std::string& path, int recordLength);
  bool IsOpen() const { return fd_ >= 0; }
  // Record numbers below 1 raise 63.
  std::string Get(int record);
  void Put(int record, std::string_view bytes);  // padded with blanks or cut to the length
  long RecordCount();                            // whole records in the file
  void Close();

 private:
  void OpenWith(const std::string& path, int recordLength, int flags);
  int fd_ = -1;
  int recordLength_ = 0;
  bool readOnly_ = false;
};

// The little-endian single-precision number at column c (from 1) of a record: bytes 4c-3 to 4c.
// A column outside the record raises 5.
float FloatField(std::string_view record, int column);

// True when the name stands for something that can be opened as a file (not a folder).
bool FileExists(const std::string& path);
// Deletes a file: 53 when missing, 76 when its folder is missing, 75 for a folder.
void DeleteFile(const std::string& path);
// Opens and closes a file for reading (the programs' presence check): raises as Open does.
void TryOpenForReading(const std::string& path);

}  // namespace suite
