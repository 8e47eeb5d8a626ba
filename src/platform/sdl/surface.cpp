#include "platform/sdl/surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace platform::sdl {

Texture::~Texture() {
  if (tex_ != nullptr) SDL_DestroyTexture(tex_);
}

void Texture::Upload(std::span<const uint8_t> rgba, int stride) {
  void* pixels = nullptr;
  int pitch = 0;
  if (tex_ == nullptr || SDL_LockTexture(tex_, nullptr, &pixels, &pitch) != 0) return;
  size_t row = size_t(w_) * 4;
  auto* dst = static_cast<uint8_t*>(pixels);
  for (int y = 0; y < h_; y++) {
    size_t from = size_t(y) * stride;
    if (from + row > rgba.size()) break;  // a short buffer leaves the rest as it was
    std::memcpy(dst + size_t(y) * pitch, rgba.data() + from, row);
  }
  SDL_UnlockTexture(tex_);
}

void Surface::Begin(const SurfaceFit& fit) {
  fit_ = fit;
  SDL_RenderSetClipRect(r_, nullptr);
  SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
  SDL_RenderClear(r_);
  // Whole drawable pixels covered by the surface; with the usual fit the
  // surface is the drawable and this is all of it.
  int x0 = int(std::floor(fit.OffX)), y0 = int(std::floor(fit.OffY));
  int x1 = int(std::ceil(fit.OffX + fit.Surface.W * fit.Scale));
  int y1 = int(std::ceil(fit.OffY + fit.Surface.H * fit.Scale));
  SDL_Rect clip{x0, y0, std::max(x1 - x0, 1), std::max(y1 - y0, 1)};
  SDL_RenderSetClipRect(r_, &clip);
}

std::unique_ptr<platform::Texture> Surface::CreateTexture(int w, int h) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  // RGBA32 is R, G, B, A in memory order on any host, which is how our
  // images store their pixels.
  SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (t != nullptr) {
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // A streaming texture starts with whatever the driver had; make it empty.
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
      std::memset(pixels, 0, size_t(pitch) * h);
      SDL_UnlockTexture(t);
    }
  }
  return std::make_unique<Texture>(t, w, h);
}

void Surface::DrawTexture(const platform::Texture& tex, const DrawOptions& opts) {
  // Only our own textures can be drawn on this renderer.
  auto* t = dynamic_cast<const Texture*>(&tex);
  if (t == nullptr || t->Raw() == nullptr) return;
  const SurfaceFit::Rect at = fit_.Place(t->Width(), t->Height(), opts);
  SDL_FRect dst{float(at.X), float(at.Y), float(at.W), float(at.H)};
  // A negative scale mirrors the picture about its origin.
  int flip = SDL_FLIP_NONE;
  if (dst.w < 0) dst.x += dst.w, dst.w = -dst.w, flip |= SDL_FLIP_HORIZONTAL;
  if (dst.h < 0) dst.y += dst.h, dst.h = -dst.h, flip |= SDL_FLIP_VERTICAL;
  SDL_RenderCopyExF(r_, t->Raw(), nullptr, &dst, 0, nullptr, SDL_RendererFlip(flip));
}

void Surface::FillRect(int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  const SurfaceFit::Rect at =
      fit_.Place(1, 1, {.ScaleX = double(w), .ScaleY = double(h), .TX = double(x), .TY = double(y)});
  const SDL_FRect rect{float(at.X), float(at.Y), float(at.W), float(at.H)};
  SDL_SetRenderDrawColor(r_, r, g, b, 255);
  SDL_RenderFillRectF(r_, &rect);
}

void Surface::ShadeRects(std::span<const SurfaceRect> rects, uint8_t alpha) {
  // In batches through a fixed buffer, so a frame's shading allocates nothing.
  constexpr size_t kBatch = 64;
  std::array<SDL_FRect, kBatch> batch{};
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r_, 0, 0, 0, alpha);
  while (!rects.empty()) {
    const size_t n = std::min(rects.size(), kBatch);
    for (size_t i = 0; i < n; i++) {
      const SurfaceRect& q = rects[i];
      const SurfaceFit::Rect at =
          fit_.Place(1, 1, {.ScaleX = double(q.W), .ScaleY = double(q.H), .TX = double(q.X), .TY = double(q.Y)});
      batch[i] = SDL_FRect{float(at.X), float(at.Y), float(at.W), float(at.H)};
    }
    SDL_RenderFillRectsF(r_, batch.data(), int(n));
    rects = rects.subspan(n);
  }
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
}

}  // namespace platform::sdl
