#include "platform/graphics/png_image.h"

#include <dirent.h>
#include <fcntl.h>
#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files/file_descriptors.h"

namespace suite {
namespace {

struct Reader {
  const std::string* data;
  size_t at = 0;
};

void ReadData(png_structp png, png_bytep data, png_size_t length) {
  auto* r = static_cast<Reader*>(png_get_io_ptr(png));
  if (r->at + length > r->data->size()) png_error(png, "cut short");
  std::memcpy(data, r->data->data() + r->at, length);
  r->at += length;
}

// The deflate stream of the image data, made for one-bit pages: a page row the same as the one
// above it (a screen row printed as four or five page rows) is one copy of that row, a run of
// equal bytes (blank paper) one copy of its first byte, every other byte a literal, all in the
// fixed Huffman codes (RFC 1951, 3.2.6). A page of a chart packs to about a fifth of its raw
// size, in one pass over the rows that differ.
class FixedDeflate {
 public:
  FixedDeflate() { Bits(1, 1), Bits(1, 2); }  // the last block, in the fixed codes

  void Literal(uint8_t b) { Bits(Tables().symbol[b], Tables().symbolBits[b]); }
  // Copies `length` bytes from `distance` back (a length of 3 or more, a distance up to 32768).
  void Copy(int length, int distance) {
    const auto& t = Tables();
    int d = 29;
    while (kDistanceBase[d] > distance) --d;
    const int extra = d < 4 ? 0 : d / 2 - 1;
    const uint32_t distanceBits = t.distance[d] | static_cast<uint32_t>(distance - kDistanceBase[d])
                                                      << 5;
    while (length > 0) {
      int take = std::min(length, 258);
      if (length - take > 0 && length - take < 3) take = length - 3;
      Bits(t.length[take], t.lengthBits[take]);
      Bits(distanceBits, 5 + extra);
      length -= take;
    }
  }
  std::string Finish() {
    Bits(Tables().symbol[256], Tables().symbolBits[256]);
    while (count_ > 0) {
      out_ += static_cast<char>(buffer_ & 0xFF);
      buffer_ >>= 8;
      count_ = std::max(0, count_ - 8);
    }
    return std::move(out_);
  }

 private:
  static constexpr int kDistanceBase[30] = {
      1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
      193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};

  // The codes as they go out (bit-reversed, lowest bit first), with the extra bits of a length
  // above its code.
  struct CodeTables {
    std::array<uint32_t, 288> symbol{};
    std::array<uint8_t, 288> symbolBits{};
    std::array<uint32_t, 259> length{};
    std::array<uint8_t, 259> lengthBits{};
    std::array<uint32_t, 30> distance{};
  };
  static uint32_t Reversed(uint32_t code, int bits) {
    uint32_t r = 0;
    for (int i = 0; i < bits; ++i) r |= ((code >> i) & 1u) << (bits - 1 - i);
    return r;
  }
  static const CodeTables& Tables() {
    static const CodeTables tables = [] {
      CodeTables t;
      for (int s = 0; s < 288; ++s) {
        uint32_t code = s < 144   ? 0x30 + s
                        : s < 256 ? 0x190 + (s - 144)
                        : s < 280 ? s - 256
                                  : 0xC0 + (s - 280);
        int bits = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        t.symbol[s] = Reversed(code, bits);
        t.symbolBits[s] = static_cast<uint8_t>(bits);
      }
      static constexpr int kLengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                              15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                              67, 83, 99, 115, 131, 163, 195, 227, 258};
      static constexpr int kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                               2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
      for (int length = 3; length <= 258; ++length) {
        int l = 28;
        while (kLengthBase[l] > length) --l;
        t.length[length] = t.symbol[257 + l] | static_cast<uint32_t>(length - kLengthBase[l])
                                                   << t.symbolBits[257 + l];
        t.lengthBits[length] = static_cast<uint8_t>(t.symbolBits[257 + l] + kLengthExtra[l]);
      }
      for (int d = 0; d < 30; ++d) t.distance[d] = Reversed(static_cast<uint32_t>(d), 5);
      return t;
    }();
    return tables;
  }
  // Bits go out from the lowest up.
  void Bits(uint32_t bits, int n) {
    buffer_ |= static_cast<uint64_t>(bits) << count_;
    count_ += n;
    while (count_ >= 8) {
      out_ += static_cast<char>(buffer_ & 0xFF);
      buffer_ >>= 8;
      count_ -= 8;
    }
  }

