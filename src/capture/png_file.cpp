/*
 * Encodes an image to PNG bytes in memory and hands them to the atomic file writer, so a picture
 * that fails to encode never touches the disk.
 */
#include "capture/png_file.h"

#include <string_view>

#include "files/atomic_file.h"
#include "video/png.h"

namespace capture {

std::expected<void, common::Error> SavePNG(const std::string& path, const video::Image& image) {
  auto encoded = video::EncodePNG(image);
  if (!encoded) return std::unexpected(common::Error{.Message = path + ": " + encoded.error().Message});
  const std::string_view bytes(reinterpret_cast<const char*>(encoded->data()), encoded->size());
  return files::WriteFileAtomic(path, bytes, 0644);
}

}  // namespace capture
