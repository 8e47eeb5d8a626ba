#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/error.h"

namespace assets {

// The game's ROM images in the layout the board uses; all zero until filled.
struct Roms {
  std::array<uint8_t, 16384> Main{};  // main CPU program, 0x0000-0x3FFF
  std::array<uint8_t, 8192> Sound{};  // sound CPU program, 0x0000-0x1FFF (0x1800 up stays zero)
  std::array<uint8_t, 4096> Gfx{};    // tile and sprite graphics
  std::array<uint8_t, 32> Prom{};     // colour PROM
};

// The ROM set's identity: a 64-bit fingerprint of its fourteen images, as
// they lie in the record. Save states and input recordings carry it, so that
// a file made on one ROM set is never run on another.
// File names and messages show it as common::Hex64 does.
uint64_t Identity(const Roms& roms);

// Which array of Roms a file lands in.
enum class Region { kMain, kSound, kGfx, kProm };

// One chip image of the set: its file name, how many bytes of it are used and
// where they go.
struct RomFile {
  std::string_view Name;
  size_t Size;
  Region Dest;
  size_t Offset;
};

// The fourteen chip images, in the order they are copied.
inline constexpr std::array<RomFile, 14> kRomFiles{{
    {"s1.2d", 2048, Region::kMain, 0x0000},
    {"s2.2e", 2048, Region::kMain, 0x0800},
    {"s3.2f", 2048, Region::kMain, 0x1000},
    {"s4.2h", 2048, Region::kMain, 0x1800},
    {"s5.2j", 2048, Region::kMain, 0x2000},
    {"s6.2l", 2048, Region::kMain, 0x2800},
    {"s7.2m", 2048, Region::kMain, 0x3000},
    {"s8.2p", 2048, Region::kMain, 0x3800},
    {"ot1.5c", 2048, Region::kSound, 0x0000},
    {"ot2.5d", 2048, Region::kSound, 0x0800},
    {"ot3.5e", 2048, Region::kSound, 0x1000},
    {"c2.5f", 2048, Region::kGfx, 0x0000},  // the graphics' first half
    {"c1.5h", 2048, Region::kGfx, 0x0800},
    {"c01s.6e", 32, Region::kProm, 0x00},
}};

// The bytes of one region of the record.
std::span<uint8_t> RegionBytes(Roms& roms, Region region);

// The most of an archive entry that is ever read. No chip image comes near
// it; the bound keeps a small archive from inflating into gigabytes.
inline constexpr size_t kMaxEntryBytes = 64 * 1024;

// The zip reader's error codes (ZIP_ER_NOENT, ZIP_ER_NOZIP...) as
// std::error_code values, with the reader's own messages.
const std::error_category& ZipCategory();

// Reads the given zip archives in order and assembles the ROM set from their
// entries, matched by lower-cased base name; for equal names the later entry
// wins. Stops at the first archive that cannot be opened. Either every file
// of the set is copied or an error is returned, one of two:
// - an archive that could not be opened: the message is the archive's base
//   name, ": " and the zip reader's message ("raidline.zip: Not a zip
//   archive"); the code is the reader's, in ZipCategory();
// - files of the set that were not found or were too short: MissingFiles
//   names them in ascending byte order, and the message is
//   "missing ROM files: " and the names separated by spaces.
std::expected<Roms, common::Error> Load(const std::vector<std::string>& zipPaths);

}  // namespace assets
