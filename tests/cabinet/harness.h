#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cabinet/cabinet.h"
#include "cabinet/settings.h"
#include "platform/fake/platform.h"
#include "support/romset.h"
#include "video/image.h"

namespace cabinet::testing {

// A Cabinet on the fake platform over a ROM set written for the test, with
// its configuration folder in a temporary folder. Ticks are numbered from 0
// as the fake input counts them: the script says what happens in tick t, and
// Tick runs the next one.
struct Rig {
  TempDir Dir;
  std::string Zip = Dir.Path("roms.zip");
  std::string Config = Dir.Path("config");
  platform::fake::Platform Platform;
  std::unique_ptr<cabinet::Cabinet> Cabinet;

  explicit Rig(Program prog = Program::kIdle);

  // Builds the cabinet; the script may be written before or after.
  void Build(StartView view = StartView::kSaved);
  // The same with more options; the ROM set and the configuration folder are
  // the rig's unless the options name others.
  void Build(CabinetOptions options);
  // Writes "settings.json" as an earlier run would have left it.
  void Store(const Settings& s);
  // The settings file as the next run would read it; nullopt when absent.
  std::optional<Settings> Stored() const;

  // Runs one tick (input, Update and, unless the loop ends, Layout, Draw and
  // one tick of sound).
  platform::UpdateResult Tick();
  // Runs until tick `last` has run; fails the test on anything but kContinue.
  void RunThrough(int last);
  // The tick that runs next.
  int Next() const { return Platform.Input.Now() + 1; }

  // What the cabinet shows of itself now.
  CabinetView View() const { return Cabinet->Inspect(); }
  const board::Board& Board() const { return Cabinet->Board(); }

  // The last picture drawn, before scaling.
  video::Image Picture() const;
  // The whole machine, as a save state writes it.
  std::vector<uint8_t> Machine() const;
  // The whole cabinet state (the machine, the statistics, the coin pulse):
  // the data of a save state written now.
  std::vector<uint8_t> State() const;
  // What the fake player pulled in tick t (counted from 0): 800 stereo frames.
  std::vector<uint8_t> Sound(int t) const;
  // A surface position for picture position (x, y) under the last Draw's
  // scale, in the middle of that picture pixel.
  platform::Point At(int x, int y) const;
};

}  // namespace cabinet::testing
