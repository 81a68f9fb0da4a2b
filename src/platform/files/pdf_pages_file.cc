/*
 * Reads as much of a PDF as page adding needs, builds small one-page PDFs in memory, and works out
 * the bytes that make a new file or extend an old one. Lexer turns text into Values that remember
 * their spans, Document loads objects through a PdfSource by way of the trailer and its Prev
 * chain, and Writer puts out objects and then the section listing their offsets. AddPdfPages joins
 * them: ReadNewPages renumbers the small PDF's objects past those of the old file, and tree nodes
 * that change are written again under their old numbers. The caller places the result right after
 * the old bytes, so offsets in an update count from the old file's size.
 */
#include "platform/files/pdf_pages_file.h"

#include <langinfo.h>
#include <locale.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/cp437.h"
#include "platform/core/error.h"

namespace suite {
namespace {

// ---- The object syntax (ISO 32000-1, 7.2 and 7.3), as far as page trees and cairo's objects
// need it. Every value keeps the span of its text, so that what is not changed is copied as it
// stands.

struct Value {
  // kString stands for both "(...)" and "<...>", neither of which is decoded. kKeyword takes any
  // bare word that is no number, boolean or null.
  enum Kind { kNull, kBool, kNumber, kString, kName, kArray, kDict, kRef, kKeyword };
  Kind kind = kNull;
  // Offsets into the text the Lexer was given, `end` just past the value. They mean nothing
  // against another string, so functions that copy spans take the source text beside the Value.
  size_t begin = 0, end = 0;
  double number = 0;
  // Set for kRef alone. Renumbered writes generation 0 whatever `gen` was.
  long ref = 0, gen = 0;
  std::string name;          // a name without its slash, or a keyword
  std::vector<Value> items;  // an array's items; a dictionary's keys and values in turn
};

bool IsSpace(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool IsDelimiter(char c) {
  // strchr also finds the string's closing NUL, so NUL has to be ruled out by hand; here it counts
  // as a blank.
  return std::strchr("()<>[]{}/%", c) != nullptr && c != '\0';
}

// Digits as a whole number; -1 for none, or for more digits than any file could need.
long Digits(std::string_view word) {
  // Fifteen digits stay below 10^15, which a 64-bit long holds, so atol cannot overflow. A sign or
  // a decimal point gives -1 too.
  if (word.empty() || word.size() > 15 ||
      word.find_first_not_of("0123456789") != std::string_view::npos)
    return -1;
  return std::atol(std::string(word).c_str());
}

// A cursor over borrowed text, which must outlive it. After a failed Parse the position may be
// anywhere inside the value, so a caller starts again instead of going on from there.
class Lexer {
 public:
  explicit Lexer(std::string_view s, size_t pos = 0) : s_(s), pos_(pos) {}
  size_t pos() const { return pos_; }
  void set_pos(size_t p) { pos_ = p; }

  // A comment from % to the end of its line counts as blank; the line end itself is taken by the
  // next round of the loop.
  void SkipSpace() {
    while (pos_ < s_.size()) {
      if (IsSpace(s_[pos_])) {
        ++pos_;
      } else if (s_[pos_] == '%') {
        while (pos_ < s_.size() && s_[pos_] != '\n' && s_[pos_] != '\r') ++pos_;
      } else {
        break;
      }
    }
  }

  // A bare word (keyword or number) at the position, after blanks.
  std::string_view Word() {
    // The result is empty at the end of the text and also in front of a delimiter, where the
    // position does not move on. ParseSection and Document::Load read an empty word as a sign that
    // the text may be cut short.
    SkipSpace();
    size_t start = pos_;
    while (pos_ < s_.size() && !IsSpace(s_[pos_]) && !IsDelimiter(s_[pos_])) ++pos_;
    return s_.substr(start, pos_ - start);
  }

  bool Parse(Value& v, int depth = 0) {
    // Arrays and dictionaries call Parse again for what they hold; the limit keeps deeply nested
    // text from using up the stack.
    if (depth > 64) return false;
    SkipSpace();
    if (pos_ >= s_.size()) return false;
    // Clears what an earlier parse left, so a Value used again (as in Load's longer reads) does
    // not gather items twice.
    v = Value{};
    v.begin = pos_;
    const char c = s_[pos_];
    if (c == '/') {
      ++pos_;
      while (pos_ < s_.size() && !IsSpace(s_[pos_]) && !IsDelimiter(s_[pos_])) ++pos_;
      v.kind = Value::kName;
      v.name = std::string(s_.substr(v.begin + 1, pos_ - v.begin - 1));
    } else if (c == '(') {
      // The opening parenthesis is itself read in the loop, so "(a(b)c)" counts 1, 2, 1, 0 and
      // ends at the last one.
      int level = 0;
      while (pos_ < s_.size()) {
        const char d = s_[pos_++];
        if (d == '\\') {
          // The character after a backslash is passed over, so "\)" closes nothing. A backslash at
          // the very end carries pos_ beyond the text, but then level is still above 0 and the
          // parse fails.
          ++pos_;
        } else if (d == '(') {
          ++level;
        } else if (d == ')' && --level == 0) {
          break;
        }
      }
      if (level != 0) return false;
      v.kind = Value::kString;
    } else if (c == '<' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '<') {
      pos_ += 2;
      v.kind = Value::kDict;
      for (;;) {
        SkipSpace();
        // At the end of the text this compares unequal and parsing the key fails, so an unclosed
        // dictionary is refused.
        if (s_.compare(pos_, 2, ">>") == 0) {
          pos_ += 2;
          break;
        }
        Value key, value;
        if (!Parse(key, depth + 1) || key.kind != Value::kName) return false;
        if (!Parse(value, depth + 1)) return false;
        // Pushed only when both have parsed, so the count of items stays even; Get and DictWith
        // step through them by two.
        v.items.push_back(std::move(key));
        v.items.push_back(std::move(value));
      }
    } else if (c == '<') {
      const size_t close = s_.find('>', pos_);
      if (close == std::string_view::npos) return false;
      pos_ = close + 1;
      v.kind = Value::kString;
    } else if (c == '[') {
      ++pos_;
      v.kind = Value::kArray;
      for (;;) {
        SkipSpace();
        if (pos_ < s_.size() && s_[pos_] == ']') {
          ++pos_;
          break;
        }
        Value item;
        if (!Parse(item, depth + 1)) return false;
        v.items.push_back(std::move(item));
      }
    } else if (IsDelimiter(c)) {
      // A closing bracket with nothing open, or a brace, begins no value.
      return false;
    } else {
      const std::string_view word = Word();
      if (word.empty()) return false;
      char* end = nullptr;
      const std::string text(word);
      const double number = std::strtod(text.c_str(), &end);
      // The whole word must be used up by strtod: "12" is a number, "12abc" falls through to the
      // keywords.
      if (end == text.c_str() + text.size()) {
        v.kind = Value::kNumber;
        v.number = number;
        // "N G R" is a reference.
        const size_t after = pos_;
        // Two words are read ahead: "12 0 R" becomes one kRef. In "0 0 612" the third word is no
        // R, so the position goes back to just after the first number and the others are parsed as
        // values of their own.
        const std::string_view g = Word();
        const std::string_view r = Word();
        if (Digits(text) >= 0 && Digits(g) >= 0 && r == "R") {
          v.kind = Value::kRef;
          v.ref = Digits(text);
          v.gen = Digits(g);
        } else {
          pos_ = after;
        }
      } else if (word == "true" || word == "false") {
        v.kind = Value::kBool;
      } else if (word == "null") {
        v.kind = Value::kNull;
      } else {
        v.kind = Value::kKeyword;
        v.name = text;
      }
    }
    v.end = pos_;
    return true;
  }

 private:
  std::string_view s_;
  size_t pos_;
};

// A number as a whole count or offset; -1 for one no file could hold (or not a number at all).
long WholeNumber(double v) {
  // strtod also reads "inf" and "nan" as numbers; both fail these comparisons. Up to 1e15 a double
  // holds whole numbers exactly, and a fraction is cut off, 3.7 to 3.
  return v >= 0 && v <= 1e15 ? static_cast<long>(v) : -1;
}

// The first entry wins when a key stands twice. The pointer leads into `dict`, so it holds only
// while that Value lives and is not changed. Null means no such key, or no dictionary at all.
const Value* Get(const Value& dict, std::string_view key) {
  if (dict.kind != Value::kDict) return nullptr;
  for (size_t i = 0; i + 1 < dict.items.size(); i += 2) {
    if (dict.items[i].name == key) return &dict.items[i + 1];
  }
  return nullptr;
}

// A missing key and a value that is no reference both give -1. That number is in no section, so a
// caller may hand the result straight to Load, which then fails.
long RefOf(const Value& dict, std::string_view key) {
  const Value* v = Get(dict, key);
  return v != nullptr && v->kind == Value::kRef ? v->ref : -1;
}

// `otherwise` stands for an entry that is missing or no direct number, a reference included. A
// number that is negative or too large gives -1 instead.
long NumberOf(const Value& dict, std::string_view key, long otherwise) {
  const Value* v = Get(dict, key);
  return v != nullptr && v->kind == Value::kNumber ? WholeNumber(v->number) : otherwise;
}

bool NameIs(const Value& dict, std::string_view key, std::string_view name) {
  const Value* v = Get(dict, key);
  return v != nullptr && v->kind == Value::kName && v->name == name;
}

// Walks the items in the order of the text, which Renumbered needs because it copies the gaps
// between one reference and the next.
void CollectRefs(const Value& v, std::vector<const Value*>& refs) {
  if (v.kind == Value::kRef) refs.push_back(&v);
  for (const Value& item : v.items) CollectRefs(item, refs);
}

// The text of a value with its references renumbered.
std::string Renumbered(const Value& v, std::string_view src, const std::map<long, long>& numbers) {
  std::vector<const Value*> refs;
  CollectRefs(v, refs);
  std::string out;
  size_t at = v.begin;
  for (const Value* r : refs) {
    out.append(src.substr(at, r->begin - at));
    const auto found = numbers.find(r->ref);
    // A reference to an object that is not carried over becomes null, so the value stays well
    // formed: with 4 mapped to 10, "[4 0 R 9 0 R]" comes out as "[10 0 R null]".
    out += found == numbers.end() ? "null" : std::to_string(found->second) + " 0 R";
    at = r->end;
  }
  out.append(src.substr(at, v.end - at));
  return out;
}

// ---- Cross-reference tables (7.5.4) and trailers (7.5.5).

struct Section {
  std::map<long, long> offsets;  // object number -> offset of the objects in use
  Value trailer;
  // What was read from the section's offset on. The spans in `trailer` count in this text, so the
  // two belong together.
  std::string trailerText;
};

std::string Fmt(const char* format, long a) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, a);
  return buf;
}

// Parses a section: 1 when whole, 0 when it is no classic table, -1 when the text ran out.
int ParseSection(std::string_view text, Section& section) {
  Lexer lex(text);
  section.offsets.clear();
  // A file whose cross-reference is a stream has an object here ("12 0 obj"), not the word xref,
  // and is turned down as no classic table.
  if (lex.Word() != "xref") return 0;
  for (;;) {
    const std::string_view word = lex.Word();
    if (word.empty()) return -1;
    if (word == "trailer") break;
    const long first = Digits(word);
    if (first < 0) return 0;
    const std::string_view countWord = lex.Word();
    if (countWord.empty()) return -1;
    const long count = Digits(countWord);
    // The limit bounds the loop below when a damaged file gives an absurd count.
    if (count < 0 || count > 10000000) return 0;
    for (long i = 0; i < count; ++i) {
      const std::string_view at = lex.Word(), gen = lex.Word(), kind = lex.Word();
      // An entry whose last word touches the end of the text may be cut inside it. A trailer has
      // to follow in any case, so this asks for a longer read.
      if (kind.empty() || lex.pos() >= text.size()) return -1;
      if (gen.empty() || (kind != "n" && kind != "f")) return 0;
      // A subsection headed "5 2" describes objects 5 and 6. An offset that is not made of digits
      // is kept as -1, which Load refuses.
      if (kind == "n") section.offsets[first + i] = Digits(at);
    }
  }
  Value trailer;
  // A trailer that fails to parse may only be cut off, so it counts as text that ran out;
  // ReadSection gives up once the read has reached the end of the file.
  if (!lex.Parse(trailer)) return -1;
  if (trailer.kind != Value::kDict) return 0;
  section.trailer = trailer;
  return 1;
}

// Reads the section at `offset`; false for anything but a classic table with its trailer.
bool ReadSection(const PdfSource& file, long offset, Section& section) {
  // Reads 64 KiB first, then four times as much each time the text runs out, up to 1 GiB. Each
  // round parses from the start of the section again.
  for (size_t length = 1 << 16; length <= (1u << 30); length *= 4) {
    section.trailerText = file.Read(offset, length);
    // When the read already reached the end of the file, a longer one would bring the same text,
    // so there is no point in another round.
    const bool cut = offset + static_cast<long>(section.trailerText.size()) < file.Size();
    const int r = ParseSection(section.trailerText, section);
    if (r == 1) return true;
    if (r == 0 || !cut) return false;
  }
  return false;
}

long LastSectionOffset(const PdfSource& file) {
  const long size = file.Size();
  const long from = std::max(0L, size - 2048);
  const std::string tail = file.Read(from, static_cast<size_t>(size - from));
  // An updated file holds one startxref for each update; the last one belongs to the newest
  // section. The 9 below is the length of the word.
  const size_t at = tail.rfind("startxref");
  if (at == std::string::npos) return -1;
  Lexer lex(tail, at + 9);
  const std::string_view word = lex.Word();
  return Digits(word);
}

// An object of a file, found through its cross-reference sections, newest first.
struct Object {
  long offset = 0;   // where the object starts in its file
  std::string text;  // the text the value was parsed from (from the offset on)
  // Its spans count in `text`, so position p there is byte offset + p of the file.
  Value value;
};

// Keeps the sections newest first and reads them as they are needed: Open reads the last one, and
// Load goes back along Prev only for an object not found so far. The PdfSource is held by
// reference and must outlive this object.
class Document {
 public:
  explicit Document(const PdfSource& file) : file_(file) {}

