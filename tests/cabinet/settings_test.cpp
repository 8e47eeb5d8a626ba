#include "cabinet/settings.h"

#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/resource.h>
#endif

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "stats/tracker.h"
#include "support/environment.h"
#include "support/files.h"
#include "support/modes.h"
#include "support/temp_dir.h"

namespace cabinet {
namespace {

namespace fs = std::filesystem;

using testsupport::IsLogEntry;
using testsupport::ReadText;
using testsupport::TempDir;
using testsupport::Umask;
using testsupport::WriteText;
#if !defined(_WIN32)
using testsupport::ModeOf;
#endif

constexpr Orientation kLandscape = Orientation::kLandscape;
constexpr Orientation kPortrait = Orientation::kPortrait;

Settings LoadSettings(const std::string& path) { return SettingsFile(path).Load(); }
bool SaveSettings(const std::string& path, const Settings& s) { return SettingsFile(path).Save(s); }

TEST(Settings, LoadTakesWhatTheFileHoldsOverTheDefaults) {
  struct Case {
    const char* Name;
    std::optional<std::string> File;  // absent: no file at all
    Settings Want;
  };
  const Case cases[] = {
      {"no file: landscape, enhanced mode on, no switches", std::nullopt, {kLandscape, true, {}, {}}},
      {"only Plus", R"({"Plus": false})", {kLandscape, false, {}, {}}},
      {"only DSW1", R"({"DSW1": 3})", {kLandscape, true, 3, {}}},
      {"everything", R"({"View": 1, "Plus": false, "DSW1": 3, "DSW2": 6})", {kPortrait, false, 3, 6}},
      {"View 5 is out of range", R"({"View": 5})", {kLandscape, true, {}, {}}},
      {"View -1 is out of range", R"({"View": -1, "Plus": false})", {kLandscape, false, {}, {}}},
      {"a string View is ignored, the other keys still count",
       R"({"View": "1", "Plus": false, "DSW2": 9})",
       {kLandscape, false, {}, 9}},
      {"switch values are kept as read", R"({"DSW1": 259, "DSW2": -1})", {kLandscape, true, 259, -1}},
      {"null switches are absent", R"({"View": 1, "DSW1": null, "DSW2": null})", {kPortrait, true, {}, {}}},
      {"a later null clears an earlier value", R"({"DSW1": 4, "dsw1": null})", {kLandscape, true, {}, {}}},
      {"keys ignore letter case", R"({"view": 1, "PLUS": false, "dsw1": 7, "Dsw2": 8})", {kPortrait, false, 7, 8}},
      {"unknown keys are skipped", R"({"Brightness": 3, "View": 1, "Extra": {"DSW1": 5}})", {kPortrait, true, {}, {}}},
      {"wrong types all round", R"({"View": 1.0, "Plus": 1, "DSW1": 3.5, "DSW2": "6"})", {kLandscape, true, {}, {}}},
      {"null View and Plus keep the defaults", R"({"View": null, "Plus": null})", {kLandscape, true, {}, {}}},
      {"a switch value beyond 64 bits is ignored",
       R"({"DSW1": 18446744073709551616, "DSW2": 2})",
       {kLandscape, true, {}, 2}},
      {"not valid JSON changes nothing", R"({"View": 1, "Plus": false,)", {kLandscape, true, {}, {}}},
      {"trailing text makes it invalid", R"({"View": 1} x)", {kLandscape, true, {}, {}}},
      {"not an object", R"([{"View": 1}])", {kLandscape, true, {}, {}}},
      {"empty file", "", {kLandscape, true, {}, {}}},
      {"run-ahead 1", R"({"View": 1, "RunAhead": 1})", {kPortrait, true, {}, {}, 1}},
      {"run-ahead 2, any letter case", R"({"runahead": 2})", {kLandscape, true, {}, {}, 2}},
      {"run-ahead 3 reads as 0", R"({"RunAhead": 2, "RunAhead": 3})", {kLandscape, true, {}, {}, 0}},
      {"run-ahead -1 reads as 0", R"({"RunAhead": -1})", {kLandscape, true, {}, {}, 0}},
      {"run-ahead of another type reads as 0", R"({"RunAhead": "2", "Plus": false})", {kLandscape, false, {}, {}, 0}},
      {"run-ahead 1.5 reads as 0", R"({"RunAhead": 1.5})", {kLandscape, true, {}, {}, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir tmp;
    const std::string path = tmp.Path("settings.json");
    if (c.File) WriteText(path, *c.File);
    EXPECT_EQ(LoadSettings(path), c.Want);
  }
}

TEST(Settings, SavedBytesAreExactAndReadBack) {
  TempDir tmp;
  const std::string path = tmp.Path("settings.json");
  const Settings s{kPortrait, false, 3, 6};
  const Umask mask(022);
  ASSERT_TRUE(SaveSettings(path, s));
  EXPECT_EQ(ReadText(path), "{\n \"View\": 1,\n \"Plus\": false,\n \"DSW1\": 3,\n \"DSW2\": 6\n}");
#if !defined(_WIN32)
  EXPECT_EQ(fs::status(path).permissions(), fs::perms(0644));
#endif
  EXPECT_EQ(LoadSettings(path), s);

  // A second save replaces the whole content, and nothing is left beside it.
  ASSERT_TRUE(SaveSettings(path, Settings{kLandscape, true, 255, 0}));
  EXPECT_EQ(ReadText(path), "{\n \"View\": 0,\n \"Plus\": true,\n \"DSW1\": 255,\n \"DSW2\": 0\n}");
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.Dir()), fs::directory_iterator()), 1);

