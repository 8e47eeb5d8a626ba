/*
 * Converts between Image and PNG data through the stb libraries, with failures returned as an
 * Error. Encoding gathers the output in memory; reading decodes a file and copies its pixels into
 * an Image.
 */
#include "video/png.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>
#include <vector>

namespace video {

namespace {

// stb's writer hands the encoded file over in pieces.
void Append(void* context, void* data, int size) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(context);
  const auto* piece = static_cast<const uint8_t*>(data);
  bytes->insert(bytes->end(), piece, piece + size);
}

}  // namespace

std::expected<std::vector<uint8_t>, common::Error> EncodePNG(const Image& image) {
  // stb reads the rows straight from Pix, Stride bytes apart, so Pix must hold them all; padded
  // rows are accepted.
  if (image.W <= 0 || image.H <= 0 || image.Stride < image.W * 4 ||
      image.Pix.size() < static_cast<size_t>(image.Stride) * image.H) {
    return std::unexpected(common::Error{.Message = "cannot encode a PNG: empty or inconsistent image"});
  }
  std::vector<uint8_t> bytes;
  if (stbi_write_png_to_func(Append, &bytes, image.W, image.H, 4, image.Pix.data(), image.Stride) == 0) {
    return std::unexpected(common::Error{.Message = "cannot encode a PNG"});
  }
  return bytes;
}

std::expected<Image, common::Error> ReadPNG(const std::string& path) {
  int w = 0, h = 0, channels = 0;
  // The last argument asks for four channels whatever the file holds; channels receives the file's
  // own count.
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (data == nullptr) {
    const char* why = stbi_failure_reason();
    return std::unexpected(
        common::Error{.Message = "cannot read " + path + ": " + (why != nullptr ? why : "unknown error")});
  }
  // A new Image has no row padding, like stb's result, so one copy moves every row.
  Image image(w, h);
  std::memcpy(image.Pix.data(), data, image.Pix.size());
  stbi_image_free(data);
  return image;
}

}  // namespace video
