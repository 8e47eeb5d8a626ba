#include "board/gfx.h"

#include <algorithm>

namespace board {

namespace {

// Bit b of a plane, most significant bit of each byte first.
int PlaneBit(std::span<const uint8_t> plane, int b) { return (plane[b / 8] >> (7 - b % 8)) & 1; }

// Bit offset of pixel x (or row y) inside an element. A 16 x 16 sprite is four
// 8 x 8 blocks laid out top-left, top-right, bottom-left, bottom-right.
int XOffset(int x) { return x < 8 ? x : 64 + (x - 8); }
int YOffset(int y) { return y < 8 ? 8 * y : 128 + 8 * (y - 8); }

// Weight of each resistor in a gun: the resistor against the 470 ohm load in
// parallel with the gun's other resistors.
std::vector<double> Weights(const std::vector<double>& ohms) {
  std::vector<double> w;
  for (size_t c = 0; c < ohms.size(); ++c) {
    double conductance = 1.0 / 470;
    for (size_t other = 0; other < ohms.size(); ++other)
      if (other != c) conductance += 1.0 / ohms[other];
    const double p = 1.0 / conductance;
    w.push_back(p / (ohms[c] + p));
  }
  return w;
}

// The star field's 17-bit shift register: shifts right, feeding NOT(bit 0 XOR
// bit 12) into bit 16.
uint32_t StarStep(uint32_t s) { return (s >> 1) | (((~(s ^ (s >> 12))) & 1) << 16); }

// Star colour levels; in each pair of colour bits the lower one is the larger step.
constexpr uint8_t kStarLevel[4] = {0, 194, 214, 255};

// The colour of one PROM byte: red in bits 0-2, green in 3-5, blue in 6-7,
// each bit driving its gun through 1000, 470 or 220 ohms.
video::Color PaletteColor(uint8_t prom) {
  static const std::vector<double> kRedGreen = Weights({1000, 470, 220});
  static const std::vector<double> kBlue = Weights({470, 220});
  const double scale = 224 / (kRedGreen[0] + kRedGreen[1] + kRedGreen[2]);  // one scale for all three guns
  auto level = [&](const std::vector<double>& w, int bits) {
    double sum = 0;
    for (size_t i = 0; i < w.size(); ++i)
      if (bits >> i & 1) sum += w[i];
    return static_cast<uint8_t>(sum * scale + 0.5);
  };
  return {level(kRedGreen, prom & 7), level(kRedGreen, (prom >> 3) & 7), level(kBlue, (prom >> 6) & 3), 255};
}

}  // namespace

std::vector<std::vector<uint8_t>> DecodeElements(std::span<const uint8_t> data, int n) {
  if (n != 8 && n != 16) return {};  // the only element layouts the board has
  const size_t half = data.size() / 2;
  const auto plane0 = data.subspan(0, half), plane1 = data.subspan(half, half);
  const int bitsPerElement = n * n;
  const size_t count = half * 8 / bitsPerElement;
  std::vector<std::vector<uint8_t>> out(count, std::vector<uint8_t>(bitsPerElement));
  for (size_t e = 0; e < count; ++e) {
    const int base = static_cast<int>(e) * bitsPerElement;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const int b = base + XOffset(x) + YOffset(y);
        out[e][y * n + x] = static_cast<uint8_t>(2 * PlaneBit(plane0, b) + PlaneBit(plane1, b));
      }
  }
  return out;
}

Gfx::Gfx(const std::array<uint8_t, 4096>& gfxRom, const std::array<uint8_t, 32>& prom) {
  const auto tiles = DecodeElements(gfxRom, 8);
  for (int i = 0; i < kTileCount; ++i) std::copy(tiles[i].begin(), tiles[i].end(), Tiles[i].begin());
  const auto sprites = DecodeElements(gfxRom, 16);
  for (int i = 0; i < kSpriteCount; ++i) std::copy(sprites[i].begin(), sprites[i].end(), Sprites[i].begin());

  for (int i = 0; i < 32; ++i) Palette[i] = PaletteColor(prom[i]);

  // A star shows where bits 9-16 of the register are all 1 and bit 0 is 0;
  // its colour is bits 3-8 of the complemented register.
  uint32_t s = 0;
  for (int k = 0; k < kStarCount; ++k) {
    const uint8_t star = (s & 0x1FE01) == 0x1FE00 ? 0x80 : 0;
    Stars[k] = static_cast<uint8_t>(star | ((~s >> 3) & 0x3F));
    s = StarStep(s);
  }

  for (int j = 0; j < 64; ++j) {
    auto pair = [j](int lo) { return kStarLevel[2 * (j >> lo & 1) + (j >> (lo + 1) & 1)]; };
    StarColors[j] = {pair(4), pair(2), pair(0), 255};
  }
}

}  // namespace board
