#include "video/png.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstring>

namespace video {

std::expected<void, std::string> WritePNG(const std::string& path, const Image& img) {
  if (img.W <= 0 || img.H <= 0 || img.Pix.size() < static_cast<size_t>(img.Stride) * img.H) {
    return std::unexpected("cannot write " + path + ": empty or inconsistent image");
  }
  if (stbi_write_png(path.c_str(), img.W, img.H, 4, img.Pix.data(), img.Stride) == 0) {
    return std::unexpected("cannot write " + path);
  }
  return {};
}

std::expected<Image, std::string> ReadPNG(const std::string& path) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (data == nullptr) {
    const char* why = stbi_failure_reason();
    return std::unexpected("cannot read " + path + ": " + (why != nullptr ? why : "unknown error"));
  }
  Image img(w, h);
  std::memcpy(img.Pix.data(), data, img.Pix.size());
  stbi_image_free(data);
  return img;
}

}  // namespace video