  bool Open(std::string& problem) {
    const long at = LastSectionOffset(file_);
    if (at < 0 || at >= file_.Size()) {
      problem = "no cross-reference table at its end";
      return false;
    }
    Section last;
    if (!ReadSection(file_, at, last)) {
      problem = "a cross-reference table this printer cannot extend";
      return false;
    }
    lastOffset_ = at;
    sections_.push_back(std::move(last));
    // Strings and streams added to an encrypted file would have to be encrypted with its key as
    // well, so such a file is turned down.
    if (Get(trailer(), "Encrypt") != nullptr) {
      problem = "an encrypted file";
      return false;
    }
    return true;
  }

  // Valid only after Open has returned true, since it takes the first section. Use the reference
  // at once: Load and AllNumbers may add sections, which can move the vector's contents.
  const Value& trailer() const { return sections_.front().trailer; }

  // The numbers of every object in use, in every section.
  std::set<long> AllNumbers() {
    // Reads the chain of older sections to its end first. The set then merges objects listed by
    // several updates and gives the numbers in rising order, which ReadNewPages follows when it
    // renumbers.
    while (NextSection()) {
    }
    std::set<long> numbers;
    for (const Section& section : sections_) {
      for (const auto& entry : section.offsets) numbers.insert(entry.first);
    }
    return numbers;
  }
  long lastOffset() const { return lastOffset_; }

