#pragma once

#include <SDL.h>

#include "platform/sdl/fit.h"
#include "platform/surface.h"

namespace platform::sdl {

// A streaming texture: the picture is re-sent every frame. Sampled
// nearest-neighbour, so integer scales stay pixel-exact. It belongs to the
// renderer that made it and must be destroyed before the Platform.
class Texture : public platform::Texture {
 public:
  Texture(SDL_Texture* tex, int w, int h) : tex_(tex), w_(w), h_(h) {}
  ~Texture() override;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int Width() const override { return w_; }
  int Height() const override { return h_; }
  void Upload(std::span<const uint8_t> rgba, int stride) override;

  SDL_Texture* Raw() const { return tex_; }

 private:
  SDL_Texture* tex_;
  int w_, h_;
};

// The drawing surface of one frame on the window's renderer.
class Surface : public platform::Surface {
 public:
  explicit Surface(SDL_Renderer* r) : r_(r) {}

  // Starts a frame: everything black, drawing confined to the surface's area.
  void Begin(const SurfaceFit& fit);

  int Width() const override { return fit_.Surface.W; }
  int Height() const override { return fit_.Surface.H; }
  std::unique_ptr<platform::Texture> CreateTexture(int w, int h) override;
  void DrawTexture(const platform::Texture& tex, const DrawOptions& opts) override;
  void FillRect(int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b) override;
  void ShadeRects(std::span<const SurfaceRect> rects, uint8_t alpha) override;

 private:
  SDL_Renderer* r_;
  SurfaceFit fit_;
};

}  // namespace platform::sdl
