#pragma once

#include <cstdint>
#include <vector>

#include "platform/screen.h"

namespace platform::fake {

// A texture kept in memory.
class Texture : public platform::Texture {
 public:
  Texture(int w, int h) : w_(w), h_(h), pix_(static_cast<size_t>(w) * h * 4) {}
  int Width() const override { return w_; }
  int Height() const override { return h_; }
  void Upload(std::span<const uint8_t> rgba, int stride) override;
  // The pixels, rows packed (stride Width() * 4).
  const std::vector<uint8_t>& Pixels() const { return pix_; }
  int Uploads = 0;

 private:
  int w_, h_;
  std::vector<uint8_t> pix_;
};

// A drawing surface that composes nothing: it keeps a copy of the last
// texture drawn on it and where it went, which is what tests and the headless
// tool look at.
class Screen : public platform::Screen {
 public:
  Screen(int w, int h) : w_(w), h_(h) {}
  void Resize(int w, int h) { w_ = w, h_ = h; }

  int Width() const override { return w_; }
  int Height() const override { return h_; }
  std::unique_ptr<platform::Texture> NewTexture(int w, int h) override;
  void DrawTexture(const platform::Texture& tex, const DrawOptions& opts) override;

  // The last texture drawn, before scaling: LastW by LastH RGBA pixels, rows
  // packed. Empty until the first draw.
  int LastW = 0, LastH = 0;
  std::vector<uint8_t> Last;
  DrawOptions LastOpts;
  int Draws = 0;         // textures drawn so far
  int TexturesMade = 0;  // textures created so far

 private:
  int w_, h_;
};

}  // namespace platform::fake
