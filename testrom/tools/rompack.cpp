// rompack: packs the self-test cartridge into a ROM-set zip with the board's
// fourteen chip images.
//
//   rompack OUT_ZIP MAIN_BIN SOUND_BIN GFX_BIN PROM_BIN
//
// The main program is spread over the eight 2 KiB program chips, the sound
// program over the three sound chips, the graphics ROM over its two halves
// ("c2.5f" holds the first). Space a program does not use reads 0xFF, as an
// erased EPROM does. Every entry carries the same fixed time stamp, so the
// same sources always give the same archive.
#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Chip {
  const char* name;
  int source;  // index of the input file
  size_t offset;
  size_t size;
};

// clang-format off
constexpr Chip kChips[] = {
    {"s1.2d", 0, 0x0000, 2048}, {"s2.2e", 0, 0x0800, 2048}, {"s3.2f", 0, 0x1000, 2048},
    {"s4.2h", 0, 0x1800, 2048}, {"s5.2j", 0, 0x2000, 2048}, {"s6.2l", 0, 0x2800, 2048},
    {"s7.2m", 0, 0x3000, 2048}, {"s8.2p", 0, 0x3800, 2048},
    {"ot1.5c", 1, 0x0000, 2048}, {"ot2.5d", 1, 0x0800, 2048}, {"ot3.5e", 1, 0x1000, 2048},
    {"c2.5f", 2, 0x0000, 2048}, {"c1.5h", 2, 0x0800, 2048},
    {"c01s.6e", 3, 0x00, 32},
};
// clang-format on

// How much of each input the chips can hold.
constexpr size_t kCapacity[] = {16384, 6144, 4096, 32};

bool readFile(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: rompack OUT_ZIP MAIN_BIN SOUND_BIN GFX_BIN PROM_BIN\n");
    return 2;
  }
  std::vector<uint8_t> in[4];
  for (int i = 0; i < 4; i++) {
    if (!readFile(argv[2 + i], in[i])) {
      std::fprintf(stderr, "rompack: cannot read %s\n", argv[2 + i]);
      return 1;
    }
    if (in[i].size() > kCapacity[i]) {
      std::fprintf(stderr, "rompack: %s is %zu bytes, more than the %zu its chips hold\n", argv[2 + i], in[i].size(),
                   kCapacity[i]);
      return 1;
    }
    in[i].resize(kCapacity[i], 0xFF);
  }

  std::remove(argv[1]);
  int zerr = 0;
  zip_t* z = zip_open(argv[1], ZIP_CREATE | ZIP_TRUNCATE, &zerr);
  if (!z) {
    std::fprintf(stderr, "rompack: cannot create %s\n", argv[1]);
    return 1;
  }
  std::tm stamp{};
  stamp.tm_year = 2024 - 1900;
  stamp.tm_mon = 0;
  stamp.tm_mday = 1;
  const time_t when = timegm(&stamp);
  for (const Chip& c : kChips) {
    // The source buffers outlive zip_close, which is when libzip reads them.
    zip_source_t* src = zip_source_buffer(z, in[c.source].data() + c.offset, c.size, 0);
    zip_int64_t idx = src ? zip_file_add(z, c.name, src, ZIP_FL_OVERWRITE) : -1;
    if (idx < 0) {
      if (src) zip_source_free(src);
      std::fprintf(stderr, "rompack: cannot add %s: %s\n", c.name, zip_strerror(z));
      zip_discard(z);
      return 1;
    }
    zip_file_set_mtime(z, zip_uint64_t(idx), when, 0);
  }
  if (zip_close(z) != 0) {
    std::fprintf(stderr, "rompack: cannot write %s: %s\n", argv[1], zip_strerror(z));
    zip_discard(z);
    return 1;
  }
  return 0;
}