  // Run-ahead follows the four keys, and only when it is on.
  const Settings ahead{kLandscape, true, 255, 0, 2};
  ASSERT_TRUE(SaveSettings(path, ahead));
  EXPECT_EQ(ReadText(path), "{\n \"View\": 0,\n \"Plus\": true,\n \"DSW1\": 255,\n \"DSW2\": 0,\n \"RunAhead\": 2\n}");
  EXPECT_EQ(LoadSettings(path), ahead);
}

// Volume, latency, scaling, scanlines, sync and frame delay: each key on its
// own, its range, its names, and a wrong value that leaves the default while
// the other keys still apply.
TEST(Settings, SoundAndPictureKeysReadKeyByKey) {
  using pacing::SyncMode;
  struct Case {
    const char* Name;
    std::string File;
    int Volume = 100, Latency = 70;
    cabinet::Scaling Scaling = cabinet::Scaling::kInteger;
    cabinet::Scanlines Scanlines = cabinet::Scanlines::kOff;
    SyncMode Sync = SyncMode::kAuto;
    std::optional<int> FrameDelayMs{};
  };
  const Case cases[] = {
      {"none of them", R"({"View": 0})"},
      {"all of them", R"({"Volume": 50, "AudioLatencyMs": 20, "Scaling": "fit", "Scanlines": "strong"})", 50, 20,
       Scaling::kFit, Scanlines::kStrong},
      {"the ends of the ranges, any letter case",
       R"({"volume": 0, "AUDIOLATENCYMS": 250, "scaling": "Stretch", "scanlines": "LIGHT"})", 0, 250, Scaling::kStretch,
       Scanlines::kLight},
      {"volume 101 and latency 19 are out of range", R"({"Volume": 101, "AudioLatencyMs": 19, "Scaling": "fit"})", 100,
       70, Scaling::kFit},
      {"volume -1 and latency 251 are out of range", R"({"Volume": -1, "AudioLatencyMs": 251, "Scanlines": "light"})",
       100, 70, Scaling::kInteger, Scanlines::kLight},
      {"wrong types", R"({"Volume": "50", "AudioLatencyMs": 70.5, "Scaling": 1, "Scanlines": true})"},
      {"unknown names", R"({"Scaling": "zoom", "Scanlines": "", "Volume": 30})", 30},
      {"a later bad value keeps the earlier good one",
       R"({"Volume": 40, "volume": 400, "Scaling": "fit", "SCALING": null})", 40, 70, Scaling::kFit},
      {"sync and frame delay", R"({"Sync": "display", "FrameDelay": 6})", 100, 70, Scaling::kInteger, Scanlines::kOff,
       SyncMode::kDisplay, 6},
      {"the ends of the delay, any letter case", R"({"SYNC": "FREE", "framedelay": 14})", 100, 70, Scaling::kInteger,
       Scanlines::kOff, SyncMode::kFree, 14},
      {"a delay of 0 is no auto", R"({"sync": "Clock", "FrameDelay": 0})", 100, 70, Scaling::kInteger, Scanlines::kOff,
       SyncMode::kClock, 0},
      {"auto written out, after a delay", R"({"Sync": "auto", "FrameDelay": 5, "framedelay": "AUTO"})"},
      {"an unknown sync mode alone", R"({"Sync": "vsync", "Volume": 30, "FrameDelay": 3})", 30, 70, Scaling::kInteger,
       Scanlines::kOff, SyncMode::kAuto, 3},
      {"a delay of 15 ms alone", R"({"FrameDelay": 15, "Sync": "clock"})", 100, 70, Scaling::kInteger, Scanlines::kOff,
       SyncMode::kClock},
      {"a delay of -1 ms alone", R"({"FrameDelay": -1, "Scaling": "fit"})", 100, 70, Scaling::kFit},
      {"pacing of the wrong types", R"({"Sync": 1, "FrameDelay": 6.5, "Scanlines": "light"})", 100, 70,
       Scaling::kInteger, Scanlines::kLight},
      {"a delay as a string of digits", R"({"FrameDelay": "6", "Sync": null})"},
      {"later bad pacing keeps the earlier good",
       R"({"Sync": "clock", "sync": "fast", "FrameDelay": 4, "framedelay": 20})", 100, 70, Scaling::kInteger,
       Scanlines::kOff, SyncMode::kClock, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir tmp;
    const std::string path = tmp.Path("settings.json");
    WriteText(path, c.File);
    const Settings s = LoadSettings(path);
    EXPECT_EQ(s.Volume, c.Volume);
    EXPECT_EQ(s.AudioLatencyMs, c.Latency);
    EXPECT_EQ(s.Scaling, c.Scaling);
    EXPECT_EQ(s.Scanlines, c.Scanlines);
    EXPECT_EQ(s.Sync, c.Sync);
    EXPECT_EQ(s.FrameDelayMs, c.FrameDelayMs);
  }
}

// Written after the switches, around run-ahead, each only when it is not its
// default; a file with them all at their defaults is the old one.
TEST(Settings, SoundAndPictureKeysAreWrittenOnlyWhenChanged) {
  struct Case {
    const char* Name;
    cabinet::Settings Settings;
    const char* Tail;  // what follows "DSW2"
  };
  Settings defaults{kLandscape, true, 1, 2};
  Settings volume = defaults;
  volume.Volume = 0;
  Settings all = defaults;
  all.Volume = 55;
  all.AudioLatencyMs = 250;
  all.Scaling = Scaling::kStretch;
  all.Scanlines = Scanlines::kLight;
  all.RunAhead = 1;
  all.Sync = pacing::SyncMode::kFree;
  all.FrameDelayMs = 14;
  Settings paced = defaults;
  paced.Sync = pacing::SyncMode::kDisplay;
  paced.FrameDelayMs = 0;
  Settings picture = defaults;
  picture.Scaling = Scaling::kFit;
  picture.Scanlines = Scanlines::kStrong;
  const Case cases[] = {
      {"defaults", defaults, ""},
      {"volume 0", volume, ",\n \"Volume\": 0"},
      {"everything", all,
       ",\n \"Volume\": 55,\n \"AudioLatencyMs\": 250,\n \"Scaling\": \"stretch\",\n \"Scanlines\": \"light\",\n "
       "\"RunAhead\": 1,\n \"Sync\": \"free\",\n \"FrameDelay\": 14"},
      {"picture", picture, ",\n \"Scaling\": \"fit\",\n \"Scanlines\": \"strong\""},
      {"pacing", paced, ",\n \"Sync\": \"display\",\n \"FrameDelay\": 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir tmp;
    const std::string path = tmp.Path("settings.json");
    ASSERT_TRUE(SaveSettings(path, c.Settings));
    EXPECT_EQ(ReadText(path),
              std::string("{\n \"View\": 0,\n \"Plus\": true,\n \"DSW1\": 1,\n \"DSW2\": 2") + c.Tail + "\n}");
    EXPECT_EQ(LoadSettings(path), c.Settings);
  }
}

TEST(Settings, BindingsAndJoysticksBothWays) {
  using controls::Action;
  using platform::Key;
  const std::string stick = "03000000c82d00000090000011010000";
  TempDir tmp;
  const std::string path = tmp.Path("settings.json");

  // Read: each list replaces its control's keys, a device gets its own
  // bindings, and what is unknown or of the wrong type is skipped while the
  // rest (the other keys of the file too) still counts.
  WriteText(path, R"({"View": 1, "bindings": {"Fire": ["KeyA", "Nope"], "Jump": ["KeyJ"], "Coin": "Digit5"},
                      "Joysticks": {")" +
                      stick + R"(": {"Fire": "Button2", "Bomb": "Stick"}, "xyz": {}},
                      "Plus": false})");
  Settings want{kPortrait, false};
  want.Bindings.KeysOf(Action::kFire) = {};
  want.Bindings.KeysOf(Action::kFire).Add(Key::kA);
  want.Bindings.DeviceOrAdd(stick).Inputs[int(Action::kFire)] = controls::JoyInput{controls::JoyKind::kButton, 2, 0};
  EXPECT_EQ(LoadSettings(path), want);
  for (const char* wrong : {R"({"Bindings": ["KeyA"], "Joysticks": 3, "Plus": false})",
                            R"({"Bindings": null, "Joysticks": [], "Plus": false})"}) {
    WriteText(path, wrong);
    EXPECT_EQ(LoadSettings(path), (Settings{kLandscape, false})) << wrong;
  }

  // Written after the switches and before run-ahead, only when not the
  // defaults, and read back the same.
  ASSERT_TRUE(SaveSettings(path, Settings{kLandscape, true, 1, 2}));
  EXPECT_EQ(ReadText(path), "{\n \"View\": 0,\n \"Plus\": true,\n \"DSW1\": 1,\n \"DSW2\": 2\n}");
  want.RunAhead = 1;
  ASSERT_TRUE(SaveSettings(path, want));
  EXPECT_EQ(ReadText(path),
            "{\n \"View\": 1,\n \"Plus\": false,\n \"DSW1\": null,\n \"DSW2\": null,\n"
            " \"Bindings\": {\n  \"Fire\": [\n   \"KeyA\"\n  ]\n },\n"
            " \"Joysticks\": {\n  \"" +
                stick +
                "\": {\n   \"Fire\": \"Button2\"\n  }\n },\n"
                " \"RunAhead\": 1\n}");
  EXPECT_EQ(LoadSettings(path), want);
}

TEST(Settings, SaveCreatesTheMissingFolders) {
  TempDir tmp;
  const std::string path = tmp.Path("a/b/raidline/settings.json");
  const Umask mask(022);
  ASSERT_TRUE(SaveSettings(path, Settings{}));
#if !defined(_WIN32)
  EXPECT_EQ(fs::status(tmp.Path("a/b/raidline")).permissions(), fs::perms(0755));
#endif
  EXPECT_EQ(LoadSettings(path), Settings{});
}

#if !defined(_WIN32)
// Saving on POSIX systems: a full disk, links and permission bits.

// The disk fills in the middle of a save (the file size limit stands in for
// it): the old file must still be there, whole, and no half-written file may
// be left beside it. The next save, with room again, goes through.
TEST(Settings, AFailedSaveLeavesTheOldFileWhole) {
  TempDir tmp;
  const std::string path = tmp.Path("settings.json");
  ASSERT_TRUE(SaveSettings(path, Settings{kPortrait, false, 3, 6}));
  const std::string before = ReadText(path);

  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit tight = old;
  tight.rlim_cur = 20;  // shorter than any settings file
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
  const bool saved = SaveSettings(path, Settings{kLandscape, true, 100, 200});
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadText(path), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.Dir()), fs::directory_iterator()), 1);

  ASSERT_TRUE(SaveSettings(path, Settings{kLandscape, true, 100, 200}));
  EXPECT_EQ(LoadSettings(path), (Settings{kLandscape, true, 100, 200}));
}

