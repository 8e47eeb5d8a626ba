#include "video/png.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

namespace video {

std::expected<void, common::Error> WritePNG(const std::string& path, const Image& image) {
  if (image.W <= 0 || image.H <= 0 || image.Pix.size() < static_cast<size_t>(image.Stride) * image.H) {
    return std::unexpected(common::Error{.Message = "cannot write " + path + ": empty or inconsistent image"});
  }
  if (stbi_write_png(path.c_str(), image.W, image.H, 4, image.Pix.data(), image.Stride) == 0) {
    return std::unexpected(common::Error{.Message = "cannot write " + path});
  }
  return {};
}

std::expected<Image, common::Error> ReadPNG(const std::string& path) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (data == nullptr) {
    const char* why = stbi_failure_reason();
    return std::unexpected(
        common::Error{.Message = "cannot read " + path + ": " + (why != nullptr ? why : "unknown error")});
  }
  Image image(w, h);
  std::memcpy(image.Pix.data(), data, image.Pix.size());
  stbi_image_free(data);
  return image;
}

}  // namespace video