  std::string out_;
  uint64_t buffer_ = 0;
  int count_ = 0;
};

void PutBigEndian(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// One chunk: its length, type, data and the CRC-32 of type and data.
void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutBigEndian(out, static_cast<uint32_t>(data.size()));
  size_t from = out.size();
  out.append(type, 4);
  out += data;
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(out.data() + from),
                    static_cast<uInt>(out.size() - from));
  PutBigEndian(out, static_cast<uint32_t>(crc));
}

// Writes a one-bit grey PNG (filter type 0 on every row) whose packed rows (a set bit white)
// `row(y, bytes)` fills.
template <typename FillRow>
std::string WritePng(int width, int height, int dotsPerInch, FillRow row) {
  if (width <= 0 || height <= 0) return {};
  const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
  const int rawRow = static_cast<int>(rowBytes) + 1;  // the filter byte, then the row
  std::vector<uint8_t> line(rowBytes + 1, 0), above(rowBytes + 1, 0);
  FixedDeflate deflate;
  uLong adler = adler32(0, nullptr, 0), rowAdler = 0;
  for (int y = 0; y < height; ++y) {
    row(y, line.data() + 1);
    if (y > 0 && rawRow >= 3 && rawRow <= 32768 &&
        std::memcmp(line.data(), above.data(), line.size()) == 0) {
      deflate.Copy(rawRow, rawRow);
      adler = adler32_combine(adler, rowAdler, rawRow);
      continue;
    }
    rowAdler = adler32(adler32(0, nullptr, 0), line.data(), static_cast<uInt>(line.size()));
    adler = adler32_combine(adler, rowAdler, rawRow);
    for (size_t i = 0; i < line.size();) {
      size_t run = 1;
      while (i + run < line.size() && line[i + run] == line[i]) ++run;
      deflate.Literal(line[i]);
      if (run - 1 >= 3) {
        deflate.Copy(static_cast<int>(run - 1), 1);
      } else {
        for (size_t k = 1; k < run; ++k) deflate.Literal(line[i]);
      }
      i += run;
    }
    line.swap(above);
  }
  std::string data = "\x78\x01";  // deflate with a 32 KB window, no dictionary
  data += deflate.Finish();
  PutBigEndian(data, static_cast<uint32_t>(adler));

  std::string out = "\x89PNG\r\n\x1a\n";
  std::string header;
  PutBigEndian(header, static_cast<uint32_t>(width));
  PutBigEndian(header, static_cast<uint32_t>(height));
  header += std::string("\x01\x00\x00\x00\x00", 5);  // 1 bit, grey, deflate, filters, no interlace
  PutChunk(out, "IHDR", header);
  if (dotsPerInch > 0) {
    auto perMetre = static_cast<uint32_t>(dotsPerInch / 0.0254 + 0.5);
    std::string phys;
    PutBigEndian(phys, perMetre);
    PutBigEndian(phys, perMetre);
    phys += '\x01';  // the unit is the metre
    PutChunk(out, "pHYs", phys);
  }
  PutChunk(out, "IDAT", data);
  PutChunk(out, "IEND", {});
  return out;
}

}  // namespace

bool PackedBitmap::AnySet() const {
  const size_t rowBytes = RowBytes();
  if (rowBytes == 0) return false;
  // The last byte of a row holds only the bits that are pixels.
  const auto lastMask = static_cast<uint8_t>(0xFF << (rowBytes * 8 - static_cast<size_t>(width)));
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = rows.data() + static_cast<size_t>(y) * rowBytes;
    uint8_t any = row[rowBytes - 1] & lastMask;
    for (size_t i = 0; i + 1 < rowBytes; ++i) any |= row[i];
    if (any) return true;
  }
  return false;
}

