#pragma once
// Pixels read back from a renderer, and the PNG form they are saved in. Rows run top to bottom,
// four bytes a pixel (red, green, blue, alpha), as a screenshot is looked at.

#include <cstdint>
#include <string>
#include <vector>

namespace window {

struct Pixel {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(Pixel, Pixel) = default;
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4

  bool empty() const { return width <= 0 || height <= 0; }
  // The pixel at column x, row y counted from the top; a transparent black one outside.
  Pixel At(int x, int y) const;
  // Pixels whose colour differs from `background` by more than `tolerance` in some channel.
  int CountDifferent(Pixel background, int tolerance = 8) const;
};

// The PNG file's bytes (8-bit RGBA, no interlace).
std::vector<std::uint8_t> EncodePng(const Image& image);
// Writes the file through a temporary beside it, so a reader never sees half a picture. Logs
// and returns false on failure.
bool SavePng(const Image& image, const std::string& path);
// Reads a PNG of any colour type, depth and interlace, as 8-bit RGBA. A damaged file, or one
// larger than 16384 pixels a side, logs an error and gives an empty image.
Image DecodePng(const std::vector<std::uint8_t>& bytes);
Image LoadPng(const std::string& path);

}  // namespace window
