#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace platform {

// A picture held by the renderer (on the GPU, for a real window), filled from
// RGBA bytes.
class Texture {
 public:
  virtual ~Texture() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Replaces every pixel: Height() rows of Width() RGBA pixels (8 bits per
  // component, R first), each row starting `stride` bytes after the previous
  // one. `rgba` holds at least (Height() - 1) * stride + Width() * 4 bytes.
  virtual void Upload(std::span<const uint8_t> rgba, int stride) = 0;
};

// Where a texture lands: each texture pixel (x, y) covers the surface area
// from (x * ScaleX + TX, y * ScaleY + TY), one scaled pixel wide and high.
// Sampling is always nearest-neighbour, so integer scales stay pixel-exact.
struct DrawOptions {
  double ScaleX = 1;
  double ScaleY = 1;
  double TX = 0;
  double TY = 0;
};

// A rectangle of whole surface pixels: W by H of them from (X, Y).
struct SurfaceRect {
  int X = 0, Y = 0, W = 0, H = 0;
  friend bool operator==(const SurfaceRect&, const SurfaceRect&) = default;
};

// The drawing surface of one frame, with the size Layout asked for. The parts
// not drawn on in a frame are black.
class Surface {
 public:
  virtual ~Surface() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // A new texture of w by h pixels, all zero, drawable on this surface and on
  // those of later frames.
  virtual std::unique_ptr<Texture> CreateTexture(int w, int h) = 0;
  // Draws the whole texture scaled and then translated.
  virtual void DrawTexture(const Texture& tex, const DrawOptions& opts) = 0;
  // Fills w by h surface pixels at (x, y) with one opaque colour, over what
  // is drawn: a mark of the program's own on the window, not in any picture.
  virtual void FillRect(int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b) = 0;
  // Darkens every rectangle, over what is drawn, by black blended in at
  // opacity alpha (255: black): the window's own shading, as scanlines,
  // in no picture. Rectangles should not overlap, or their overlap darkens
  // twice.
  virtual void ShadeRects(std::span<const SurfaceRect> rects, uint8_t alpha) = 0;
};

}  // namespace platform
