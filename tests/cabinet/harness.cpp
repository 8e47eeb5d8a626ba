#include "harness.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "board/snapshot.h"
#include "common/bytes.h"
#include "support/files.h"

namespace cabinet::testing {

Rig::Rig(Program prog) {
  EXPECT_EQ(WriteROMSet(zip, prog), "");
  std::filesystem::create_directories(config);
}

void Rig::Build(StartView view) { Build(CabinetOptions{.View = view}); }

void Rig::Build(CabinetOptions options) {
  if (options.ZipPaths.empty()) options.ZipPaths = {zip};
  if (options.ConfigDir.empty()) options.ConfigDir = config;
  auto r = Cabinet::Create(options, {p.Input, p.Window, p.Audio});
  ASSERT_TRUE(r.has_value()) << r.error().Message;
  c = std::move(*r);
}

void Rig::Store(const Settings& s) { ASSERT_TRUE(SettingsFile(config + "/settings.json").Save(s)); }

std::optional<Settings> Rig::Stored() const {
  const std::string path = config + "/settings.json";
  if (!std::filesystem::exists(path)) return std::nullopt;
  return SettingsFile(path).Load();
}

platform::UpdateResult Rig::Tick() { return p.Tick(*c); }

void Rig::RunThrough(int last) {
  while (Next() <= last) {
    const int t = Next();
    auto r = Tick();
    ASSERT_TRUE(r.has_value()) << "tick " << t << ": " << r.error().Message;
    ASSERT_EQ(*r, platform::Step::kContinue) << "tick " << t;
  }
}

video::Image Rig::Picture() const {
  video::Image img(p.Surface.LastW, p.Surface.LastH);
  img.Pix = p.Surface.Last();
  return img;
}

std::vector<uint8_t> Rig::Machine() const {
  board::Snapshot snapshot;
  Board().TakeSnapshot(snapshot);
  std::vector<uint8_t> bytes;
  common::ByteWriter out(bytes);
  board::EncodeSnapshot(snapshot, out);
  return bytes;
}

std::vector<uint8_t> Rig::State() const {
  const std::string path = tmp.Path("harness.state");
  if (!c->SaveState(path)) return {};
  return testsupport::ReadFile(path);
}

std::vector<uint8_t> Rig::Sound(int t) const {
  const std::vector<uint8_t>& all = p.Audio.Current->Captured;
  const size_t perTick = 800 * 4;
  if (all.size() < (t + 1) * perTick) return {};
  return {all.begin() + t * perTick, all.begin() + (t + 1) * perTick};
}

platform::Point Rig::At(int x, int y) const {
  const CabinetView v = View();
  return {v.OffsetX + (x + 0.5) * v.ScaleX, v.OffsetY + (y + 0.5) * v.ScaleY};
}

}  // namespace cabinet::testing
