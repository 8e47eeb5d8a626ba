#include "platform/fake/surface.h"

#include <algorithm>
#include <cstring>

namespace platform::fake {

void Texture::Upload(std::span<const uint8_t> rgba, int stride) {
  const size_t row = static_cast<size_t>(w_) * 4;
  for (int y = 0; y < h_; y++) {
    const size_t at = static_cast<size_t>(y) * stride;
    if (at + row > rgba.size()) break;  // a short buffer fills what it has
    std::memcpy(pix_->data() + y * row, rgba.data() + at, row);
  }
  Uploads++;
}

std::unique_ptr<platform::Texture> Surface::CreateTexture(int w, int h) {
  TexturesMade++;
  return std::make_unique<Texture>(w, h);
}

const std::vector<uint8_t>& Surface::Last() const {
  static const std::vector<uint8_t> kNone;
  return last_ ? *last_ : kNone;
}

void Surface::DrawTexture(const platform::Texture& tex, const DrawOptions& opts) {
  // Only fake textures can be drawn here, as on a real renderer only its own.
  const auto& t = static_cast<const Texture&>(tex);
  LastW = t.Width();
  LastH = t.Height();
  last_ = t.Shared();
  LastOpts = opts;
  Draws++;
}

void Surface::FillRect(int x, int y, int w, int h, uint8_t, uint8_t, uint8_t) {
  LastFill = {x, y, w, h};
  Fills++;
}

void Surface::ShadeRects(std::span<const SurfaceRect> rects, uint8_t alpha) {
  Shaded.insert(Shaded.end(), rects.begin(), rects.end());
  ShadeAlpha = alpha;
}

}  // namespace platform::fake