#endif

TEST(Settings, AFolderThatCannotBeMadeFailsUntilItCan) {
  TempDir tmp;
  WriteText(tmp.Path("cfg"), "a file where the folder should be");
  const std::string path = tmp.Path("cfg/settings.json");
  EXPECT_FALSE(SaveSettings(path, Settings{kPortrait, true, 1, 2}));
  fs::remove(tmp.Path("cfg"));
  EXPECT_TRUE(SaveSettings(path, Settings{kPortrait, true, 1, 2}));
  EXPECT_EQ(LoadSettings(path), (Settings{kPortrait, true, 1, 2}));
}

#if defined(__linux__)
// Without a folder of its own the program's files go to "raidline" in the
// user's configuration folder (platform::ConfigHome), and nowhere when that
// is unknown.
TEST(ConfigFile, TheUsersConfigurationFolderByDefault) {
  struct Case {
    const char* Xdg;
    const char* Home;
    const char* Want;
  };
  const Case cases[] = {
      {"/x/cfg/", "/home/ann", "/x/cfg/raidline/settings.json"},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Xdg ? c.Xdg : "(unset)") + " " + (c.Home ? c.Home : "(unset)"));
    testsupport::Environment env;
    env.Set("XDG_CONFIG_HOME", c.Xdg);
    env.Set("HOME", c.Home);
    EXPECT_EQ(ConfigFile("", "settings.json"), c.Want);
  }
}
#endif

