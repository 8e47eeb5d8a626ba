#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace video {

// An RGBA colour, 8 bits per component.
struct Color {
  uint8_t R = 0, G = 0, B = 0, A = 255;
  friend bool operator==(const Color&, const Color&) = default;
};

// The one picture type of the program: 8-bit RGBA pixels with the origin at
// (0, 0); pixel (x, y) is the four bytes at y * Stride + x * 4.
struct Image {
  int W = 0;
  int H = 0;
  int Stride = 0;  // bytes per row
  std::vector<uint8_t> Pix;

  Image() = default;
  Image(int w, int h) : W(w), H(h), Stride(w * 4), Pix(static_cast<size_t>(w) * h * 4) {}

  uint8_t* At(int x, int y) { return Pix.data() + static_cast<size_t>(y) * Stride + static_cast<size_t>(x) * 4; }
  const uint8_t* At(int x, int y) const {
    return Pix.data() + static_cast<size_t>(y) * Stride + static_cast<size_t>(x) * 4;
  }
  void Set(int x, int y, Color c) {
    uint8_t* p = At(x, y);
    p[0] = c.R, p[1] = c.G, p[2] = c.B, p[3] = c.A;
  }
  Color Get(int x, int y) const {
    const uint8_t* p = At(x, y);
    return {p[0], p[1], p[2], p[3]};
  }
};

}  // namespace video