  // The value of object `num`, false when it cannot be found or read.
  bool Load(long num, Object& object) {
    long offset = -1;
    // Newest section first, so an object written again by an update is found at its latest place.
    // The sections are reached by index because NextSection may move them while the loop runs.
    for (size_t i = 0;; ++i) {
      if (i == sections_.size() && !NextSection()) return false;
      const auto found = sections_[i].offsets.find(num);
      if (found != sections_[i].offsets.end()) {
        offset = found->second;
        break;
      }
    }
    if (offset < 0 || offset >= file_.Size()) return false;
    object.offset = offset;
    // Reads 4 KiB first and four times as much each round, up to 256 MiB, for a value that does
    // not fit. A stream's data need not fit: only the dictionary before it is parsed here.
    for (size_t length = 4096; length <= (1u << 28); length *= 4) {
      object.text = file_.Read(offset, length);
      const bool cut = offset + static_cast<long>(object.text.size()) < file_.Size();
      Lexer lex(object.text);
      const std::string_view n = lex.Word(), g = lex.Word(), obj = lex.Word();
      if (obj.empty() && cut) continue;
      // The object at the offset must carry the number asked for, so a table that points to the
      // wrong place gives a failure and not another object's value.
      if (obj != "obj" || Digits(g) < 0 || Digits(n) != num) return false;
      // A value that touches the end of what was read may go on in the file (the 12 of 1234), so
      // it is taken only when something follows it or the file ends there.
      if (lex.Parse(object.value) && (lex.pos() < object.text.size() || !cut)) return true;
      if (!cut) return false;
    }
    return false;
  }

 private:
  bool NextSection() {
    const Value* prev = Get(sections_.back().trailer, "Prev");
    if (prev == nullptr || prev->kind != Value::kNumber || sections_.size() > 100000) return false;
    const long at = WholeNumber(prev->number);
    if (at < 0) return false;
    // Each Prev offset is followed once, so a chain that leads back into itself comes to an end.
    if (!visited_.insert(at).second) return false;
    Section s;
    if (!ReadSection(file_, at, s)) return false;
    sections_.push_back(std::move(s));
    return true;
  }

