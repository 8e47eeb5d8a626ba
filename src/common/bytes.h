#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace common {

// The program's binary files (save states, input recordings) are streams of
// little-endian integers and IEEE-754 numbers, written and read field by
// field, so that a file reads the same on every machine the program is built
// for, whatever its byte order or its compiler's structure padding.

// Appends fields to a byte vector.
class ByteWriter {
 public:
  explicit ByteWriter(std::vector<uint8_t>& out) : out_(&out) {}

  void U8(uint8_t v) { out_->push_back(v); }
  void Bool(bool v) { U8(v ? 1 : 0); }
  void U16(uint16_t v) { Little(v, 2); }
  void U32(uint32_t v) { Little(v, 4); }
  void U64(uint64_t v) { Little(v, 8); }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void I64(int64_t v) { U64(static_cast<uint64_t>(v)); }
  void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
  void F64(double v) { U64(std::bit_cast<uint64_t>(v)); }
  void Bytes(std::span<const uint8_t> bytes) { out_->insert(out_->end(), bytes.begin(), bytes.end()); }

  // Bytes written so far, and a 32-bit field at an earlier offset rewritten
  // (a length that is known only once what follows it is written).
  size_t Size() const { return out_->size(); }
  void PatchU32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) (*out_)[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }

 private:
  void Little(uint64_t v, int bytes) {
    for (int i = 0; i < bytes; i++) out_->push_back(static_cast<uint8_t>(v >> (8 * i)));
  }

  std::vector<uint8_t>* out_;
};

// Reads fields from bytes. Reading past the end, or a boolean byte other than
// 0 or 1, marks the reader failed; a failed reader reads zeros from then on,
// so a decoder reads a whole record and asks Ok() once at the end.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  uint8_t U8() { return static_cast<uint8_t>(Little(1)); }
  bool Bool() {
    const uint8_t v = U8();
    if (v > 1) Fail();
    return v == 1;
  }
  uint16_t U16() { return static_cast<uint16_t>(Little(2)); }
  uint32_t U32() { return static_cast<uint32_t>(Little(4)); }
  uint64_t U64() { return Little(8); }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  int64_t I64() { return static_cast<int64_t>(U64()); }
  float F32() { return std::bit_cast<float>(U32()); }
  double F64() { return std::bit_cast<double>(U64()); }
  // The next n bytes as they are; empty (and failed) when fewer are left.
  std::span<const uint8_t> Bytes(size_t n) {
    if (!Ok() || n > Left()) {
      Fail();
      return {};
    }
    const std::span<const uint8_t> part = bytes_.subspan(at_, n);
    at_ += n;
    return part;
  }
  // Fills dst with the next dst.size() bytes.
  void Into(std::span<uint8_t> dst) {
    const std::span<const uint8_t> part = Bytes(dst.size());
    for (size_t i = 0; i < part.size(); i++) dst[i] = part[i];
  }

  bool Ok() const { return ok_; }
  void Fail() { ok_ = false; }
  size_t Left() const { return bytes_.size() - at_; }
  size_t Position() const { return at_; }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  uint64_t Little(int bytes) {
    if (!ok_ || Left() < static_cast<size_t>(bytes)) {
      Fail();
      return 0;
    }
    uint64_t v = 0;
    for (int i = 0; i < bytes; i++) v |= uint64_t{bytes_[at_ + i]} << (8 * i);
    at_ += bytes;
    return v;
  }

  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace common
