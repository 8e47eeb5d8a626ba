/*
 * Sends images through EncodePNG, a temporary file and ReadPNG and compares what comes back,
 * including alpha and rows with padding. Unreadable files and inconsistent images must come back
 * as error values.
 */
#include "video/png.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace video {
namespace {

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("raidline_png_test_" + name)).string();
}

// The encoded bytes as a file, read back with ReadPNG.
Image ThroughFile(const Image& img, const std::string& name) {
  auto bytes = EncodePNG(img);
  // The message is evaluated only on failure, so error() is never called on a result that holds
  // bytes.
  EXPECT_TRUE(bytes.has_value()) << bytes.error().Message;
  if (!bytes) return {};
  const std::string path = TempPath(name);
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before ReadPNG opens it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  auto back = ReadPNG(path);
  std::filesystem::remove(path);
  EXPECT_TRUE(back.has_value()) << back.error().Message;
  return back ? std::move(*back) : Image{};
}

TEST(PNG, RoundTripKeepsEveryByteIncludingAlpha) {
  Image img(7, 5);  // odd width: rows are not a multiple of 8 bytes
  // 37 is odd, so the values don't repeat within 256 steps, and a swapped or shifted byte among
  // the 140 shows up.
  for (size_t i = 0; i < img.Pix.size(); ++i) img.Pix[i] = static_cast<uint8_t>(i * 37 + 11);
  img.Set(0, 0, {1, 2, 3, 0});  // fully transparent pixels must survive too
  const Image back = ThroughFile(img, "roundtrip.png");
  EXPECT_EQ(back.W, 7);
  EXPECT_EQ(back.H, 5);
  EXPECT_EQ(back.Stride, 28);
  EXPECT_EQ(back.Pix, img.Pix);
}

TEST(PNG, EncodeHonoursAStrideWiderThanTheRow) {
  Image wide(4, 3);
  wide.Stride = 4 * 4;
  Image img(3, 3);  // a 3-wide view over a 4-wide buffer
  img.Stride = wide.Stride;
  img.Pix.assign(wide.Pix.size(), 0);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) img.Set(x, y, {uint8_t(x * 50), uint8_t(y * 50), 9, 255});
  const Image back = ThroughFile(img, "stride.png");
  ASSERT_EQ(back.W, 3);
  // Compared by pixel because the strides may differ: img has 16 bytes per row, while three pixels
  // need only 12.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(back.Get(x, y), img.Get(x, y)) << x << "," << y;
}

TEST(PNG, ErrorsAreValues) {
  const std::string missing = TempPath("does_not_exist.png");
  auto r = ReadPNG(missing);
  ASSERT_FALSE(r.has_value());
  EXPECT_NE(r.error().Message.find(missing), std::string::npos);

  const std::string junk = TempPath("junk.png");
  std::ofstream(junk) << "not a picture";
  EXPECT_FALSE(ReadPNG(junk).has_value());
  std::filesystem::remove(junk);

  EXPECT_FALSE(EncodePNG(Image()).has_value());
  Image cut(4, 4);
  cut.Pix.resize(cut.Pix.size() - 1);
  EXPECT_FALSE(EncodePNG(cut).has_value()) << "fewer bytes than the rows need";
  Image narrow(4, 4);
  // Four pixels need 16 bytes per row, so with 8 each row would start inside the one before.
  narrow.Stride = 8;
  EXPECT_FALSE(EncodePNG(narrow).has_value()) << "rows that overlap";
}

}  // namespace
}  // namespace video