  const PdfSource& file_;
  std::vector<Section> sections_;
  std::set<long> visited_;
  long lastOffset_ = -1;
};

// ---- The new pages: every object of the small PDF but its catalog, page tree and information.

struct NewPages {
  std::vector<long> pages;  // the page objects, in order (their own numbers)
  // A page's text still holds the mark %PARENT% where its parent belongs, until AddPdfPages knows
  // which node takes the page.
  std::vector<std::pair<long, std::string>> objects;  // number (own) -> text after "obj"
  std::map<long, long> numbers;                       // own number -> number in the file
};

// The text of a dictionary with some entries replaced (or added, in order) and others left out.
std::string DictWith(const Value& dict, std::string_view src, const std::map<long, long>* numbers,
                     const std::vector<std::pair<std::string, std::string>>& replaced) {
  std::string out = "<<";
  for (size_t i = 0; i + 1 < dict.items.size(); i += 2) {
    const Value& key = dict.items[i];
    bool skip = false;
    // Replaced entries are dropped here and written after the kept ones, so a key does not appear
    // twice.
    for (const auto& r : replaced) skip = skip || r.first == key.name;
    if (skip) continue;
    out += " ";
    out.append(src.substr(key.begin, key.end - key.begin));
    out += " ";
    const Value& v = dict.items[i + 1];
    // The old file's own dictionaries come with no map, as their references stay right; those of
    // the new pages have to be moved to the new numbers.
    out += numbers != nullptr ? Renumbered(v, src, *numbers)
                              : std::string(src.substr(v.begin, v.end - v.begin));
  }
  for (const auto& r : replaced) {
    // An empty replacement only removes the entry.
    if (r.second.empty()) continue;
    out += " /" + r.first + " " + r.second;
  }
  out += " >>";
  return out;
}

std::string RefText(long num) {
  return std::to_string(num) + " 0 R";
}

std::string KidsText(const std::vector<long>& kids) {
  std::string out = "[";
  for (size_t i = 0; i < kids.size(); ++i) out += (i ? " " : "") + RefText(kids[i]);
  return out + "]";
}

// Goes depth first through Kids in their order, which is the order of the pages. Kids that are not
// references, and nodes that cannot be loaded, add nothing.
void CollectPages(Document& doc, long node, std::vector<long>& pages, std::set<long>& seen,
                  int depth) {
  Object o;
  // Each object once: a tree that names a node twice (or itself) is walked once.
  if (depth > 32 || !seen.insert(node).second || !doc.Load(node, o)) return;
  if (NameIs(o.value, "Type", "Page")) {
    pages.push_back(node);
    return;
  }
  const Value* kids = Get(o.value, "Kids");
  if (kids == nullptr) return;
  for (const Value& k : kids->items) {
    if (k.kind == Value::kRef) CollectPages(doc, k.ref, pages, seen, depth + 1);
  }
}

// Reads the small PDF of the new pages and numbers its objects from `firstNumber` on; each
// page's parent is set when it is written.
bool ReadNewPages(std::string_view bytes, long firstNumber, NewPages& out, std::string& problem) {
  PdfBytes source(bytes);
  Document doc(source);
  if (!doc.Open(problem)) return false;
  const long catalogNum = RefOf(doc.trailer(), "Root");
  // It is -1 when there is no information; in the set of skipped numbers that matches no object.
  const long infoNum = RefOf(doc.trailer(), "Info");
  Object catalog;
  if (!doc.Load(catalogNum, catalog)) {
    problem = "the new pages have no catalog";
    return false;
  }
  const long rootNum = RefOf(catalog.value, "Pages");
  std::set<long> seen;
  CollectPages(doc, rootNum, out.pages, seen, 0);
  if (out.pages.empty()) {
    problem = "the new pages hold no page";
    return false;
  }
  // What the pages inherit from the tree they leave (7.7.3.4) goes onto each of them.
  Object root;
  doc.Load(rootNum, root);
  const std::set<long> pageSet(out.pages.begin(), out.pages.end());
  // Every object in use but the catalog, the tree's nodes and the information.
  std::set<long> skipped = {catalogNum, infoNum, rootNum};
  // All kept objects get their numbers before any text is rewritten, since an object may refer to
  // one that comes later. The numbers run without gaps, so the caller finds the next free one by
  // adding objects.size() to firstNumber.
  long next = firstNumber;
  std::vector<long> kept;
  for (long num : doc.AllNumbers()) {
    Object o;
    // Number 0 is the head of the free list and no object. One that cannot be loaded gets no new
    // number, and references to it turn into null.
    if (num == 0 || skipped.count(num) || !doc.Load(num, o)) continue;
    if (NameIs(o.value, "Type", "Pages")) continue;
    kept.push_back(num);
    out.numbers[num] = next++;
  }
  for (long num : kept) {
    Object o;
    doc.Load(num, o);
    std::string text;
    if (pageSet.count(num)) {
      std::vector<std::pair<std::string, std::string>> replaced = {{"Parent", "%PARENT%"}};
      for (const char* inherited : {"MediaBox", "Resources", "CropBox", "Rotate"}) {
        const Value* v = Get(root.value, inherited);
        // A page's own entry goes before the inherited one, so the root's is added only where the
        // page has none. Its spans count in root.text, not in the page's text.
        if (v != nullptr && Get(o.value, inherited) == nullptr)
          replaced.emplace_back(inherited, Renumbered(*v, root.text, out.numbers));
      }
      text = DictWith(o.value, o.text, &out.numbers, replaced);
    } else {
      text = Renumbered(o.value, o.text, out.numbers);
    }
    // A stream's data follows its dictionary as it stands.
    Lexer lex(o.text, o.value.end);
    if (lex.Word() == "stream") {
      size_t at = lex.pos();
      // One line end after the keyword is passed over, CR LF or a single LF. Whatever follows is
      // data already, even if it looks like another line end.
      if (at < o.text.size() && o.text[at] == '\r') ++at;
      if (at < o.text.size() && o.text[at] == '\n') ++at;
      long length = NumberOf(o.value, "Length", -1);
      // Length may be an object of its own, written after the data once its size is known. The
      // text keeps the renumbered reference; the number is looked up here only to copy the right
      // count of bytes.
      if (const long lengthRef = RefOf(o.value, "Length"); lengthRef >= 0) {
        Object l;
        if (doc.Load(lengthRef, l) && l.value.kind == Value::kNumber)
          length = WholeNumber(l.value.number);
      }
      if (length < 0) {
        problem = "a stream of the new pages has no length";
        return false;
      }
      // Read from the source and not taken from o.text, which may end inside the data: Load stops
      // reading as soon as the dictionary is whole.
      const std::string data = source.Read(o.offset + static_cast<long>(at), length);
      if (static_cast<long>(data.size()) != length) {
        problem = "a stream of the new pages is cut short";
        return false;
      }
      text += "\nstream\n" + data + "\nendstream";
    }
    out.objects.emplace_back(num, std::move(text));
  }
  return true;
}

// The old title and date arrive as PDF text with their brackets and go in as they stand, while the
// fields of `info` pass through PdfString. So a file keeps its first title and creation date, and
// ModDate changes with every addition.
std::string InfoText(const PdfInfo& info, const std::string& oldTitle,
                     const std::string& oldCreated) {
  std::string out = "<<";
  if (!oldTitle.empty()) {
    out += " /Title " + oldTitle;
  } else if (!info.title.empty()) {
    out += " /Title " + PdfString(info.title);
  }
  out += " /Creator " + PdfString(info.creator);
  out += " /Producer " + PdfString(info.creator);
  out += " /CreationDate " + (oldCreated.empty() ? PdfString(info.date) : oldCreated);
  out += " /ModDate " + PdfString(info.date) + " >>";
  return out;
}

// Writes objects and the cross-reference section that lists them after `base` bytes.
class Writer {
 public:
  explicit Writer(long base) : base_(base) {}
  void Object(long num, const std::string& text) {
    // Offsets count from the start of the whole file: after 1000 old bytes and one raw line end,
    // the first object stands at 1001. A number written twice would keep only its later offset.
    offsets_[num] = base_ + static_cast<long>(out_.size());
    out_ += std::to_string(num) + " 0 obj\n" + text + "\nendobj\n";
  }
  void Raw(std::string_view text) { out_ += text; }
  // Call it once, after all objects. `first` is for a whole new file; an update lists only the
  // objects it writes.
  std::string Finish(const std::string& trailer, bool first) {
    const long at = base_ + static_cast<long>(out_.size());
    out_ += "xref\n";
    // A file's first table has to begin with entry 0, the head of the free list; -1 marks it for
    // the loop below.
    if (first) offsets_[0] = -1;
    for (auto it = offsets_.begin(); it != offsets_.end();) {
      // Neighbouring numbers share one subsection: objects 2, 4 and 5 give the headings "2 1" and
      // "4 2".
      auto run = it;
      long count = 0;
      while (run != offsets_.end() && run->first == it->first + count) ++run, ++count;
      out_ += std::to_string(it->first) + " " + std::to_string(count) + "\n";
      // Readers find entries by counting, so each must be exactly 20 bytes: ten digits, a blank,
      // five digits, a blank, the letter, a blank and the line end.
      for (; it != run; ++it)
        out_ += it->second < 0 ? "0000000000 65535 f \n" : Fmt("%010ld 00000 n \n", it->second);
    }
    out_ += "trailer\n" + trailer + "\nstartxref\n" + std::to_string(at) + "\n%%EOF\n";
    // A member is not moved on return by itself; this avoids copying the whole output and leaves
    // the Writer used up.
    return std::move(out_);
  }

