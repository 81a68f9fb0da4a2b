#include "platform/graphics/png_image.h"

#include <dirent.h>
#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files/file_descriptors.h"

namespace suite {
namespace {

void AppendData(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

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

// Deflate level 1, the fastest of zlib's levels: one-bit pages of charts and screens are mostly
// long runs of blank paper, which it packs in a fifth of the default level's time into a file
// about a third larger (16 KB against 12 KB for a page of a control chart).
constexpr int kDeflateLevel = 1;

// Writes a one-bit grey PNG whose packed rows (a set bit white) `row(y, bytes)` fills.
template <typename FillRow>
std::string WritePng(int width, int height, int dotsPerInch, FillRow row) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return out;
  png_infop info = png_create_info_struct(png);
  std::vector<png_byte> bytes((static_cast<size_t>(width) + 7) / 8);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return {};
  }
  png_set_write_fn(png, &out, AppendData, nullptr);
  png_set_compression_level(png, kDeflateLevel);
  png_set_IHDR(png, info, width, height, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (dotsPerInch > 0) {
    auto perMetre = static_cast<png_uint_32>(dotsPerInch / 0.0254 + 0.5);
    png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
  }
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    row(y, bytes.data());
    png_write_row(png, bytes.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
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

std::string EncodePng(const Bitmap& image, bool inkIsBlack, int dotsPerInch) {
  const size_t rowBytes = (static_cast<size_t>(image.width) + 7) / 8;
  return WritePng(image.width, image.height, dotsPerInch, [&](int y, png_byte* row) {
    std::fill(row, row + rowBytes, 0);
    const uint8_t* pixels = image.pixels.data() + static_cast<size_t>(y) * image.width;
    for (int x = 0; x < image.width; ++x) {
      bool white = (pixels[x] != 0) != inkIsBlack;
      if (white) row[x / 8] |= static_cast<png_byte>(0x80 >> (x % 8));
    }
  });
}

std::string EncodePng(const PackedBitmap& image, bool inkIsBlack, int dotsPerInch) {
  const size_t rowBytes = image.RowBytes();
  return WritePng(image.width, image.height, dotsPerInch, [&](int y, png_byte* row) {
    const uint8_t* from = image.rows.data() + static_cast<size_t>(y) * rowBytes;
    std::memcpy(row, from, rowBytes);
    if (inkIsBlack) {
      for (size_t i = 0; i < rowBytes; ++i) row[i] = static_cast<png_byte>(~row[i]);
    }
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
