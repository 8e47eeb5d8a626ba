// The Cabinet's frame loop on the fake platform: building it, the sound
// set-up, the presentations and their scaling, the toggles with their toasts
// and saves, machine reset, the periodic statistics save and Close.

#include <gtest/gtest.h>

#include <filesystem>

#include "harness.h"
#include "stats/palette.h"

namespace cabinet::testing {
namespace {

using platform::Key;
using platform::Step;

// Settings as an earlier run stored them, without switch values.
settings stored(int view, bool plus) {
  settings s;
  s.View = view;
  s.Plus = plus;
  return s;
}

TEST(CabinetNew, ReportsWhyItCannotStart) {
  struct Case {
    const char* name;
    std::string skip;        // ROM file left out of the set
    bool noZip = false;      // name an archive that does not exist
    const char* failPlayer;  // the audio player cannot be made
    const char* want;        // the beginning of the error text
  };
  const Case cases[] = {
      {"missing file", "c1.5h", false, nullptr, "Found:\n  roms.zip\n\nbut these files are missing:\n c1.5h"},
      {"no archive", "", true, nullptr, "Could not load the ROMs:\nabsent.zip: "},
      {"audio", "", false, "no sound device", "no sound device"},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    TempDir tmp;
    SetConfigDir(tmp.Path(""));
    const std::string zip = tmp.Path(tc.noZip ? "absent.zip" : "roms.zip");
    if (!tc.noZip) {
      ASSERT_EQ(WriteROMSet(zip, Program::Idle, tc.skip), "");
    }
    platform::fake::Platform p;
    if (tc.failPlayer) p.audio.FailPlayer = tc.failPlayer;
    auto r = New({zip}, false, false, {p.input, p.window, p.audio});
    ASSERT_FALSE(r.has_value());
    EXPECT_TRUE(r.error().Text.starts_with(tc.want)) << r.error().Text;
    EXPECT_EQ(p.audio.Current, nullptr) << "no player may outlive a failed start";
  }
}

TEST(CabinetNew, StartsTheSoundAt48000WithA70msBuffer) {
  Rig rig;
  rig.Build();
  auto* player = rig.p.audio.Current;
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->Playing);
  EXPECT_EQ(player->Rate(), 48000);
  EXPECT_EQ(player->BufferFrames(), 3360);
  EXPECT_EQ(rig.c->b->Sound.Mixer.State.Rate, 48484);

  // One tick of board sound is very nearly one tick of output: the tone the
  // sound program plays reaches the player.
  rig.RunThrough(9);
  EXPECT_EQ(player->Pulled, 10u * 3200);
  int loud = 0;
  for (size_t i = 3200; i + 1 < player->Captured.size(); i += 2) {
    loud += std::abs(static_cast<int16_t>(player->Captured[i] | player->Captured[i + 1] << 8)) > 1000;
  }
  EXPECT_GT(loud, 1000);