 private:
  long base_;
  std::string out_;
  std::map<long, long> offsets_;
};

}  // namespace

std::string PdfBytes::Read(long offset, size_t length) const {
  // Without this check, substr would throw for an offset past the end. A length that reaches too
  // far is simply cut.
  if (offset < 0 || offset >= Size()) return {};
  return std::string(bytes_.substr(static_cast<size_t>(offset), length));
}

std::string PdfFile::Read(long offset, size_t length) const {
  std::string out;
  if (offset < 0 || offset >= size_) return out;
  // Cut to what the file has before the buffer is made, so a search that asks for 1 GiB of a small
  // file takes only the file's size in memory.
  length = std::min(length, static_cast<size_t>(size_ - offset));
  out.resize(length);
  size_t got = 0;
  while (got < length) {
    // pread takes its own offset and leaves the descriptor's position alone. It may return less
    // than asked, so the loop goes on; an error or an early end gives a shorter string.
    const ssize_t n = ::pread(fd_, out.data() + got, length - got, offset + static_cast<long>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  out.resize(got);
  return out;
}

std::string PdfString(std::string_view text) {
  // Beyond ASCII: UTF-16BE with its byte order mark, as a hex string (7.9.2.2).
  if (std::any_of(text.begin(), text.end(), [](char c) { return c & 0x80; })) {
    std::string hex = "<FEFF";
    auto unit = [&](unsigned u) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "%04X", u & 0xFFFF);
      hex += buf;
    };
    for (size_t i = 0; i < text.size();) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      // The lead byte tells the length and its low bits begin the code: C3 A9 gives 3, then 3 << 6
      // | 29 hex, which is E9, written as <FEFF00E9>. A continuation byte with no lead becomes
      // "?".
      unsigned code = c;
      size_t n = 1;
      if (c >= 0xF0)
        code = c & 0x07, n = 4;
      else if (c >= 0xE0)
        code = c & 0x0F, n = 3;
      else if (c >= 0xC0)
        code = c & 0x1F, n = 2;
      else if (c >= 0x80)
        code = '?';
      for (size_t k = 1; k < n && i + k < text.size(); ++k)
        code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
      i += n;
      // Codes beyond 16 bits take two units: U+1F600 less 10000 hex is F600, which splits into
      // D83D and DE00.
      if (code >= 0x10000) {
        code -= 0x10000;
        unit(0xD800 + (code >> 10));
        unit(0xDC00 + (code & 0x3FF));
      } else {
        unit(code);
      }
    }
    return hex + ">";
  }
  std::string out = "(";
  for (char c : text) {
    // Parentheses and backslashes are escaped so they cannot end the string: a(b) becomes
    // (a\(b\)).
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out + ")";
}

// SUITE_PAPER decides when it names LETTER or A4 in any case; another value is passed over and the
// locale decides. Sizes are in points, 72 to the inch, so 8.5 by 11 inches is 612 by 792.
PdfPaper PdfPaperSize() {
  constexpr PdfPaper kA4{595.276, 841.890}, kLetter{612, 792};
  auto upper = [](std::string v) {
    for (char& c : v) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return v;
  };
  if (const char* s = std::getenv("SUITE_PAPER"); s != nullptr && *s != '\0') {
    const std::string v = upper(s);
    if (v == "LETTER") return kLetter;
    if (v == "A4") return kA4;
  }
  std::string locale;
  // The first of these that is set and not empty counts, in the order the C library itself uses
  // for a locale category.
  for (const char* var : {"LC_ALL", "LC_PAPER", "LANG"}) {
    const char* v = std::getenv(var);
    if (v != nullptr && *v != '\0') {
      locale = v;
      break;
    }
  }
  if (locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0)
    return kA4;
  if (locale_t l = ::newlocale(LC_PAPER_MASK, locale.c_str(), nullptr); l != nullptr) {
    // glibc returns this item as a number in the pointer itself, so it is cast and not followed.
    // The width is in millimetres; Letter's 215.9 is given as 216.
    const auto width = reinterpret_cast<intptr_t>(::nl_langinfo_l(_NL_PAPER_WIDTH, l));
    ::freelocale(l);
    return width == 216 ? kLetter : kA4;
  }
  // Reached when the locale is not installed on this system: the two letters after the underscore
  // decide, US for "en_US.UTF-8".
  const size_t underscore = locale.find('_');
  if (underscore != std::string::npos) {
    const std::string territory = upper(locale.substr(underscore + 1, 2));
    for (const char* letter :
         {"US", "CA", "MX", "CL", "CO", "CR", "GT", "PA", "PH", "PR", "SV", "VE", "DO", "NI"}) {
      if (territory == letter) return kLetter;
    }
  }
  return kA4;
}

PdfBox FitOnPaper(const PdfPaper& paper, double w, double h) {
  const double roomW = paper.width - 2 * kPdfMargin, roomH = paper.height - 2 * kPdfMargin;
  // The tighter side sets the scale, so the proportions stay: 1000 by 700 in a room of 500 by 700
  // is scaled by 0.5 to 500 by 350. Both `w` and `h` must be above zero, which ScreenPagePdf
  // checks beforehand.
  const double scale = std::min(roomW / w, roomH / h);
  const double bw = w * scale, bh = h * scale;
  return {(paper.width - bw) / 2, (paper.height - bh) / 2, bw, bh};
}