#if !defined(_WIN32)
// With the folder given (as raidline-headless --config does), the settings
// and the statistics land there and nowhere near the user's own files.
TEST(ConfigFile, AGivenFolderHoldsBothFiles) {
  TempDir tmp;
  TempDir home;
  testsupport::Environment env;
  env.Set("XDG_CONFIG_HOME", home.Path("cfg").c_str());
  const std::string dir = tmp.Path("run/config");
  EXPECT_EQ(ConfigFile(dir, "stats.json"), dir + "/stats.json");
  EXPECT_EQ(ConfigFile(dir + "/", "stats.json"), dir + "/stats.json");

  const Settings s{kPortrait, false, 0x55, 0xAA};
  SettingsFile file(ConfigFile(dir, "settings.json"));
  file.Save(s);
  EXPECT_EQ(file.Load(), s);

  stats::Tracker tr;
  tr.SaveChanges(ConfigFile(dir, "stats.json"));  // nothing changed: no file
  EXPECT_FALSE(fs::exists(dir + "/stats.json"));
  tr.SetLifeForTest({.Games = 2}, true);
  tr.SaveChanges(ConfigFile(dir, "stats.json"));
  EXPECT_FALSE(tr.Dirty());
  stats::Tracker back;
  back.Load(dir + "/stats.json");
  EXPECT_EQ(back.Life().Games, 2);

  EXPECT_EQ(ConfigFile("", "stats.json"), home.Path("cfg") + "/raidline/stats.json");
  EXPECT_FALSE(fs::exists(home.Path("cfg")));
}
#endif

