/*
 * Converts between an RGBA pixel buffer and PNG bytes with libpng's simplified interface, in
 * memory; file access is kept apart in SavePng and LoadPng, which wrap EncodePng and DecodePng.
 * Failures are reported by an empty result or false, so callers have to check for those.
 */
#include "platform/window/image.h"

#include <png.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/engine/log.h"
#include "platform/files/atomic_file.h"

namespace window {

namespace {

// Far above any window we open; it keeps a hostile header from asking for gigabytes.
constexpr png_uint_32 kMaxSide = 16384;

Image Fail(const std::string& why) {
  engine::Log::Error("PNG: " + why);
  return {};
}

// libpng's simplified interface keeps its state, and its errors, in the image record; it never
// jumps out of our frames.
struct PngImage {
  png_image image{};
  PngImage() { image.version = PNG_IMAGE_VERSION; }
  // Frees what libpng still holds on each way out, including the early returns of a failed read.
  ~PngImage() { png_image_free(&image); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
};

}  // namespace

Pixel Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {};
  // Widened to size_t before multiplying, so large pictures do not overflow an int. At width 10,
  // pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
  const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

int Image::CountDifferent(Pixel bg, int tolerance) const {
  int n = 0;
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    // The bytes are promoted to int, so differences can be negative before abs. Alpha is not
    // compared: a pixel that differs only there is not counted.
    if (std::abs(rgba[i] - bg.r) > tolerance || std::abs(rgba[i + 1] - bg.g) > tolerance ||
        std::abs(rgba[i + 2] - bg.b) > tolerance)
      ++n;
  }
  return n;
}

std::vector<std::uint8_t> EncodePng(const Image& image) {
  // libpng reads width * height * 4 bytes from the pointer without knowing the vector's length, so
  // a mismatch must stop here. Nothing is logged for it; SavePng logs the empty result.
  if (image.empty() || image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
    return {};
  PngImage png;
  png.image.width = static_cast<png_uint_32>(image.width);
  png.image.height = static_cast<png_uint_32>(image.height);
  png.image.format = PNG_FORMAT_RGBA;
  // Asked for its size first, then written into a buffer of that size.
  png_alloc_size_t size = 0;
  if (png_image_write_get_memory_size(png.image, size, 0, image.rgba.data(), 0, nullptr)) {
    std::vector<std::uint8_t> out(size);
    if (png_image_write_to_memory(&png.image, out.data(), &size, 0, image.rgba.data(), 0, nullptr)) {
      // The write sets size to the bytes it produced, so the vector ends exactly there.
      out.resize(size);
      return out;
    }
  }
  engine::Log::Error(std::string("PNG: cannot encode the picture (") + png.image.message + ")");
  return {};
}

bool SavePng(const Image& image, const std::string& path) {
  const auto bytes = EncodePng(image);
  if (bytes.empty()) {
    engine::Log::Error("PNG: nothing to write to " + path);
    return false;
  }
  std::string error;
  if (!files::WriteAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                              &error)) {
    engine::Log::Error("PNG: cannot write " + path + ": " + error);
    return false;
  }
  return true;
}

Image DecodePng(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return Fail("not a PNG file");
  PngImage png;
  if (!png_image_begin_read_from_memory(&png.image, bytes.data(), bytes.size()))
    return Fail(std::string("the file is damaged (") + png.image.message + ")");
  if (png.image.width > kMaxSide || png.image.height > kMaxSide) return Fail("the picture's size is out of range");
  // Must come after the header is read, which sets the file's own format, and before
  // PNG_IMAGE_SIZE, which works out the buffer from it: four bytes a pixel.
  png.image.format = PNG_FORMAT_RGBA;
  Image out;
  out.width = static_cast<int>(png.image.width);
  out.height = static_cast<int>(png.image.height);
  out.rgba.resize(PNG_IMAGE_SIZE(png.image));
  // Returns through Fail rather than with `out`, so a half-decoded picture is not handed on.
  if (!png_image_finish_read(&png.image, nullptr, out.rgba.data(), 0, nullptr))
    return Fail(std::string("the file is damaged (") + png.image.message + ")");
  return out;
}

Image LoadPng(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail("cannot open " + path);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return DecodePng(bytes);
}

}  // namespace window
