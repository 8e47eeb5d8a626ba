#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/surface.h"

namespace platform::fake {

// A texture kept in memory.
class Texture : public platform::Texture {
 public:
  Texture(int w, int h) : w_(w), h_(h), pix_(std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(w) * h * 4)) {}
  int Width() const override { return w_; }
  int Height() const override { return h_; }
  void Upload(std::span<const uint8_t> rgba, int stride) override;
  // The pixels, rows packed (stride Width() * 4).
  const std::vector<uint8_t>& Pixels() const { return *pix_; }
  // The same buffer, shared, so that a surface can keep it without a copy.
  std::shared_ptr<const std::vector<uint8_t>> Shared() const { return pix_; }
  int Uploads = 0;

 private:
  int w_, h_;
  std::shared_ptr<std::vector<uint8_t>> pix_;
};

// A drawing surface that composes nothing: it keeps the last texture's
// pixels and where they went, which is what tests and the headless tool look
// at. The pixels are the texture's own buffer, not a copy, so they stay
// readable after the texture is gone; a texture that is uploaded again after
// its last draw shows its new content (a game uploads just before it draws).
class Surface : public platform::Surface {
 public:
  Surface(int w, int h) : w_(w), h_(h) {}
  void Resize(int w, int h) { w_ = w, h_ = h; }
  // Starts a frame: forgets the last frame's shading (Platform::Tick calls
  // it before each Draw).
  void Begin() { Shaded.clear(); }

  int Width() const override { return w_; }
  int Height() const override { return h_; }
  std::unique_ptr<platform::Texture> CreateTexture(int w, int h) override;
  void DrawTexture(const platform::Texture& tex, const DrawOptions& opts) override;
  // Counted, and the last one kept; the pictures stay as they are.
  void FillRect(int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b) override;
  // Kept in Shaded, with their opacity.
  void ShadeRects(std::span<const SurfaceRect> rects, uint8_t alpha) override;

  // The last texture drawn, before scaling: LastW by LastH RGBA pixels, rows
  // packed. Empty until the first draw.
  const std::vector<uint8_t>& Last() const;
  int LastW = 0, LastH = 0;
  DrawOptions LastOpts;
  int Draws = 0;                  // textures drawn so far
  int TexturesMade = 0;           // textures created so far
  int Fills = 0;                  // rectangles filled so far
  std::array<int, 4> LastFill{};  // x, y, w, h of the last one
  // The rectangles shaded since Begin, and the last opacity given; the
  // storage is reused from frame to frame.
  std::vector<SurfaceRect> Shaded;
  uint8_t ShadeAlpha = 0;

 private:
  int w_, h_;
  std::shared_ptr<const std::vector<uint8_t>> last_;
};

}  // namespace platform::fake
