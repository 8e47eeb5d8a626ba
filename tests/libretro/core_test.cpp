// The core loaded as a front end loads it, against raidline-headless: the
// same scripted input gives the same pictures (the game's own, as
// --game-picture writes them) and the same samples (the machine's own, as
// --machine-wav writes them), frame by frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/checksum.h"
#include "frontend.h"
#include "session/state_file.h"
#include "support/temp_dir.h"
#include "video/png.h"

namespace libretro::testing {
namespace {

using testsupport::TempDir;

constexpr int kFrames = 600;

// One control held from frame From to frame To (from 1), as the core's
// RetroPad and as raidline-headless's key.
struct Hold {
  unsigned Port;
  unsigned Id;  // RETRO_DEVICE_ID_JOYPAD_*, or kStickDown for the left stick
  const char* Key;
  int From, To;
};
constexpr unsigned kStickDown = 100;

// A game: coin, start, moves, fire and bomb, the stick, the second start,
// service, another coin.
const std::vector<Hold> kScript = {
    {0, RETRO_DEVICE_ID_JOYPAD_SELECT, "Digit5", 20, 21},   {0, RETRO_DEVICE_ID_JOYPAD_START, "Digit1", 40, 42},
    {0, RETRO_DEVICE_ID_JOYPAD_LEFT, "ArrowLeft", 80, 140}, {0, RETRO_DEVICE_ID_JOYPAD_B, "KeyZ", 100, 180},
    {0, RETRO_DEVICE_ID_JOYPAD_A, "KeyX", 200, 203},        {0, RETRO_DEVICE_ID_JOYPAD_RIGHT, "ArrowRight", 220, 300},
    {0, RETRO_DEVICE_ID_JOYPAD_UP, "ArrowUp", 310, 340},    {0, kStickDown, "ArrowDown", 350, 380},
    {1, RETRO_DEVICE_ID_JOYPAD_START, "Digit2", 400, 402},  {0, RETRO_DEVICE_ID_JOYPAD_L3, "Digit6", 450, 452},
    {0, RETRO_DEVICE_ID_JOYPAD_SELECT, "Digit5", 500, 501}, {0, RETRO_DEVICE_ID_JOYPAD_Y, "Digit2", 520, 522},
};

PadsHeld PadsAt(int frame) {
  PadsHeld pads;
  for (const Hold& hold : kScript) {
    if (frame < hold.From || frame > hold.To) continue;
    if (hold.Id == kStickDown) {
      pads.StickY = 0x7FFF;
    } else {
      (hold.Port == 0 ? pads.Port0 : pads.Port1) |= Button(hold.Id);
    }
  }
  return pads;
}

std::string ScriptKeys(int lastFrame) {
  std::string keys;
  for (const Hold& hold : kScript) {
    if (hold.From > lastFrame) continue;
    keys += " --key " + std::string(hold.Key) + "@" + std::to_string(hold.From) + "-" +
            std::to_string(std::min(hold.To, lastFrame));
  }
  return keys;
}

int Headless(const std::string& args) {
  const std::string command =
      std::string("'") + RAIDLINE_HEADLESS + "' " + args + " '" + RAIDLINE_TESTROM_ZIP + "' > /dev/null";
  return std::system(command.c_str());
}

SentFrame ReadPicture(const std::string& path) {
  auto image = video::ReadPNG(path);
  if (!image) ADD_FAILURE() << path << ": " << image.error().Message;
  if (!image) return {};
  SentFrame frame{.Width = image->W, .Height = image->H, .Pixels = {}};
  for (int y = 0; y < image->H; y++) {
    for (int x = 0; x < image->W; x++) {
      const uint8_t* p = image->At(x, y);
      frame.Pixels.push_back(uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
    }
  }
  return frame;
}

// The samples of a 16-bit stereo WAV file as raidline-headless writes it.
std::vector<int16_t> ReadWavSamples(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
  std::vector<int16_t> samples;
  for (size_t i = 44; i + 1 < bytes.size(); i += 2)
    samples.push_back(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8));
  return samples;
}

void WriteFile(const std::string& path, std::span<const uint8_t> bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// A front end on the cartridge with these option values, the save folder in
// dir.
struct Loaded {
  Loaded(const TempDir& dir, std::map<std::string, std::string> variables, const std::string& library = RAIDLINE_CORE)
      : Core(library) {
    Core.Variables = std::move(variables);
    Core.SaveDir = dir.Path("saves");
    std::filesystem::create_directories(Core.SaveDir);
    EXPECT_TRUE(Core.Load(RAIDLINE_TESTROM_ZIP)) << Core.Log;
  }
  Frontend Core;
};

const std::map<std::string, std::string> kPortrait = {{"raidline_view", "portrait"}};
const std::map<std::string, std::string> kLandscape = {{"raidline_view", "landscape"}, {"raidline_plus", "on"}};

struct View {
  const char* Name;
  std::map<std::string, std::string> Variables;
  const char* HeadlessView;
  int Width, Height;
};

class CoreAgainstHeadless : public ::testing::TestWithParam<View> {};

TEST_P(CoreAgainstHeadless, SamePicturesAndSamplesFrameByFrame) {
  const View& view = GetParam();
  TempDir dir;
  std::string pictures;
  for (int frame = 1; frame <= kFrames; frame++)
    pictures += " --png-at " + std::to_string(frame) + ":" + dir.Path(std::to_string(frame) + ".png");
  ASSERT_EQ(Headless(std::string(view.HeadlessView) + " --frames " + std::to_string(kFrames) + ScriptKeys(kFrames) +
                     " --game-picture" + pictures + " --machine-wav " + dir.Path("machine.wav")),
            0);

  Loaded loaded(dir, view.Variables);
  Frontend& core = loaded.Core;
  std::set<std::vector<uint32_t>> distinct;
  std::map<size_t, int> frameSizes;  // sample frames per retro_run: how many runs sent that many
  for (int frame = 1; frame <= kFrames; frame++) {
    core.Run(PadsAt(frame));
    frameSizes[core.RunSamples]++;
    ASSERT_EQ(core.Frame.Width, view.Width);
    ASSERT_EQ(core.Frame.Height, view.Height);
    const SentFrame headless = ReadPicture(dir.Path(std::to_string(frame) + ".png"));
    ASSERT_TRUE(core.Frame == headless) << "frame " << frame << " differs";
    distinct.insert(core.Frame.Pixels);
  }
  EXPECT_EQ(core.Sound, ReadWavSamples(dir.Path("machine.wav")));
  // 800 a frame on average; the sound board's generators step whole steps,
  // so a frame's share is one more or one fewer now and then.
  EXPECT_EQ(frameSizes.begin()->first, 799u);
  EXPECT_EQ(frameSizes.rbegin()->first, 801u);
  // The run shows the game moving and makes sound: a fair comparison.
  EXPECT_GT(distinct.size(), 20u);
  EXPECT_TRUE(std::ranges::any_of(core.Sound, [](int16_t s) { return s != 0; }));
}

INSTANTIATE_TEST_SUITE_P(Views, CoreAgainstHeadless,
                         ::testing::Values(View{"Portrait", kPortrait, "--classic", 224, 256},
                                           View{"Landscape", kLandscape, "--plus", 384, 216}),
                         [](const auto& info) { return info.param.Name; });

TEST(CoreStates, ASavedStateRunsAgainExactly) {
  TempDir dir;
  Loaded loaded(dir, kLandscape);
  Frontend& core = loaded.Core;
  const size_t size = core.SerializeSize();
  for (int frame = 1; frame <= 300; frame++) core.Run(PadsAt(frame));
  const std::vector<uint8_t> state = core.Serialize();
  ASSERT_EQ(state.size(), size) << "one size for every state of the run";

  std::vector<SentFrame> first;
  const size_t soundAt = core.Sound.size();
  for (int frame = 301; frame <= kFrames; frame++) {
    core.Run(PadsAt(frame));
    first.push_back(core.Frame);
  }
  const std::vector<int16_t> firstSound(core.Sound.begin() + static_cast<long>(soundAt), core.Sound.end());
  EXPECT_EQ(core.SerializeSize(), size);

  ASSERT_TRUE(core.Unserialize(state)) << core.Log;
  EXPECT_EQ(core.Serialize(), state);
  core.Sound.clear();
  for (int frame = 301; frame <= kFrames; frame++) {
    core.Run(PadsAt(frame));
    ASSERT_TRUE(core.Frame == first[static_cast<size_t>(frame - 301)]) << "frame " << frame;
  }
  EXPECT_EQ(core.Sound, firstSound);
}

// A state crosses between the core and the program both ways: the machine
// it holds runs the next frame to the same picture in either.
TEST(CoreStates, StatesCrossBetweenCoreAndProgram) {
  TempDir dir;
  const std::string afterLoad = " --frames 1 --game-picture --png ";
  {
    Loaded loaded(dir, kPortrait);
    for (int frame = 1; frame <= 300; frame++) loaded.Core.Run(PadsAt(frame));
    WriteFile(dir.Path("core.state"), loaded.Core.Serialize());
    loaded.Core.Run();
    ASSERT_EQ(Headless("--classic --load-state " + dir.Path("core.state") + afterLoad + dir.Path("program.png")), 0);
    EXPECT_TRUE(loaded.Core.Frame == ReadPicture(dir.Path("program.png"))) << "the core's state in the program";
  }
  ASSERT_EQ(Headless("--classic --frames 300" + ScriptKeys(300) + " --save-state 300:" + dir.Path("program.state")), 0);
  ASSERT_EQ(Headless("--classic --load-state " + dir.Path("program.state") + afterLoad + dir.Path("next.png")), 0);
  Loaded loaded(dir, kPortrait);
  ASSERT_TRUE(loaded.Core.Unserialize(ReadFile(dir.Path("program.state")))) << loaded.Core.Log;
  loaded.Core.Run();
  EXPECT_TRUE(loaded.Core.Frame == ReadPicture(dir.Path("next.png"))) << "the program's state in the core";
}

// The state with its header changed at offset and the checksum made good
// again, so that only the changed field is wrong.
std::vector<uint8_t> Resealed(std::vector<uint8_t> state, size_t offset, uint8_t value) {
  state[offset] = value;
  const size_t body = state.size() - 4;
  const uint32_t crc = common::Crc32(std::span<const uint8_t>(state.data(), body));
  for (int i = 0; i < 4; i++) state[body + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
  return state;
}

TEST(CoreStates, BadStatesAreRefusedAndChangeNothing) {
  TempDir dir;
  Loaded loaded(dir, kLandscape);
  Frontend& core = loaded.Core;
  for (int frame = 1; frame <= 120; frame++) core.Run(PadsAt(frame));
  const std::vector<uint8_t> good = core.Serialize();
  std::vector<uint8_t> flipped = good;
  flipped[good.size() / 2] ^= 0x40;
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  const struct {
    const char* Name;
    std::vector<uint8_t> State;
  } cases[] = {
      {"empty", {}},
      {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"a damaged byte", flipped},
      {"a byte more", longer},
      {"foreign", Resealed(good, 0, 'X')},
      {"newer", Resealed(good, 8, 2)},
      {"another ROM set", Resealed(good, 12, static_cast<uint8_t>(good[12] ^ 1))},
  };
  for (int frame = 121; frame <= 130; frame++) core.Run(PadsAt(frame));
  const std::vector<uint8_t> before = core.Serialize();
  for (const auto& bad : cases) {
    core.Log.clear();
    EXPECT_FALSE(core.Unserialize(bad.State)) << bad.Name;
    EXPECT_EQ(core.Serialize(), before) << bad.Name << " changed the machine";
    EXPECT_NE(core.Log.find("state refused"), std::string::npos) << bad.Name << ": " << core.Log;
  }
  EXPECT_TRUE(core.Unserialize(good));
}

TEST(CoreLoading, ABrokenSetOrNoGameFailsWithAMessage) {
  TempDir dir;
  std::ofstream(dir.Path("broken.zip")) << "not a zip archive at all";
  const struct {
    const char* Name;
    std::string Zip;  // empty: no game
    const char* Message;
  } cases[] = {
      {"no game", "", "no ROM set given"},
      {"broken zip", dir.Path("broken.zip"), "broken.zip: Not a zip archive"},
      {"missing zip", dir.Path("missing.zip"), "missing.zip"},
  };
  for (const auto& bad : cases) {
    Frontend core(RAIDLINE_CORE);
    EXPECT_FALSE(bad.Zip.empty() ? core.LoadNoGame() : core.Load(bad.Zip)) << bad.Name;
    EXPECT_NE(core.Log.find(bad.Message), std::string::npos) << bad.Name << ": " << core.Log;
  }
}

// The ROM set a state names (its header's bytes 12 to 19).
uint64_t RomSetOf(std::span<const uint8_t> state) {
  common::ByteReader header(state.subspan(12, 8));
  return header.U64();
}

session::SessionState Decoded(Frontend& core) {
  const std::vector<uint8_t> bytes = core.Serialize();
  session::SessionState state;
  EXPECT_TRUE(session::ReadStateFile(bytes, RomSetOf(bytes), state));
  return state;
}

// The switch banks of the machine as a state of it holds them.
std::array<uint8_t, 2> Banks(Frontend& core) {
  const session::SessionState state = Decoded(core);
  return {state.Machine.State.Dsw1, state.Machine.State.Dsw2};
}

TEST(CoreLoading, TellsTheFrontEndWhatItIs) {
  TempDir dir;
  Loaded loaded(dir, kLandscape);
  Frontend& core = loaded.Core;
  EXPECT_EQ(core.ApiVersion(), 1u);
  const retro_system_info info = core.SystemInfo();
  EXPECT_STREQ(info.library_name, "Raidline");
  EXPECT_STREQ(info.valid_extensions, "zip");
  EXPECT_TRUE(info.need_fullpath);
  EXPECT_TRUE(info.block_extract);
  const retro_system_av_info av = core.AvInfo();
  EXPECT_EQ(av.timing.fps, 60.0);
  EXPECT_EQ(av.timing.sample_rate, 48000.0);
  EXPECT_EQ(av.geometry.base_width, 384u);
  EXPECT_EQ(av.geometry.base_height, 216u);
  EXPECT_EQ(av.geometry.max_width, 384u);
  EXPECT_EQ(av.geometry.max_height, 256u);
  EXPECT_EQ(core.Quirks, 0u);
  EXPECT_EQ(core.Rotation, 0u);

  // The main work RAM, as the memory map and the system RAM both give it;
  // what a cheat writes there is the machine's.
  ASSERT_EQ(core.MemorySize(RETRO_MEMORY_SYSTEM_RAM), 2048u);
  EXPECT_EQ(core.MemorySize(RETRO_MEMORY_SAVE_RAM), 0u);
  auto* ram = static_cast<uint8_t*>(core.MemoryData(RETRO_MEMORY_SYSTEM_RAM));
  const auto ramMap = std::ranges::find_if(core.Memory, [](const auto& d) { return d.start == 0x4000; });
  ASSERT_NE(ramMap, core.Memory.end());
  EXPECT_EQ(ramMap->ptr, ram);
  EXPECT_EQ(ramMap->select, 0xF800u);
  EXPECT_NE(ramMap->flags & RETRO_MEMDESC_SYSTEM_RAM, 0u);
  for (int frame = 1; frame <= 60; frame++) core.Run(PadsAt(frame));
  ram[0x700] ^= 0xA5;
  const session::SessionState state = Decoded(core);
  EXPECT_TRUE(std::equal(state.Machine.State.Ram.begin(), state.Machine.State.Ram.end(), ram));
}

TEST(CoreOptions, DeclaredThroughVersion2OrElseVersion1) {
  for (const unsigned version : {2u, 1u}) {
    SCOPED_TRACE(version);
    Frontend core(RAIDLINE_CORE, version);
    EXPECT_EQ(core.OptionsCall,
              version == 2 ? RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2 : RETRO_ENVIRONMENT_SET_CORE_OPTIONS);
    const std::map<std::string, std::vector<std::string>> expected = {
        {"raidline_view", {"landscape", "portrait"}},
        {"raidline_plus", {"on", "off"}},
        {"raidline_rotation", {"picture", "frontend"}},
        {"raidline_dip_lives", {"3", "4", "5", "255 (CHEAT)"}},
        {"raidline_dip_coinage", {"A 1/1 B 2/1", "A 1/2 B 1/1", "A 1/3 B 3/1", "A 1/4 B 4/1"}},
        {"raidline_dip_cabinet", {"UPRIGHT", "COCKTAIL"}},
    };
    EXPECT_EQ(core.Options, expected);
    if (version == 2) {
      EXPECT_EQ(core.Categories["raidline_dip_lives"], "dip");
    }
  }
}

// Each option changed during play: the view, RAIDLINE+ and the rotation at
// the next frame, a switch at the next reset.
TEST(CoreOptions, EachChangesWhatItSays) {
  TempDir dir;
  Loaded loaded(dir, kLandscape);
  Frontend& core = loaded.Core;
  auto change = [&](const std::string& key, const std::string& value) {
    core.Variables[key] = value;
    core.VariablesChanged = true;
    core.Run();
  };
  for (int frame = 1; frame <= 60; frame++) core.Run(PadsAt(frame));
  const SentFrame plus = core.Frame;

  change("raidline_plus", "off");
  EXPECT_EQ(core.Frame.Width, 384);
  EXPECT_FALSE(core.Frame == plus) << "the panels went";

  change("raidline_view", "portrait");
  EXPECT_EQ(core.Frame.Width, 224);
  EXPECT_EQ(core.Frame.Height, 256);
  ASSERT_TRUE(core.Geometry);
  EXPECT_EQ(core.Geometry->base_width, 224u);
  EXPECT_EQ(core.Geometry->base_height, 256u);
  const SentFrame upright = core.Frame;

  // The same frame again, sideways for the front end to turn a quarter turn
  // clockwise (three counter-clockwise).
  ASSERT_TRUE(core.Unserialize(core.Serialize()));
  const std::vector<uint8_t> before = core.Serialize();
  change("raidline_rotation", "frontend");
  EXPECT_EQ(core.Rotation, 3u);
  ASSERT_EQ(core.Frame.Width, 256);
  ASSERT_EQ(core.Frame.Height, 224);
  EXPECT_EQ(core.Geometry->base_width, 256u);
  EXPECT_NEAR(core.Geometry->aspect_ratio, 224.0 / 256.0, 1e-6) << "the aspect of the picture turned upright";
  ASSERT_TRUE(core.Unserialize(before));
  core.Run();
  const SentFrame sideways = core.Frame;
  ASSERT_TRUE(core.Unserialize(before));
  change("raidline_rotation", "picture");
  EXPECT_EQ(core.Rotation, 0u);
  for (int y = 0; y < 256; y++) {
    for (int x = 0; x < 224; x++) {
      ASSERT_EQ(core.Frame.Pixels[static_cast<size_t>(y * 224 + x)],
                sideways.Pixels[static_cast<size_t>((223 - x) * 256 + y)])
          << x << "," << y;
    }
  }
  (void)upright;

  // Switches: the board reads them as it starts.
  const std::array<uint8_t, 2> factory = Banks(core);
  change("raidline_dip_lives", "5");
  change("raidline_dip_coinage", "A 1/3 B 3/1");
  change("raidline_dip_cabinet", "COCKTAIL");
  EXPECT_EQ(Banks(core), factory) << "not before the reset";
  core.Reset();
  core.Run();
  const std::array<uint8_t, 2> banks = Banks(core);
  EXPECT_EQ(banks[0] & 0x03, 0x02);
  EXPECT_EQ(banks[1] & 0x06, 0x04);
  EXPECT_EQ(banks[1] & 0x08, 0x08);
  // A value the option does not have counts as its default.
  change("raidline_dip_lives", "99");
  core.Reset();
  core.Run();
  EXPECT_EQ(Banks(core)[0] & 0x03, 0x00);
}

// One instance at a time saves the statistics: a second one (a copy of the
// library, as a front end's second instance for run-ahead loads it) counts
// its own frames and leaves the file alone.
TEST(CoreStatistics, OneInstanceSavesThem) {
  TempDir dir;
  std::filesystem::copy_file(RAIDLINE_CORE, dir.Path("second_libretro.so"));
  auto first = std::make_unique<Loaded>(dir, kLandscape);
  EXPECT_TRUE(std::filesystem::exists(dir.Path("saves/raidline/stats.json.lock")));
  EXPECT_EQ(first->Core.Log.find("another instance"), std::string::npos) << first->Core.Log;
  {
    Loaded second(dir, kLandscape, dir.Path("second_libretro.so"));
    EXPECT_NE(second.Core.Log.find("another instance saves the statistics"), std::string::npos) << second.Core.Log;
    for (int frame = 1; frame <= kFrames; frame++) second.Core.Run(PadsAt(frame));
  }
  EXPECT_FALSE(std::filesystem::exists(dir.Path("saves/raidline/stats.json"))) << "the second instance saved";
  for (int frame = 1; frame <= kFrames; frame++) first->Core.Run(PadsAt(frame));
  const session::SessionState state = Decoded(first->Core);
  first.reset();
  // Saved at the unload when the game counted anything.
  if (state.Statistics.Life.Games > 0) {
    EXPECT_TRUE(std::filesystem::exists(dir.Path("saves/raidline/stats.json")));
  }
  // Once the first has gone, the next instance saves them.
  Loaded next(dir, kLandscape, dir.Path("second_libretro.so"));
  EXPECT_EQ(next.Core.Log.find("another instance"), std::string::npos) << next.Core.Log;
}

}  // namespace
}  // namespace libretro::testing
