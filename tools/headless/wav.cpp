/*
 * Writes a whole WAV file in one call: a 44-byte header built in memory, then the samples, with a
 * failed step returned as an error naming the file.
 */
#include "wav.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "files/small_file.h"

namespace headless {

namespace {

void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// What failed on which file, with the system's reason.
std::unexpected<common::Error> Failed(const std::string& what, const std::string& path) {
  // Saved first, because building the message allocates and could change errno.
  const int err = errno;
  return std::unexpected(common::Error{.Message = what + " " + path + ": " + std::strerror(err),
                                       .Code = std::error_code(err, std::system_category())});
}

}  // namespace

std::expected<void, common::Error> WriteWAV(const std::string& path, std::span<const uint8_t> pcm, int rate) {
  const uint16_t channels = 2, bits = 16, align = channels * bits / 8;
  // Cut down to whole stereo frames of 4 bytes: 10 bytes give 8, and the tail is not written.
  const uint32_t size = static_cast<uint32_t>(pcm.size() / align * align);
  uint8_t h[44];
  std::memcpy(h, "RIFF", 4);
  // The RIFF size leaves out its own 8 bytes of tag and length: 44 - 8 = 36.
  PutLe32(h + 4, 36 + size);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  PutLe32(h + 16, 16);  // PCM format chunk
  PutLe16(h + 20, 1);   // integer PCM
  PutLe16(h + 22, channels);
  PutLe32(h + 24, static_cast<uint32_t>(rate));
  PutLe32(h + 28, static_cast<uint32_t>(rate) * align);
  PutLe16(h + 32, align);
  PutLe16(h + 34, bits);
  std::memcpy(h + 36, "data", 4);
  PutLe32(h + 40, size);

  std::unique_ptr<FILE, int (*)(FILE*)> f(files::OpenFile(path, "wb"), std::fclose);
  if (!f) return Failed("cannot create", path);
  if (std::fwrite(h, 1, sizeof h, f.get()) != sizeof h || std::fwrite(pcm.data(), 1, size, f.get()) != size) {
    return Failed("cannot write", path);
  }
  // Closing flushes the buffer, so a full disk may show only here; release keeps the deleter from
  // closing twice.
  if (std::fclose(f.release()) != 0) return Failed("cannot write", path);
  return {};
}

}  // namespace headless
