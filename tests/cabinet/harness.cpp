/*
 * Builds a Cabinet on the fake platform and steps it tick by tick, so a test can look at the view,
 * board, picture or sound in between. Build has to succeed before a tick or a look inside, since
 * the Cabinet pointer is null until then.
 */
#include "harness.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "board/snapshot.h"
#include "common/bytes.h"
#include "support/files.h"

namespace cabinet::testing {

Rig::Rig(Program prog) {
  // EXPECT, because gtest's fatal assertions cannot be used in a constructor.
  EXPECT_EQ(WriteROMSet(Zip, prog), "");
  std::filesystem::create_directories(Config);
}

void Rig::Build(StartView view) { Build(CabinetOptions{.View = view}); }

void Rig::Build(CabinetOptions options) {
  if (options.ZipPaths.empty()) options.ZipPaths = {Zip};
  if (options.ConfigDir.empty()) options.ConfigDir = Config;
  auto r = Cabinet::Create(options, {Platform.Input, Platform.Window, Platform.Audio, Platform.Pacing});
  ASSERT_TRUE(r.has_value()) << r.error().Message;
  Cabinet = std::move(*r);
}

void Rig::Store(const Settings& s) { ASSERT_TRUE(SettingsFile(Config + "/settings.json").Save(s)); }

std::optional<Settings> Rig::Stored() const {
  const std::string path = Config + "/settings.json";
  if (!std::filesystem::exists(path)) return std::nullopt;
  return SettingsFile(path).Load();
}

platform::UpdateResult Rig::Tick() { return Platform.Tick(*Cabinet); }

void Rig::RunThrough(int last) {
  // Next is read afresh on each pass, so after RunThrough(2) a call with 5 runs ticks 3, 4 and 5,
  // and a call with a tick already run does nothing.
  while (Next() <= last) {
    const int t = Next();
    auto r = Tick();
    ASSERT_TRUE(r.has_value()) << "tick " << t << ": " << r.error().Message;
    ASSERT_EQ(*r, platform::Step::kContinue) << "tick " << t;
  }
}

video::Image Rig::Picture() const {
  video::Image img(Platform.Surface.LastW, Platform.Surface.LastH);
  img.Pix = Platform.Surface.Last();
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
  const std::string path = Dir.Path("harness.state");
  if (!Cabinet->SaveState(path)) return {};
  return testsupport::ReadFile(path);
}

std::vector<uint8_t> Rig::Sound(int t) const {
  const std::vector<uint8_t>& all = Platform.Audio.Current->Captured;
  const size_t perTick = 800 * 4;
  // A tick is 3200 bytes, so tick 2 is bytes 6400 to 9599 and needs 9600 captured; a tick not
  // fully captured gives an empty result.
  if (all.size() < (t + 1) * perTick) return {};
  return {all.begin() + t * perTick, all.begin() + (t + 1) * perTick};
}

platform::Point Rig::At(int x, int y) const {
  const CabinetView v = View();
  return {v.OffsetX + (x + 0.5) * v.ScaleX, v.OffsetY + (y + 0.5) * v.ScaleY};
}

}  // namespace cabinet::testing