// "settings.json" and "stats.json" are saved alike: through links, keeping
// the mode a file has, and keeping a damaged file aside before the first
// save writes over it. Each case runs on both files. A save stores a
// generation (the first switch bank, the games played) so that the test
// tells which save a file holds.
struct ConfigKind {
  const char* Name;
  // Loads the file as the program does when it starts, then saves each
  // generation in turn through the same object; whether each save went
  // through.
  std::function<std::vector<bool>(const std::string& path, std::vector<int64_t> generations)> LoadThenSave;
  // The generation a fresh load finds in the file; 0 for none.
  std::function<int64_t(const std::string& path)> Generation;
};

const ConfigKind kConfigKinds[] = {
    {"settings.json",
     [](const std::string& path, std::vector<int64_t> generations) {
       SettingsFile file(path);
       file.Load();
       std::vector<bool> saved;
       for (const int64_t n : generations) saved.push_back(file.Save(Settings{.Dsw1 = n}));
       return saved;
     },
     [](const std::string& path) { return SettingsFile(path).Load().Dsw1.value_or(0); }},
    {"stats.json",
     [](const std::string& path, std::vector<int64_t> generations) {
       stats::Tracker tracker;
       tracker.Load(path);
       std::vector<bool> saved;
       for (const int64_t n : generations) {
         tracker.SetLifeForTest({.Games = n}, true);
         saved.push_back(tracker.Save(path).has_value());
         EXPECT_EQ(tracker.Dirty(), !saved.back()) << "a failed save is tried again later";
       }
       return saved;
     },
     [](const std::string& path) {
       stats::Tracker tracker;
       tracker.Load(path);
       return tracker.Life().Games;
     }},
};

