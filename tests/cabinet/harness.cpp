#include "harness.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace cabinet::testing {

Rig::Rig(Program prog) {
  EXPECT_EQ(WriteROMSet(zip, prog), "");
  std::filesystem::create_directories(config);
  SetConfigDir(config);
}

void Rig::Build(bool classic, bool plus) {
  auto r = New({zip}, classic, plus, {p.input, p.window, p.audio});
  ASSERT_TRUE(r.has_value()) << r.error().Text;
  c = std::move(*r);
}

void Rig::Store(const settings& s) { ASSERT_TRUE(saveSettings(config + "/settings.json", s)); }

std::optional<settings> Rig::Stored() const {
  const std::string path = config + "/settings.json";
  if (!std::filesystem::exists(path)) return std::nullopt;
  return loadSettings(path);
}

platform::UpdateResult Rig::Tick() { return p.Tick(*c); }

void Rig::RunThrough(int last) {
  while (Next() <= last) {
    const int t = Next();
    auto r = Tick();
    ASSERT_TRUE(r.has_value()) << "tick " << t << ": " << r.error().Text;
    ASSERT_EQ(*r, platform::Step::Continue) << "tick " << t;
  }
}

video::Image Rig::Picture() const {
  video::Image img(p.screen.LastW, p.screen.LastH);
  img.Pix = p.screen.Last();
  return img;
}

platform::Point Rig::At(int x, int y) const { return {c->ox + (x + 0.5) * c->k, c->oy + (y + 0.5) * c->k}; }

}  // namespace cabinet::testing
