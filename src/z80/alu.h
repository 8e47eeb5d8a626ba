#pragma once

// The arithmetic and logic of the instructions and the flags each leaves.
// Internal to the z80 package.

#include <cstdint>

#include "z80/cpu.h"
#include "z80/decode.h"

namespace z80 {

[[gnu::always_inline]] inline uint8_t CPU::Sub8(uint8_t a, uint8_t b, uint8_t borrow) {
  const int r = a - b - borrow;
  const auto low = uint8_t(r);
  F = uint8_t((low & 0xA8) | (low == 0 ? kFlagZ : 0) | (((a & 0x0F) - (b & 0x0F) - borrow) < 0 ? kFlagH : 0) |
              (((a ^ b) & (a ^ low) & 0x80) ? kFlagPV : 0) | kFlagN | (r < 0 ? kFlagC : 0));
  return low;
}

// A op= v. The opcode tables pass `op` as a constant, so each call keeps only
// its own operation.
[[gnu::always_inline]] inline void CPU::Alu(AluOp op, uint8_t v) {
  switch (op) {
    case AluOp::kAdd:
    case AluOp::kAdc: {
      const int carry = op == AluOp::kAdc ? (F & kFlagC) : 0;
      const int sum = A + v + carry;
      const auto r = uint8_t(sum);
      F = uint8_t((r & 0xA8) | (r == 0 ? kFlagZ : 0) | (((A & 0x0F) + (v & 0x0F) + carry) > 0x0F ? kFlagH : 0) |
                  ((~(A ^ v) & (A ^ r) & 0x80) ? kFlagPV : 0) | (sum > 0xFF ? kFlagC : 0));
      A = r;
      return;
    }
    case AluOp::kSub:
      A = Sub8(A, v, 0);
      return;
    case AluOp::kSbc:
      A = Sub8(A, v, F & kFlagC);
      return;
    case AluOp::kAnd:
      A &= v;
      F = kSzpTable[A] | kFlagH;
      return;
    case AluOp::kXor:
      A ^= v;
      F = kSzpTable[A];
      return;
    case AluOp::kOr:
      A |= v;
      F = kSzpTable[A];
      return;
    case AluOp::kCp:  // bits 5 and 3 follow the operand, not the difference
      Sub8(A, v, 0);
      F = uint8_t((F & 0xD7) | (v & 0x28));
      return;
  }
}

[[gnu::always_inline]] inline uint8_t CPU::Inc8(uint8_t v) {
  const auto r = uint8_t(v + 1);
  F = uint8_t((r & 0xA8) | (F & kFlagC) | (v == 0xFF ? kFlagZ : 0) | ((v & 0x0F) == 0x0F ? kFlagH : 0) |
              (v == 0x7F ? kFlagPV : 0));
  return r;
}

[[gnu::always_inline]] inline uint8_t CPU::Dec8(uint8_t v) {
  const auto r = uint8_t(v - 1);
  F = uint8_t((r & 0xA8) | (F & kFlagC) | kFlagN | (v == 0x01 ? kFlagZ : 0) | ((v & 0x0F) == 0 ? kFlagH : 0) |
              (v == 0x80 ? kFlagPV : 0));
  return r;
}

// HL (or IX, IY) += v: S, Z and P/V stay, bits 5 and 3 come from the high byte.
[[gnu::always_inline]] inline void CPU::AddHl(Prefix prefix, uint16_t v) {
  const uint16_t hl = Get(Pair::kHL, prefix);
  const int sum = hl + v;
  WZ = uint16_t(hl + 1);
  F = uint8_t((F & 0xC4) | ((sum >> 8) & 0x28) | (((hl & 0x0FFF) + (v & 0x0FFF)) > 0x0FFF ? kFlagH : 0) |
              (sum > 0xFFFF ? kFlagC : 0));
  Set(Pair::kHL, prefix, uint16_t(sum));
}

[[gnu::always_inline]] inline uint16_t CPU::Adc16(uint16_t a, uint16_t b) {
  const int carry = F & kFlagC;
  const int s = a + b + carry;
  const auto r = uint16_t(s);
  F = uint8_t(((r >> 8) & 0xA8) | (r == 0 ? kFlagZ : 0) |
              (((a & 0x0FFF) + (b & 0x0FFF) + carry) > 0x0FFF ? kFlagH : 0) |
              ((~(a ^ b) & (a ^ r) & 0x8000) ? kFlagPV : 0) | (s > 0xFFFF ? kFlagC : 0));
  return r;
}

[[gnu::always_inline]] inline uint16_t CPU::Sbc16(uint16_t a, uint16_t b) {
  const int carry = F & kFlagC;
  const int s = a - b - carry;
  const auto r = uint16_t(s);
  F = uint8_t(((r >> 8) & 0xA8) | kFlagN | (r == 0 ? kFlagZ : 0) |
              (((a & 0x0FFF) - (b & 0x0FFF) - carry) < 0 ? kFlagH : 0) | (((a ^ b) & (a ^ r) & 0x8000) ? kFlagPV : 0) |
              (s < 0 ? kFlagC : 0));
  return r;
}

// The CB rotations and shifts by their 3-bit opcode index: RLC, RRC, RL, RR,
// SLA, SRA, SLL (which shifts a 1 in) and SRL.
[[gnu::always_inline]] inline uint8_t CPU::Rotate(int op, uint8_t v) {
  uint8_t r;
  uint8_t carry;
  switch (op) {
    case 0:  // RLC
      carry = v >> 7;
      r = uint8_t(v << 1 | carry);
      break;
    case 1:  // RRC
      carry = v & 1;
      r = uint8_t(v >> 1 | carry << 7);
      break;
    case 2:  // RL
      carry = v >> 7;
      r = uint8_t(v << 1 | (F & kFlagC));
      break;
    case 3:  // RR
      carry = v & 1;
      r = uint8_t(v >> 1 | (F & kFlagC) << 7);
      break;
    case 4:  // SLA
      carry = v >> 7;
      r = uint8_t(v << 1);
      break;
    case 5:  // SRA
      carry = v & 1;
      r = uint8_t((v >> 1) | (v & 0x80));
      break;
    case 6:  // SLL
      carry = v >> 7;
      r = uint8_t(v << 1 | 1);
      break;
    default:  // SRL
      carry = v & 1;
      r = uint8_t(v >> 1);
      break;
  }
  F = kSzpTable[r] | carry;
  return r;
}

// BIT: Z and P/V both say "bit clear", S only for bit 7; bits 5 and 3 come
// from `undocumented`.
[[gnu::always_inline]] inline void CPU::BitFlags(int bit, uint8_t v, uint8_t undocumented) {
  const auto mask = uint8_t(1 << bit);
  F = uint8_t((undocumented & 0x28) | (F & kFlagC) | kFlagH | ((v & mask) == 0 ? kFlagZ | kFlagPV : 0) |
              (bit == 7 && (v & 0x80) ? kFlagS : 0));
}

}  // namespace z80