#if !defined(_WIN32)
// Everything under folder, links not followed, as paths relative to it.
std::set<std::string> AllNames(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    names.insert(entry.path().lexically_relative(folder).string());
  }
  return names;
}

// The file as a dotfile manager or a careful user leaves it: a link, a file
// of its own mode, one the user made read-only. The save writes where the
// links lead and keeps the mode; links stay links, and nothing but the new
// file appears. A read-only file is left alone, even by root.
TEST(ConfigFiles, SavesWriteWhereLinksLeadAndKeepTheMode) {
  constexpr std::string_view kOld = "{}";
  struct Case {
    const char* Name;
    // Makes the file, named `file`, in folder.
    std::function<void(TempDir& folder, const std::string& file)> SetUp;
    const char* Lands;  // where the save lands, "" for the file itself
    mode_t Mode;        // the mode that file has afterwards
    bool Saved = true;  // false: it must stay as it was
  };
  const Case cases[] = {
      {"a private file stays private",
       [&](TempDir& t, const std::string& file) {
         WriteText(t.Path(file), kOld);
         ::chmod(t.Path(file).c_str(), 0600);
       },
       "", 0600},
      {"a group-writable file keeps the bit the umask would take",
       [&](TempDir& t, const std::string& file) {
         WriteText(t.Path(file), kOld);
         ::chmod(t.Path(file).c_str(), 0664);
       },
       "", 0664},
      {"an absolute link",
       [&](TempDir& t, const std::string& file) {
         fs::create_directory(t.Path("dots"));
         WriteText(t.Path("dots/raidline.json"), kOld);
         ::chmod(t.Path("dots/raidline.json").c_str(), 0640);
         fs::create_symlink(t.Path("dots/raidline.json"), t.Path(file));
       },
       "dots/raidline.json", 0640},
      {"a relative link",
       [&](TempDir& t, const std::string& file) {
         fs::create_directory(t.Path("dots"));
         WriteText(t.Path("dots/raidline.json"), kOld);
         fs::create_symlink("dots/raidline.json", t.Path(file));
       },
       "dots/raidline.json", 0644},
      {"an absolute link to a relative link",
       [&](TempDir& t, const std::string& file) {
         fs::create_directory(t.Path("dots"));
         WriteText(t.Path("dots/real.json"), kOld);
         ::chmod(t.Path("dots/real.json").c_str(), 0600);
         fs::create_symlink("real.json", t.Path("dots/link.json"));
         fs::create_symlink(t.Path("dots/link.json"), t.Path(file));
       },
       "dots/real.json", 0600},
      {"a chain of links, each relative to its own folder",
       [&](TempDir& t, const std::string& file) {
         fs::create_directories(t.Path("a/b"));
         WriteText(t.Path("a/b/real.json"), kOld);
         ::chmod(t.Path("a/b/real.json").c_str(), 0600);
         fs::create_symlink("b/real.json", t.Path("a/link.json"));
         fs::create_symlink("a/link.json", t.Path(file));
       },
       "a/b/real.json", 0600},
      {"a link that leads nowhere yet",
       [&](TempDir& t, const std::string& file) {
         fs::create_directory(t.Path("dots"));
         fs::create_symlink("dots/new.json", t.Path(file));
       },
       "dots/new.json", 0644},
      {"a read-only file is left alone",
       [&](TempDir& t, const std::string& file) {
         WriteText(t.Path(file), kOld);
         ::chmod(t.Path(file).c_str(), 0444);
       },
       "", 0444, false},
  };
  for (const ConfigKind& kind : kConfigKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind.Name) + ": " + c.Name);
      TempDir tmp;
      const Umask mask(022);
      c.SetUp(tmp, kind.Name);
      const std::string lands = tmp.Path(*c.Lands != '\0' ? c.Lands : kind.Name);
      std::set<std::string> names = AllNames(tmp.Dir());
      std::set<std::string> links;
      for (const std::string& name : names) {
        if (fs::is_symlink(tmp.Path(name))) links.insert(name);
      }

      EXPECT_EQ(kind.LoadThenSave(tmp.Path(kind.Name), {7}), std::vector<bool>{c.Saved});
      if (c.Saved) {
        EXPECT_EQ(kind.Generation(lands), 7);
      } else {
        EXPECT_EQ(ReadText(lands), kOld);
      }
      EXPECT_EQ(ModeOf(lands), c.Mode);
      for (const std::string& name : links) EXPECT_TRUE(fs::is_symlink(tmp.Path(name))) << name;
      names.insert(fs::path(lands).lexically_relative(tmp.Dir()).string());
      EXPECT_EQ(AllNames(tmp.Dir()), names);
    }
  }
}
#endif