  rig.c->Close();
  EXPECT_EQ(rig.p.audio.Current, nullptr) << "Close drops the player";
}

TEST(CabinetNew, ChoosesThePresentation) {
  struct Case {
    const char* name;
    bool classic, plus;
    std::optional<settings> stored;
    int wantView;
    bool wantPlus;
  };
  const Case cases[] = {
      {"defaults", false, false, std::nullopt, 0, true},
      {"stored portrait", false, false, stored(1, false), 1, false},
      {"classic wins", true, true, stored(0, true), 1, false},
      {"plus over stored", false, true, stored(1, false), 0, true},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    Rig rig;
    if (tc.stored) rig.Store(*tc.stored);
    rig.Build(tc.classic, tc.plus);
    EXPECT_EQ(rig.c->view, tc.wantView);
    EXPECT_EQ(rig.c->plus, tc.wantPlus);
  }
}

TEST(CabinetNew, TakesTheLowByteOfStoredSwitches) {
  Rig rig;
  rig.Build();
  const uint8_t dsw2 = rig.c->b->Dsw2;
  Rig again;
  settings s;
  s.DSW1 = 259;
  again.Store(s);
  again.Build();
  EXPECT_EQ(again.c->b->Dsw1, 3);
  EXPECT_EQ(again.c->b->Dsw2, dsw2) << "an absent bank keeps the board's own value";
}

TEST(CabinetDraw, ScalesByWholeFactorsAndCentres) {
  struct Case {
    const char* name;
    int view;
    bool dipOpen;
    int outW, outH;
    double deviceScale;
    int picW, picH;
    double k, ox, oy;
  };
  const Case cases[] = {
      {"landscape", 0, false, 1152, 648, 1, 384, 216, 3, 0, 0},
      {"portrait", 1, false, 1152, 648, 1, 224, 256, 2, 352, 68},
      {"small window", 0, false, 300, 200, 1, 384, 216, 0.78125, 0, 15.625},
      {"large window", 0, false, 1920, 1000, 1, 384, 216, 4, 192, 68},
      {"DIP screen in portrait", 1, true, 1152, 648, 1, 384, 216, 3, 0, 0},
      {"high-density monitor", 0, false, 768, 432, 1.5, 384, 216, 3, 0, 0},
      {"no monitor", 0, false, 1152, 648, 0, 384, 216, 3, 0, 0},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    Rig rig;
    rig.p.OutsideW = tc.outW;
    rig.p.OutsideH = tc.outH;
    rig.p.window.Scale = tc.deviceScale;
    rig.Build();
    rig.c->view = tc.view;
    if (tc.dipOpen) rig.c->dip->Open();
    EXPECT_EQ(rig.c->k, 0) << "no Draw yet";
    EXPECT_EQ(rig.c->toPicture(500, 300), (std::array<int, 2>{-1, -1}));

    rig.RunThrough(0);
    EXPECT_EQ(rig.p.screen.LastW, tc.picW);
    EXPECT_EQ(rig.p.screen.LastH, tc.picH);
    EXPECT_DOUBLE_EQ(rig.c->k, tc.k);
    EXPECT_DOUBLE_EQ(rig.c->ox, tc.ox);
    EXPECT_DOUBLE_EQ(rig.c->oy, tc.oy);
    const platform::DrawOptions& o = rig.p.screen.LastOpts;
    EXPECT_EQ(o.ScaleX, tc.k);
    EXPECT_EQ(o.ScaleY, tc.k);
    EXPECT_EQ(o.TX, tc.ox);
    EXPECT_EQ(o.TY, tc.oy);
  }
}

TEST(CabinetDraw, MakesANewTextureOnlyWhenThePictureSizeChanges) {
  Rig rig;
  rig.p.input.HoldKey(Key::L, 3);
  rig.p.input.HoldKey(Key::Tab, 6);
  rig.Build();
  rig.RunThrough(2);
  EXPECT_EQ(rig.p.screen.TexturesMade, 1);
  rig.RunThrough(5);  // portrait: 224 x 256
  EXPECT_EQ(rig.p.screen.TexturesMade, 2);
  rig.RunThrough(8);  // the DIP screen: 384 x 216 again
  EXPECT_EQ(rig.p.screen.TexturesMade, 3);
  EXPECT_EQ(rig.p.screen.LastW, 384);
}

// Pixels of the toast's text colour in the strip where the toast stands.
int toastPixels(const video::Image& img) {
  int n = 0;
  for (int y = img.H - 33; y < img.H - 22; y++) {
    for (int x = 0; x < img.W; x++) n += img.Get(x, y) == stats::kHighlight;
  }
  return n;
}

TEST(CabinetToggles, ViewToggleSavesAtOnceAndOnlyOnAnEdge) {
  Rig rig;
  rig.p.input.HoldKey(Key::L, 2, 10);                           // held: one toggle
  rig.p.input.HoldButton(0, platform::kShoulderRight, 20, 30);  // the pad's right shoulder
  rig.Build();
  rig.RunThrough(1);
  EXPECT_FALSE(rig.Stored().has_value());
  rig.RunThrough(10);
  EXPECT_EQ(rig.c->view, 1);
  ASSERT_TRUE(rig.Stored().has_value());
  EXPECT_EQ(rig.Stored()->View, 1);
  EXPECT_EQ(rig.Stored()->DSW1, rig.c->b->Dsw1) << "the switch banks go with every save";
  EXPECT_EQ(rig.c->toastT, 0) << "the view toggle says nothing";
  rig.RunThrough(30);
  EXPECT_EQ(rig.c->view, 0);
  EXPECT_EQ(rig.Stored()->View, 0);
}

TEST(CabinetToggles, PlusToggleToastsEachChangeForItsOwnLifetime) {
  Rig rig;
  rig.p.input.HoldKey(Key::P, 5);
  rig.p.input.HoldButton(0, platform::kShoulderLeft, 50, 52);
  rig.Build();
  rig.RunThrough(4);
  EXPECT_EQ(toastPixels(rig.Picture()), 0);

  rig.RunThrough(5);
  EXPECT_FALSE(rig.c->plus);
  EXPECT_EQ(rig.c->toast, "RAIDLINE+ OFF");
  EXPECT_EQ(rig.c->toastT, 119) << "counted down in the tick that set it";
  EXPECT_FALSE(rig.Stored()->Plus);
  EXPECT_GT(toastPixels(rig.Picture()), 0);

  rig.RunThrough(50);
  EXPECT_TRUE(rig.c->plus);
  EXPECT_EQ(rig.c->toast, "RAIDLINE+ ON");
  EXPECT_EQ(rig.c->toastT, 119) << "a newer toast starts over";
  EXPECT_TRUE(rig.Stored()->Plus);

  rig.RunThrough(50 + 118);
  EXPECT_EQ(rig.c->toastT, 1);
  EXPECT_GT(toastPixels(rig.Picture()), 0);
  rig.RunThrough(50 + 119);
  EXPECT_EQ(rig.c->toastT, 0);
  EXPECT_EQ(toastPixels(rig.Picture()), 0);
}

TEST(CabinetToggles, FullscreenOnF11InEveryState) {
  Rig rig;
  rig.p.input.HoldKey(Key::F11, 1, 3);
  rig.p.input.HoldKey(Key::Tab, 5);
  rig.p.input.HoldKey(Key::F11, 7);
  rig.Build();
  rig.RunThrough(4);
  EXPECT_TRUE(rig.p.window.Fullscreen);
  rig.RunThrough(7);
  EXPECT_TRUE(rig.c->dip->IsOpen());
  EXPECT_FALSE(rig.p.window.Fullscreen);
  EXPECT_EQ(rig.p.window.FullscreenSwitches, 2);
}

TEST(CabinetReset, F3AndTheRightStickRestartTheMachineWithTheScreenOpenOrClosed) {
  struct Case {
    const char* name;
    bool dipOpen;
    bool pad;
  };
  for (const Case& tc :
       {Case{"F3, closed", false, false}, Case{"F3, open", true, false}, Case{"right stick, open", true, true}}) {
    SCOPED_TRACE(tc.name);
    Rig rig;
    if (tc.dipOpen) rig.p.input.HoldKey(Key::Tab, 0);
    if (tc.pad) {
      rig.p.input.HoldButton(0, platform::kStickRight, 5, 8);
    } else {
      rig.p.input.HoldKey(Key::F3, 5, 8);
    }
    rig.Build();
    rig.RunThrough(4);
    EXPECT_EQ(rig.c->b->Ram[kStartsAt], 1);
    EXPECT_EQ(rig.c->dip->IsOpen(), tc.dipOpen);
    rig.RunThrough(8);
    EXPECT_EQ(rig.c->b->Ram[kStartsAt], 2) << "one restart for one press";
    EXPECT_EQ(rig.c->toast, "MACHINE RESET");
    EXPECT_EQ(rig.c->dip->IsOpen(), tc.dipOpen);
  }
}

TEST(CabinetStats, SavedEvery600TicksWhenChangedAlsoBehindTheDipScreen) {
  for (bool open : {false, true}) {
    SCOPED_TRACE(open ? "screen open" : "screen closed");
    Rig rig;
    if (open) rig.p.input.HoldKey(Key::Tab, 0);
    rig.Build();
    const std::string path = rig.config + "/stats.json";
    rig.c->tr->Life.Lasers = 7;
    rig.c->tr->Dirty = true;
    rig.RunThrough(598);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(rig.c->dip->IsOpen(), open);
    rig.RunThrough(599);  // the 600th tick
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(rig.c->tr->Dirty);

    stats::Tracker back;
    back.Load(path);
    EXPECT_EQ(back.Life.Lasers, 7);
  }
}

TEST(CabinetClose, StopsTheSoundAndSavesEverything) {
  Rig rig;
  rig.Build(true, false);
  rig.RunThrough(3);
  rig.c->b->Dsw2 = 0x5A;
  rig.c->tr->Life.Games = 3;
  rig.c->tr->Dirty = true;
  platform::fake::Player* player = rig.p.audio.Current;
  ASSERT_NE(player, nullptr);
  rig.c->Close();
  EXPECT_EQ(rig.p.audio.Current, nullptr);
  EXPECT_EQ(rig.c->player, nullptr);

  // The flag's choice persists: the next run starts where this one ended.
  ASSERT_TRUE(rig.Stored().has_value());
  EXPECT_EQ(*rig.Stored(), (settings{.View = 1, .Plus = false, .DSW1 = rig.c->b->Dsw1, .DSW2 = 0x5A}));
  stats::Tracker back;
  back.Load(rig.config + "/stats.json");
  EXPECT_EQ(back.Life.Games, 3);
}

TEST(CabinetQuit, EscapeEndsTheLoopWithoutRunningTheBoard) {
  Rig rig;
  rig.p.input.HoldKey(Key::Escape, 3);
  rig.Build();
  rig.RunThrough(2);
  const uint64_t frames = rig.c->b->Frames;
  auto r = rig.Tick();
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(*r, Step::Terminate);
  EXPECT_EQ(rig.c->b->Frames, frames);
}

}  // namespace
}  // namespace cabinet::testing