namespace {

uint32_t BigEndian(std::string_view b, size_t at) {
  // The caller makes sure that four bytes are there. The casts through unsigned char keep bytes
  // from 80 hex up from turning negative.
  return (static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

std::string Num(double v) {
  char buf[32];
  // Fixed notation, since PDF numbers have no form with an exponent.
  std::snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}

// A character of code page 437 as WinAnsiEncoding has it (ISO 32000-1, D.2), '?' when it lacks it.
char WinAnsi(unsigned char c) {
  if (c < 128) return static_cast<char>(c);
  const std::string utf8 = Cp437ToUtf8(std::string(1, static_cast<char>(c)));
  const unsigned char a = static_cast<unsigned char>(utf8[0]);
  // Two bytes led by C2 or C3 are U+0080 to U+00FF, and from A0 on WinAnsi has the same codes.
  // Character 82 hex is é, in UTF-8 C3 A9, and gives E9.
  if (utf8.size() == 2 && (a == 0xC2 || a == 0xC3)) {
    const unsigned code = ((a & 0x1F) << 6) | (static_cast<unsigned char>(utf8[1]) & 0x3F);
    if (code >= 0xA0) return static_cast<char>(code);
  }
  return '?';
}

}  // namespace

// The compressed rows of a PNG are what FlateDecode with a PNG predictor reads, so the picture
// goes in without being unpacked. An empty result means the picture does not suit this, and
// PrintPdfPage then has PDFPRINT draw it.
std::string ScreenPagePdf(std::string_view png, std::string_view screen, const PdfPaper& paper) {
  // The PNG's chunks (ISO/IEC 15948): IHDR, PLTE, IDAT; anything that needs decoding is refused.
  if (png.size() < 33 || png.substr(0, 8) != "\x89PNG\r\n\x1A\n") return {};
  uint32_t width = 0, height = 0;
  int depth = 0, colourType = -1;
  std::string palette, data;
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = BigEndian(png, at);
    // Twelve bytes go with each chunk's body: length, type and checksum. Comparing with what is
    // left, rather than adding to `at`, keeps a huge length from wrapping round; the loop's
    // condition keeps the subtraction from going below zero.
    if (length > png.size() - at - 12) return {};
    const std::string_view type = png.substr(at + 4, 4), body = png.substr(at + 8, length);
    if (type == "IHDR" && length == 13) {
      width = BigEndian(body, 0);
      height = BigEndian(body, 4);
      depth = static_cast<unsigned char>(body[8]);
      colourType = static_cast<unsigned char>(body[9]);
      if (body[10] != 0 || body[11] != 0 || body[12] != 0) return {};  // interlaced, or unknown
    } else if (type == "PLTE") {
      palette = std::string(body);
    } else if (type == "IDAT") {
      // The IDAT chunks are pieces of one zlib stream, cut anywhere, so they are joined before
      // use.
      data += body;
    } else if (type == "tRNS") {
      // Transparency would be lost if only the colour data were copied.
      return {};
    } else if (type == "IEND") {
      break;
    }
    at += 12 + length;
  }
  if (width == 0 || height == 0 || data.empty() || width > 100000 || height > 100000) return {};
  std::string colourSpace;
  int colours = 1;
  if (colourType == 0 && (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)) {
    colourSpace = "/DeviceGray";
  } else if (colourType == 2 && (depth == 8 || depth == 16)) {
    colourSpace = "/DeviceRGB";
    colours = 3;
  } else if (colourType == 3 && depth <= 8 && !palette.empty() && palette.size() % 3 == 0) {
    std::string hex;
    for (unsigned char c : palette) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%02X", c);
      hex += buf;
    }
    // Indexed takes the highest index and not the count, so 16 colours give 15.
    colourSpace =
        "[/Indexed /DeviceRGB " + std::to_string(palette.size() / 3 - 1) + " <" + hex + ">]";
  } else {
    // Pictures with an alpha channel (types 4 and 6) end here, their alpha being mixed in with the
    // colours.
    return {};
  }

  const PdfBox box = FitOnPaper(paper, width, height);
  // An image fills a square of one unit, so the matrix stretches it to the box and moves it into
  // place.
  std::string content = "q " + Num(box.width) + " 0 0 " + Num(box.height) + " " + Num(box.x) + " " +
                        Num(box.y) + " cm /Screen Do Q\n";
  // The characters: Courier advances 0.6 em a character, so a cell's width makes the size.
  const double cellW = box.width / 80, rowH = box.height / 25, size = cellW / 0.6;
  std::string text;
  size_t at = 0;
  for (int row = 0; row < 25 && at < screen.size(); ++row) {
    size_t end = screen.find('\n', at);
    if (end == std::string_view::npos) end = screen.size();
    std::string line(screen.substr(at, std::min<size_t>(end - at, 80)));
    // Moves on from the real line end, so what stands beyond column 80 is dropped and does not
    // slip into the next row.
    at = end + 1;
    // Blanks and the characters that draw lines and shades carry no words.
    for (char& c : line) {
      const unsigned char u = static_cast<unsigned char>(c);
      c = u < 32 || (u >= 176 && u <= 223) ? ' ' : WinAnsi(u);
    }
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    const size_t last = line.find_last_not_of(' ');
    // Tm places each row by itself, from the page's corner. PDF counts upwards, so rows are taken
    // off the top edge, and the baseline lies 0.8 of a row below the row's top.
    text += "1 0 0 1 " + Num(box.x + cellW * static_cast<double>(first)) + " " +
            Num(box.y + box.height - rowH * (row + 0.8)) + " Tm " +
            PdfString(line.substr(first, last - first + 1)) + " Tj\n";
  }
  // Text mode 3 paints nothing: the words can be searched and copied while the picture alone is
  // seen. The name /Screen serves both image and font, which stand in separate resource
  // dictionaries.
  if (!text.empty()) content += "BT 3 Tr /Screen " + Num(size) + " Tf\n" + text + "ET\n";

  Writer w(0);
  // Bytes above 127 in the second line's comment tell programs that carry the file that it is
  // binary.
  w.Raw("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n");
  w.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  w.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  w.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Num(paper.width) + " " +
                  Num(paper.height) +
                  "] /Resources << /XObject << /Screen 5 0 R >> /Font << /Screen 6 0 R >> >> "
                  "/Contents 4 0 R >>");
  w.Object(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                  "\nendstream");
  // The predictor finds the length of a row from Colors, BitsPerComponent and Columns, so these
  // have to match the picture exactly.
  w.Object(5, "<< /Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " +
                  std::to_string(height) + " /ColorSpace " + colourSpace + " /BitsPerComponent " +
                  std::to_string(depth) +
                  " /Filter /FlateDecode /DecodeParms << /Predictor 15 /Colors " +
                  std::to_string(colours) + " /BitsPerComponent " + std::to_string(depth) +
                  " /Columns " + std::to_string(width) + " >> /Length " +
                  std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream");
  w.Object(6, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>");
  return w.Finish("<< /Size 7 /Root 1 0 R >>", true);
}

namespace {

// Deflates `text` at zlib's quickest; false where zlib fails.
bool Deflate(std::string_view text, std::string& out) {
  // compressBound gives the largest size the result can have, so compress2 has room enough; the
  // string is then cut to the size really used.
  out.resize(compressBound(text.size()));
  uLongf size = out.size();
  const bool done = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                              reinterpret_cast<const Bytef*>(text.data()), text.size(), 1) == Z_OK;
  out.resize(done ? size : 0);
  return done;
}

}  // namespace

