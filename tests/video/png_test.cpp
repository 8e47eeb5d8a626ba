#include "video/png.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace video {
namespace {

std::string tempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("raidline_png_test_" + name)).string();
}

TEST(PNG, RoundTripKeepsEveryByteIncludingAlpha) {
  Image img(7, 5);  // odd width: rows are not a multiple of 8 bytes
  for (size_t i = 0; i < img.Pix.size(); ++i) img.Pix[i] = static_cast<uint8_t>(i * 37 + 11);
  img.Set(0, 0, {1, 2, 3, 0});  // fully transparent pixels must survive too
  const std::string path = tempPath("roundtrip.png");
  ASSERT_TRUE(WritePNG(path, img).has_value());
  auto back = ReadPNG(path);
  ASSERT_TRUE(back.has_value()) << back.error().Message;
  EXPECT_EQ(back->W, 7);
  EXPECT_EQ(back->H, 5);
  EXPECT_EQ(back->Stride, 28);
  EXPECT_EQ(back->Pix, img.Pix);
  std::filesystem::remove(path);
}

TEST(PNG, WriteHonoursAStrideWiderThanTheRow) {
  Image wide(4, 3);
  wide.Stride = 4 * 4;
  Image img(3, 3);  // a 3-wide view over a 4-wide buffer
  img.Stride = wide.Stride;
  img.Pix.assign(wide.Pix.size(), 0);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) img.Set(x, y, {uint8_t(x * 50), uint8_t(y * 50), 9, 255});
  const std::string path = tempPath("stride.png");
  ASSERT_TRUE(WritePNG(path, img).has_value());
  auto back = ReadPNG(path);
  ASSERT_TRUE(back.has_value()) << back.error().Message;
  ASSERT_EQ(back->W, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(back->Get(x, y), img.Get(x, y)) << x << "," << y;
  std::filesystem::remove(path);
}

TEST(PNG, ErrorsAreValuesNamingThePath) {
  const std::string missing = tempPath("does_not_exist.png");
  auto r = ReadPNG(missing);
  ASSERT_FALSE(r.has_value());
  EXPECT_NE(r.error().Message.find(missing), std::string::npos);

  const std::string junk = tempPath("junk.png");
  std::ofstream(junk) << "not a picture";
  EXPECT_FALSE(ReadPNG(junk).has_value());
  std::filesystem::remove(junk);

  auto w = WritePNG("/nonexistent-dir/x.png", Image(2, 2));
  ASSERT_FALSE(w.has_value());
  EXPECT_NE(w.error().Message.find("/nonexistent-dir/x.png"), std::string::npos);
  EXPECT_FALSE(WritePNG(tempPath("empty.png"), Image()).has_value());
}

}  // namespace
}  // namespace video
