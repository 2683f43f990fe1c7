/*
 * Checks that the PNG writer and reader agree with each other, that the reader copes with files
 * assembled by hand, and that bad input is refused with a logged reason. Put32 and Chunk lay out
 * the parts of a PNG, and FilteredRgb wraps rows with chosen filters in them, which tests the
 * reader apart from the project's own writer. The damage tests change bytes at fixed positions, so
 * they depend on that layout. A refused picture comes back empty, and its reason is read from a
 * LogCapture opened before the call.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>

#include "platform/window/image.h"
#include "tests/support/world_fixture.h"

namespace windowtest {
namespace {

using window::Image;

// Each channel follows its own pattern, alpha included, so swapped channels, rows or columns show
// up. Values wrap at 256: in row 20 green is 20 * 13 = 260, stored as 4.
Image Gradient(int w, int h) {
  Image img{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto* p = &img.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      p[0] = static_cast<std::uint8_t>(x * 7), p[1] = static_cast<std::uint8_t>(y * 13);
      p[2] = static_cast<std::uint8_t>(x ^ y), p[3] = static_cast<std::uint8_t>(255 - x);
    }
  return img;
}

// Highest byte first, as PNG stores its numbers: 100000 becomes 00 01 86 A0.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  Put32(out, static_cast<std::uint32_t>(data.size()));
  // The length counts the data alone, while the checksum covers type and data but not the length,
  // so its start is marked after the length is written.
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// A PNG as another tool might write it: RGB rows each stored with its own filter.
std::vector<std::uint8_t> FilteredRgb(const std::vector<std::vector<std::uint8_t>>& rows, int width) {
  // Each row must already hold its filter byte followed by width * 3 colour bytes; nothing here
  // checks it.
  std::vector<std::uint8_t> raw;
  for (const auto& r : rows) raw.insert(raw.end(), r.begin(), r.end());
  // compressBound gives the largest size the result may need; compress then overwrites `size` with
  // the real one, and the resize cuts off the rest.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(size);
  compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
  packed.resize(size);
  std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> header;
  Put32(header, static_cast<std::uint32_t>(width));
  Put32(header, static_cast<std::uint32_t>(rows.size()));
  // Eight bits a channel, colour type 2 (RGB without alpha), then the standard compression and
  // filter methods and no interlacing.
  header.insert(header.end(), {8, 2, 0, 0, 0});
  Chunk(out, "IHDR", header);
  Chunk(out, "IDAT", packed);
  Chunk(out, "IEND", {});
  return out;
}

using PngTest = testsupport::WorldTest;

TEST_F(PngTest, WhatIsSavedReadsBackTheSame) {
  // Unequal sides, so a swapped width and height can't pass.
  const Image img = Gradient(37, 21);
  const std::string path = dir_.path() + "/shot.png";
  ASSERT_TRUE(window::SavePng(img, path));
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
    EXPECT_EQ(entry.path().filename(), "shot.png") << "no temporary is left";
  const Image back = window::LoadPng(path);
  EXPECT_EQ(back.width, 37);
  EXPECT_EQ(back.height, 21);
  EXPECT_EQ(back.rgba, img.rgba);
}

TEST_F(PngTest, RowFiltersOfOtherWritersAreUndone) {
  // Two pixels a row; row 0 plain: (10,20,30) (40,50,60). Row 1 "Sub" stores differences to the
  // left, row 2 "Up" to the row above, row 3 "Average", row 4 "Paeth".
  const std::vector<std::vector<std::uint8_t>> rows = {
      {0, 10, 20, 30, 40, 50, 60},
      {1, 10, 20, 30, 30, 30, 30},   // -> (10,20,30) (40,50,60)
      {2, 1, 1, 1, 1, 1, 1},         // -> (11,21,31) (41,51,61)
      {3, 5, 10, 15, 35, 35, 35},    // -> (10,20,30) (60,70,80)
      {4, 0, 0, 0, 0, 0, 0},         // -> the predicted neighbour itself
  };
  const Image img = window::DecodePng(FilteredRgb(rows, 2));
  ASSERT_EQ(img.width, 2);
  ASSERT_EQ(img.height, 5);
  // Sub adds the pixel to the left: 10 + 30 = 40. Alpha is 255 because the file carries none.
  EXPECT_EQ(img.At(1, 1), (window::Pixel{40, 50, 60, 255}));
  EXPECT_EQ(img.At(0, 2), (window::Pixel{11, 21, 31, 255}));
  EXPECT_EQ(img.At(1, 2), (window::Pixel{41, 51, 61, 255}));
  // Average: the first pixel adds half the one above ((0 + 11) / 2 + 5 = 10), the second half
  // the sum of its left and upper neighbours ((10 + 41) / 2 + 35 = 60).
  EXPECT_EQ(img.At(0, 3), (window::Pixel{10, 20, 30, 255}));
  // The halves round down: green is (20 + 51) / 2 = 35, plus 35 gives 70.
  EXPECT_EQ(img.At(1, 3), (window::Pixel{60, 70, 80, 255}));
  // Paeth with a zero difference repeats the predicted neighbour: the one above here.
  EXPECT_EQ(img.At(0, 4), (window::Pixel{10, 20, 30, 255}));
  // For red, left + above - upper left is 10 + 60 - 10 = 60, which is nearest to the one above.
  EXPECT_EQ(img.At(1, 4), (window::Pixel{60, 70, 80, 255}));
}

TEST_F(PngTest, ADamagedFileIsRefusedWithAReason) {
  const auto good = window::EncodePng(Gradient(8, 8));
  auto flipped = good;
  // The closing chunk takes 12 bytes and the data's checksum 4, so this hits the fourth byte from
  // the end of the data.
  flipped[good.size() - 20] ^= 0x40;  // inside the data chunk: its checksum no longer fits
  // The cuts fall at different depths: 3 bytes are shorter than the signature, 8 are the signature
  // alone, and 50 end inside the chunk after the header, which itself ends at byte 33.
  struct Case {
    std::vector<std::uint8_t> bytes;
    const char* error;
  } cases[] = {
      {{1, 2, 3}, "PNG: not a PNG file"},
      {std::vector<std::uint8_t>(good.begin(), good.begin() + 50), "PNG: the file is damaged ("},
      {std::vector<std::uint8_t>(good.begin(), good.begin() + 8), "PNG: the file is damaged ("},
      {flipped, "PNG: the file is damaged ("},
  };
  for (const auto& c : cases) {
    // A fresh capture for each case, so an earlier case's message can't satisfy a later one.
    engine::LogCapture log;
    EXPECT_TRUE(window::DecodePng(c.bytes).empty()) << c.error;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error)) << c.error;
  }
}

TEST_F(PngTest, AnOversizedHeaderIsRefusedBeforeAnythingIsAllocated) {
  const std::vector<std::vector<std::uint8_t>> rows = {{0, 1, 2, 3}};
  auto bytes = FilteredRgb(rows, 1);
  // Rewrite the header's width to 100000 and fix its checksum.
  bytes[16] = 0, bytes[17] = 0x01, bytes[18] = 0x86, bytes[19] = 0xA0;
  // The header's type starts at byte 12, after the signature and the length. Type and data make 4
  // + 13 = 17 bytes, so the checksum sits at 29. Left stale, it would get the file refused as
  // damaged before its size mattered.
  const uLong crc = crc32(0, &bytes[12], 17);
  for (int i = 0; i < 4; ++i) bytes[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  engine::LogCapture log;
  EXPECT_TRUE(window::DecodePng(bytes).empty());
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "PNG: the picture's size is out of range"));
}

TEST_F(PngTest, AnUnwritableFileIsLoggedAndLeavesNothingBehind) {
  engine::LogCapture log;
  EXPECT_FALSE(window::SavePng(Gradient(2, 2), dir_.path() + "/no/such/folder/shot.png"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "PNG: cannot write"));
  // An empty picture is refused as well, before any file appears.
  EXPECT_FALSE(window::SavePng(Image{}, dir_.path() + "/empty.png"));
  EXPECT_FALSE(std::filesystem::exists(dir_.path() + "/empty.png"));
}

}  // namespace
}  // namespace windowtest