std::string VectorPagePdf(std::string_view content, const PdfPaper& paper) {
  // The content in a few pieces cut at line ends, deflated at once on threads of their own (a
  // page's content is the pieces' streams one after another); a piece zlib fails on goes in as it
  // stands.
  constexpr size_t kPieceBytes = 32 * 1024, kMostPieces = 4;
  std::vector<std::string_view> pieces;
  // One piece for each started 32 KiB, four at most: 10,000 bytes give 1, 40,000 give 2 and
  // 100,000 give 4.
  const size_t count = std::min(kMostPieces, content.size() / kPieceBytes + 1);
  // Empty content still makes one empty piece, so the page has a stream to name and pieces[0]
  // exists.
  for (size_t at = 0; at < content.size() || pieces.empty();) {
    // Each piece runs to the first line end at or after its even share, and the last takes the
    // rest. The cut has to fall between operators, as a number or a word may not be split over two
    // streams. Without a line end the piece takes all that is left.
    size_t end = pieces.size() + 1 == count ? content.size()
                                            : content.find('\n', at + content.size() / count);
    end = end == std::string_view::npos ? content.size() : std::min(content.size(), end + 1);
    pieces.push_back(content.substr(at, end - at));
    at = end;
  }
  // Both vectors have their full size before a thread starts, and each thread writes only its own
  // element. The flags are char because the elements of vector<bool> share bytes, which threads
  // could not write at the same time.
  std::vector<std::string> packed(pieces.size());
  std::vector<char> deflated(pieces.size(), 0);
  {
    std::vector<std::thread> threads;
    for (size_t i = 1; i < pieces.size(); ++i)
      threads.emplace_back([&, i] { deflated[i] = Deflate(pieces[i], packed[i]); });
    // The first piece is done on the calling thread, so a short page starts no other.
    deflated[0] = Deflate(pieces[0], packed[0]);
    for (std::thread& t : threads) t.join();
  }
  Writer w(0);
  w.Raw("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n");
  w.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  w.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  std::string contents = "[";
  for (size_t i = 0; i < pieces.size(); ++i)
    contents += (i == 0 ? "" : " ") + std::to_string(4 + i) + " 0 R";
  w.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Num(paper.width) + " " +
                  Num(paper.height) + "] /Resources << >> /Contents " + contents + "] >>");
  for (size_t i = 0; i < pieces.size(); ++i) {
    const std::string_view stream = deflated[i] ? std::string_view(packed[i]) : pieces[i];
    std::string body = "<< ";
    if (deflated[i]) body += "/Filter /FlateDecode ";
    body += "/Length " + std::to_string(stream.size()) + " >>\nstream\n";
    body += stream;
    body += "\nendstream";
    // Numbered as in the Contents array above, piece i being object 4 + i.
    w.Object(static_cast<long>(4 + i), body);
  }
  return w.Finish("<< /Size " + std::to_string(4 + pieces.size()) + " /Root 1 0 R >>", true);
}

// Takes the count from the root of the page tree and does not walk it, so the cost hardly depends
// on the number of pages. Gives -1 when the file cannot be read this far.
int PdfFilePageCount(const PdfSource& file) {
  Document doc(file);
  std::string problem;
  if (!doc.Open(problem)) return -1;
  Object catalog, root;
  if (!doc.Load(RefOf(doc.trailer(), "Root"), catalog)) return -1;
  if (!doc.Load(RefOf(catalog.value, "Pages"), root)) return -1;
  return static_cast<int>(NumberOf(root.value, "Count", -1));
}