// A file that is no JSON object reads as nothing, and the first save would
// write over what the user had. It is kept as "<name>.bad" first, in place of
// an older one, with one entry in the log; later saves of the run just save.
// Files with nothing to lose are written over as before.
TEST(ConfigFiles, ADamagedFileIsKeptAsideBeforeTheFirstSave) {
  enum Outcome { kKept, kWrittenOver, kRefused };
  struct Case {
    const char* Name;
    std::optional<std::string> Text;  // absent: no file
    int Mode;                         // the file's mode, where files have one
    Outcome Want;
  };
  const Case cases[] = {
    {"a cut-off file", R"({"View": 1, "Games": )", 0600, kKept},
    {"a trailing comma", R"({"View": 1, "Games": 10,})", 0644, kKept},
    {"an array", R"([{"View": 1}, 10])", 0644, kKept},
    {"a bare string", R"("landscape")", 0644, kKept},
    {"not JSON at all", "Games=10", 0644, kKept},
    {"an empty file holds nothing", "", 0644, kWrittenOver},
    {"nor does white space", " \n\t\r\n", 0644, kWrittenOver},
    {"an object with wrong types is no damage", R"({"View": "1", "Games": "ten"})", 0644, kWrittenOver},
    {"a good file", R"({"View": 1, "Games": 10})", 0644, kWrittenOver},
    {"no file", std::nullopt, 0644, kWrittenOver},
#if !defined(_WIN32)
    {"damaged, but the owner took the write bit away", "Games=10", 0444, kRefused},
#endif
  };
  constexpr std::string_view kOlder = "an older damaged file";
  for (const ConfigKind& kind : kConfigKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind.Name) + ": " + c.Name);
      TempDir tmp;
      const Umask mask(022);
      const std::string path = tmp.Path(kind.Name), bad = path + ".bad";
      if (c.Text) {
        WriteText(path, *c.Text);
#if !defined(_WIN32)
        ::chmod(path.c_str(), c.Mode);
#endif
      }
      WriteText(bad, kOlder);

      ::testing::internal::CaptureStderr();
      const std::vector<bool> saved = kind.LoadThenSave(path, {1, 2});
      const std::string log = ::testing::internal::GetCapturedStderr();

      if (c.Want == kRefused) {
        EXPECT_EQ(saved, (std::vector<bool>{false, false}));
        EXPECT_EQ(ReadText(path), *c.Text);
        EXPECT_EQ(ReadText(bad), kOlder);
        EXPECT_EQ(log, "");
        continue;
      }
      EXPECT_EQ(saved, (std::vector<bool>{true, true}));
      EXPECT_EQ(kind.Generation(path), 2);
      EXPECT_EQ(tmp.Names(), (std::vector<std::string>{kind.Name, std::string(kind.Name) + ".bad"}));
#if !defined(_WIN32)
      EXPECT_EQ(ModeOf(path), c.Mode);
#endif
      if (c.Want == kWrittenOver) {
        EXPECT_EQ(ReadText(bad), kOlder);
        EXPECT_EQ(log, "");
        continue;
      }
      EXPECT_EQ(ReadText(bad), *c.Text) << "the second save must not replace the kept file";
#if !defined(_WIN32)
      EXPECT_EQ(ModeOf(bad), c.Mode);
#endif
      // One entry, "2006/01/02 15:04:05 <what happened>", naming both files.
      EXPECT_TRUE(IsLogEntry(log, path + " is damaged (not a JSON object); kept it as " + bad + "\n")) << log;
    }
  }
}

}  // namespace
}  // namespace cabinet
