#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace common {

// CRC-32 as zip archives and PNG files use it (reflected polynomial
// 0xEDB88320, initial value and final XOR 0xFFFFFFFF): what the program's
// binary files end with, so that a damaged or cut file is told from a good
// one. "123456789" gives 0xCBF43926. Continued from `crc`, the value of the
// bytes before these, several pieces make the value of them all:
// Crc32(b, Crc32(a)) is the CRC-32 of a and b together.
//
// Eight bytes are folded in at a time (slicing by eight): table k holds the
// CRC of a byte followed by k zero bytes, so the eight lookups of a step do
// not wait on each other: a save state's 4.8 KB in under 3 microseconds
// rather than 12 a byte at a time, which a front end's run-ahead pays twice
// a frame (retro_serialize, retro_unserialize).
inline uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc = 0) {
  static constexpr std::array<std::array<uint32_t, 256>, 8> kTables = [] {
    std::array<std::array<uint32_t, 256>, 8> tables{};
    for (uint32_t n = 0; n < 256; n++) {
      uint32_t c = n;
      for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      tables[0][n] = c;
    }
    for (size_t k = 1; k < tables.size(); k++) {
      for (uint32_t n = 0; n < 256; n++) tables[k][n] = (tables[k - 1][n] >> 8) ^ tables[0][tables[k - 1][n] & 0xFF];
    }
    return tables;
  }();
  auto word = [&](size_t at) {
    return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 3]} << 24;
  };
  crc ^= 0xFFFFFFFFu;
  size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    const uint32_t low = word(at) ^ crc, high = word(at + 4);
    crc = kTables[7][low & 0xFF] ^ kTables[6][(low >> 8) & 0xFF] ^ kTables[5][(low >> 16) & 0xFF] ^
          kTables[4][low >> 24] ^ kTables[3][high & 0xFF] ^ kTables[2][(high >> 8) & 0xFF] ^
          kTables[1][(high >> 16) & 0xFF] ^ kTables[0][high >> 24];
  }
  for (; at < bytes.size(); at++) crc = kTables[0][(crc ^ bytes[at]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// 64-bit FNV-1a, continued from `hash` so that several pieces make one
// value: a short fingerprint of some bytes (a ROM set's identity), not a
// defence against a forger. The empty input gives kFnvOffset.
inline constexpr uint64_t kFnvOffset = 0xCBF29CE484222325u;
inline uint64_t Fnv1a64(std::span<const uint8_t> bytes, uint64_t hash = kFnvOffset) {
  for (uint8_t b : bytes) {
    hash ^= b;
    hash *= 0x100000001B3u;
  }
  return hash;
}

// A 64-bit value as 16 lower-case hexadecimal digits, as file names and
// messages show an identity.
inline std::string Hex64(uint64_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(16, '0');
  for (int i = 15; i >= 0; i--, value >>= 4) text[i] = kDigits[value & 15];
  return text;
}

}  // namespace common