int AddPdfPages(const PdfSource* old, std::string_view pages, const PdfInfo& info, PdfAddition& out,
                std::string& problem) {
  out = PdfAddition{};
  if (old == nullptr) {
    // A new file: 1 the catalog, 2 the root of the tree, 3 the information, then the nodes.
    NewPages fresh;
    if (!ReadNewPages(pages, 4, fresh, problem)) return kErrPathFileAccess;
    const long count = static_cast<long>(fresh.pages.size());
    // Rounded up, so that one page more than fills a node starts another.
    const long nodes = (count + kPdfNodePages - 1) / kPdfNodePages;
    // The nodes come after the pages' objects.
    const long firstNode = 4 + static_cast<long>(fresh.objects.size());
    // With 9 objects taking the numbers 4 to 12, the first node is 13.
    Writer w(0);
    w.Raw("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n");
    w.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    std::vector<long> nodeNums;
    for (long i = 0; i < nodes; ++i) nodeNums.push_back(firstNode + i);
    w.Object(2, "<< /Type /Pages /Kids " + KidsText(nodeNums) + " /Count " + std::to_string(count) +
                    " >>");
    w.Object(3, InfoText(info, "", ""));
    std::map<long, long> parentOf;
    for (long i = 0; i < count; ++i) parentOf[fresh.pages[i]] = firstNode + i / kPdfNodePages;
    for (auto& [num, text] : fresh.objects) {
      // parentOf is keyed by the small PDF's own numbers and holds pages alone. In their text the
      // eight characters of %PARENT% give way to the node's reference.
      const auto p = parentOf.find(num);
      if (p != parentOf.end()) text.replace(text.find("%PARENT%"), 8, RefText(p->second));
      w.Object(fresh.numbers[num], text);
    }
    for (long i = 0; i < nodes; ++i) {
      std::vector<long> kids;
      for (long k = i * kPdfNodePages; k < std::min(count, (i + 1) * kPdfNodePages); ++k)
        kids.push_back(fresh.numbers[fresh.pages[k]]);
      w.Object(nodeNums[i], "<< /Type /Pages /Parent 2 0 R /Kids " + KidsText(kids) + " /Count " +
                                std::to_string(kids.size()) + " >>");
    }
    // Size is one more than the highest number in use.
    const long size = firstNode + nodes;
    out.bytes = w.Finish("<< /Size " + std::to_string(size) + " /Root 1 0 R /Info 3 0 R >>", true);
    out.firstPage = 1;
    out.lastPage = static_cast<int>(count);
    return 0;
  }

  Document doc(*old);
  if (!doc.Open(problem)) return kErrPathFileAccess;
  const long size = NumberOf(doc.trailer(), "Size", -1);
  const long catalogNum = RefOf(doc.trailer(), "Root");
  Object catalog, root;
  if (size <= 0 || !doc.Load(catalogNum, catalog)) {
    problem = "no catalog";
    return kErrPathFileAccess;
  }
  const long rootNum = RefOf(catalog.value, "Pages");
  if (!doc.Load(rootNum, root) || !NameIs(root.value, "Type", "Pages")) {
    problem = "no page tree";
    return kErrPathFileAccess;
  }
  const long before = NumberOf(root.value, "Count", -1);
  const Value* rootKids = Get(root.value, "Kids");
  if (before < 0 || rootKids == nullptr || rootKids->kind != Value::kArray) {
    problem = "no page tree";
    return kErrPathFileAccess;
  }
  std::vector<long> kids;
  for (const Value& k : rootKids->items) {
    // KidsText writes references only, so a root with any other kind of kid could not be written
    // back whole.
    if (k.kind != Value::kRef) {
      problem = "a page tree this printer cannot extend";
      return kErrPathFileAccess;
    }
    kids.push_back(k.ref);
  }

  NewPages fresh;
  // Size is the first number the old file does not use, so numbering from there on touches none of
  // its objects.
  if (!ReadNewPages(pages, size, fresh, problem)) return kErrPathFileAccess;
  long next = size + static_cast<long>(fresh.objects.size());

  // The last node under the root takes pages while it has room; new nodes follow.
  long lastNum = -1;
  Object last;
  std::vector<long> lastKids;
  // Only the last node is looked at, since new pages must come after all others. If it is full, or
  // is itself a page, it stays as it is and a new node follows it.
  if (!kids.empty() && doc.Load(kids.back(), last) && NameIs(last.value, "Type", "Pages")) {
    const Value* k = Get(last.value, "Kids");
    if (k != nullptr && k->kind == Value::kArray &&
        static_cast<int>(k->items.size()) < kPdfNodePages) {
      lastNum = kids.back();
      for (const Value& item : k->items) {
        if (item.kind == Value::kRef) lastKids.push_back(item.ref);
      }
    }
  }
  struct Node {
    long num;
    std::vector<long> kids;
    // True for a node of the old file, which is written again under its own number, so the root's
    // entry for it stays right.
    bool existing;
  };
  std::vector<Node> nodes;
  if (lastNum >= 0) nodes.push_back({lastNum, lastKids, true});
  std::map<long, long> parentOf;
  for (long page : fresh.pages) {
    // If the last node has room for 2 and 3 pages come, two go into it and the third starts a new
    // node, which is also added to the root's kids.
    if (nodes.empty() || static_cast<int>(nodes.back().kids.size()) >= kPdfNodePages) {
      nodes.push_back({next++, {}, false});
      kids.push_back(nodes.back().num);
    }
    nodes.back().kids.push_back(fresh.numbers[page]);
    parentOf[page] = nodes.back().num;
  }

  Writer w(old->Size());
  // The old file may end without a line end after %%EOF.
  const std::string end = old->Read(old->Size() - 1, 1);
  // This byte counts in the offsets, because Writer measures everything it has put out.
  if (end != "\n" && end != "\r") w.Raw("\n");
  for (auto& [num, text] : fresh.objects) {
    const auto p = parentOf.find(num);
    if (p != parentOf.end()) text.replace(text.find("%PARENT%"), 8, RefText(p->second));
    w.Object(fresh.numbers[num], text);
  }
  for (const Node& node : nodes) {
    // Count means pages below the node, which need not equal its kids, so only the added ones are
    // counted on: a Count of 20 with two more kids becomes 22.
    const long count = node.existing
                           ? NumberOf(last.value, "Count", static_cast<long>(lastKids.size())) +
                                 static_cast<long>(node.kids.size() - lastKids.size())
                           : static_cast<long>(node.kids.size());
    if (node.existing) {
      w.Object(node.num,
               DictWith(last.value, last.text, nullptr,
                        {{"Kids", KidsText(node.kids)}, {"Count", std::to_string(count)}}));
    } else {
      w.Object(node.num, "<< /Type /Pages /Parent " + RefText(rootNum) + " /Kids " +
                             KidsText(node.kids) + " /Count " + std::to_string(count) + " >>");
    }
  }
  const long after = before + static_cast<long>(fresh.pages.size());
  // The root keeps its number, so the catalog and the old nodes still point to it; its other
  // entries are copied as they stand.
  w.Object(rootNum, DictWith(root.value, root.text, nullptr,
                             {{"Kids", KidsText(kids)}, {"Count", std::to_string(after)}}));
  // The catalog and the information again, so that the newest section finds all it needs.
  w.Object(catalogNum, std::string(catalog.text.substr(catalog.value.begin,
                                                       catalog.value.end - catalog.value.begin)));
  long infoNum = RefOf(doc.trailer(), "Info");
  std::string oldTitle, oldCreated;
  Object oldInfo;
  if (infoNum >= 0 && doc.Load(infoNum, oldInfo)) {
    for (const auto& [key, kept] : {std::pair{"Title", &oldTitle}, {"CreationDate", &oldCreated}}) {
      // Kept only if it is longer than its two brackets; otherwise InfoText falls back on the new
      // title or date.
      const Value* v = Get(oldInfo.value, key);
      if (v != nullptr && v->kind == Value::kString && v->end - v->begin > 2)
        *kept = oldInfo.text.substr(v->begin, v->end - v->begin);
    }
  }
  // A file without information gets a new object for it. This must come before the trailer is put
  // together, as it raises the Size written there.
  if (infoNum < 0) infoNum = next++;
  w.Object(infoNum, InfoText(info, oldTitle, oldCreated));
  // Prev leads to the old file's last section, through which objects not written again are still
  // found.
  std::string trailer = "<< /Size " + std::to_string(next) + " /Root " + RefText(catalogNum) +
                        " /Info " + RefText(infoNum) + " /Prev " +
                        std::to_string(doc.lastOffset()) + " >>";
  out.bytes = w.Finish(trailer, false);
  // With 12 pages before and 3 new ones, the pages are numbered 13 to 15.
  out.firstPage = static_cast<int>(before + 1);
  out.lastPage = static_cast<int>(after);
  return 0;
}

}  // namespace suite