Bitmap Unpack(const PackedBitmap& image) {
  Bitmap out{image.width, image.height, {}};
  out.pixels.resize(static_cast<size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      out.pixels[static_cast<size_t>(y) * image.width + x] = image.At(x, y) ? 1 : 0;
    }
  }
  return out;
}

std::string EncodePng(const Bitmap& image, bool inkIsBlack, int dotsPerInch) {
  const size_t rowBytes = (static_cast<size_t>(image.width) + 7) / 8;
  return WritePng(image.width, image.height, dotsPerInch, [&](int y, uint8_t* row) {
    std::fill(row, row + rowBytes, 0);
    const uint8_t* pixels = image.pixels.data() + static_cast<size_t>(y) * image.width;
    for (int x = 0; x < image.width; ++x) {
      bool white = (pixels[x] != 0) != inkIsBlack;
      if (white) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  });
}

std::string EncodePng(const PackedBitmap& image, bool inkIsBlack, int dotsPerInch) {
  const size_t rowBytes = image.RowBytes();
  return WritePng(image.width, image.height, dotsPerInch, [&](int y, uint8_t* row) {
    const uint8_t* from = image.rows.data() + static_cast<size_t>(y) * rowBytes;
    if (!inkIsBlack) {
      std::memcpy(row, from, rowBytes);
      return;
    }
    // Eight bytes at a time: a page row is 160 or 180 bytes.
    size_t i = 0;
    for (; i + 8 <= rowBytes; i += 8) {
      uint64_t word;
      std::memcpy(&word, from + i, 8);
      word = ~word;
      std::memcpy(row + i, &word, 8);
    }
    for (; i < rowBytes; ++i) row[i] = static_cast<uint8_t>(~from[i]);
  });
}

bool DecodePng(const std::string& data, Bitmap& image) {
  if (data.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(data.data()), 0, 8)) {
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  Reader reader{&data};
  std::vector<png_byte> row;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  png_set_read_fn(png, &reader, ReadData);
  png_read_info(png, info);
  // Everything becomes 8-bit grey.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_rgb_to_gray_fixed(png, 1, -1, -1);
  png_read_update_info(png, info);
  image.width = static_cast<int>(png_get_image_width(png, info));
  image.height = static_cast<int>(png_get_image_height(png, info));
  row.resize(png_get_rowbytes(png, info));
  image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
  for (int y = 0; y < image.height; ++y) {
    png_read_row(png, row.data(), nullptr);
    for (int x = 0; x < image.width; ++x) {
      image.pixels[static_cast<size_t>(y) * image.width + x] = row[x] >= 128 ? 1 : 0;
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

Bitmap ScreenBitmap(const GraphicsScreen& screen) {
  return Bitmap{screen.Width(), screen.Height(), screen.Pixels()};
}

std::string WriteScreenPng(const std::string& dir, const std::string& programName,
                           const GraphicsScreen& screen) {
  int next = 1;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const char* n = e->d_name;
      if (std::strlen(n) > 5 && std::strspn(n, "0123456789") == 4 && n[4] == '-') {
        next = std::max(next, std::atoi(n) + 1);
      }
    }
    closedir(d);
  }
  std::string png = EncodePng(ScreenBitmap(screen), false);
  for (;; ++next) {
    char number[16];
    std::snprintf(number, sizeof number, "%04d", next);
    std::string path = dir + "/" + number + "-" + programName + ".png";
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) continue;
    int err = fd < 0 ? errno : WriteAll(fd, png);
    if (fd >= 0) {
      int closeErr = CloseFd(fd);
      if (err == 0) err = closeErr;
    }
    if (err == 0) return path;
    std::fprintf(stderr, "%s: cannot write the screen image %s: %s\n", programName.c_str(),
                 path.c_str(), std::strerror(err));
    return {};
  }
}

}  // namespace suite
