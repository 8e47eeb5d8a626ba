// The Cabinet's frame loop on the fake platform: building it, the sound
// set-up, the presentations and their scaling, the toggles with their toasts
// and saves, machine reset, the periodic statistics save, Close, and what
// the program offers a debugger (its key, the object boxes).

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "harness.h"
#include "picture/game_picture.h"
#include "stats/palette.h"

namespace cabinet::testing {
namespace {

using platform::Key;
using platform::Step;

// Drives the Cabinet through scripted input and checks what reaches the fake window, player,
// settings and files. A test puts keys, buttons and stored settings in its rig, builds the
// cabinet, then runs it up to a chosen tick. Ticks count from 0 and RunThrough includes the tick
// it names, so RunThrough(9) has run ten. Input is scripted by the same numbers, which is why a
// check often stops one tick before an event and again on it.
constexpr Orientation kLandscape = Orientation::kLandscape;
constexpr Orientation kPortrait = Orientation::kPortrait;

// Settings as an earlier run stored them, without switch values.
Settings Stored(Orientation view, bool plus) {
  Settings s;
  s.View = view;
  s.Plus = plus;
  return s;
}

TEST(CabinetCreate, ReportsWhyItCannotStart) {
  struct Case {
    const char* Name;
    std::string Skip;        // ROM file left out of the set
    bool NoZip = false;      // name an archive that does not exist
    const char* FailPlayer;  // the audio player cannot be made
    // Only the beginning is compared, so what follows "absent.zip: " in the message is left open.
    const char* Want;        // the beginning of the error text
  };
  const Case cases[] = {
      {"missing file", "c1.5h", false, nullptr, "Found:\n  roms.zip\n\nbut these files are missing:\n c1.5h"},
      {"no archive", "", true, nullptr, "Could not load the ROMs:\nabsent.zip: "},
      {"audio", "", false, "no sound device", "no sound device"},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.Name);
    TempDir tmp;
    const std::string zip = tmp.Path(tc.NoZip ? "absent.zip" : "roms.zip");
    if (!tc.NoZip) {
      ASSERT_EQ(WriteROMSet(zip, Program::kIdle, tc.Skip), "");
    }
    // A platform for each case, so a FailPlayer set for one does not reach the next.
    platform::fake::Platform p;
    if (tc.FailPlayer) p.Audio.FailPlayer = tc.FailPlayer;
    auto r = Cabinet::Create(CabinetOptions{.ZipPaths = {zip}, .ConfigDir = tmp.Path("")},
                             {p.Input, p.Window, p.Audio, p.Pacing});
    ASSERT_FALSE(r.has_value());
    EXPECT_TRUE(r.error().Message.starts_with(tc.Want)) << r.error().Message;
    EXPECT_EQ(p.Audio.Current, nullptr) << "no player may outlive a failed start";
  }
}

TEST(CabinetCreate, StartsTheSoundAt48000WithA70msBuffer) {
  Rig rig;
  rig.Build();
  auto* player = rig.Platform.Audio.Current;
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->Playing);
  EXPECT_EQ(player->Rate(), 48000);
  // 48000 frames a second for 0.070 s make 3360.
  EXPECT_EQ(player->BufferFrames(), 3360);
  // The board mixes about 1% faster than the player's rate; the two rates are separate numbers and
  // are checked separately.
  EXPECT_EQ(rig.Board().Sound.Mixer.State.Rate, 48484);

  // One tick of board sound is very nearly one tick of output: the tone the
  // sound program plays reaches the player.
  rig.RunThrough(9);
  // Ticks 0 to 9 are ten, each pulling 3200 bytes: 800 frames of two 16-bit samples.
  EXPECT_EQ(player->Pulled, 10u * 3200);
  int loud = 0;
  // Starts after the first tick's 3200 bytes and takes one sample, two bytes, at a time. The low
  // byte comes first, and the cast restores the sign: bytes 0x18 0xFC give 0xFC18, which is -1000
  // and just not loud. Without the cast every negative sample would read as 32768 or more and
  // count as loud.
  for (size_t i = 3200; i + 1 < player->Captured.size(); i += 2) {
    loud += std::abs(static_cast<int16_t>(player->Captured[i] | player->Captured[i + 1] << 8)) > 1000;
  }
  EXPECT_GT(loud, 1000);

  rig.Cabinet->Close();
  EXPECT_EQ(rig.Platform.Audio.Current, nullptr) << "Close drops the player";
}

// For a real sound card the player starts a quarter of a second in, the
// queue then at its target (half the 70 ms buffer), and the sound goes on
// steered; without, the player plays from the start (see above).
TEST(CabinetCreate, SteeredSoundStartsWithTheQueueAtItsTarget) {
  Rig rig;
  rig.Build(CabinetOptions{.SteerSound = true});
  auto* player = rig.Platform.Audio.Current;
  ASSERT_NE(player, nullptr);
  EXPECT_FALSE(player->Playing);
  // Ending on kPlayerStartTicks - 2 leaves the run one tick short of the start, since ticks count
  // from 0; the next RunThrough adds the tick that starts the player.
  rig.RunThrough(LiveSound::kPlayerStartTicks - 2);
  EXPECT_FALSE(player->Playing);
  EXPECT_EQ(rig.Cabinet->QueuedAudio(), 0u);
  EXPECT_EQ(rig.Cabinet->SoundPacing().FillPct, 0);
  rig.RunThrough(LiveSound::kPlayerStartTicks - 1);
  EXPECT_TRUE(player->Playing);
  // The target is half of 3360, so 1680 frames. One tick brings 800, so the queue may be off by
  // one tick's sound, about 48% of the target.
  EXPECT_NEAR(rig.Cabinet->SoundPacing().FillPct, 100, 100.0 * 800 / 1680);
  rig.RunThrough(300);
  EXPECT_NEAR(rig.Cabinet->SoundPacing().FillPct, 100, 60);
  // RateAdjustPct is in percent and kMaxRateAdjust a fraction, hence the factor 100. Either sign
  // is allowed, as steering may speed up or slow down.
  EXPECT_LE(std::abs(rig.Cabinet->SoundPacing().RateAdjustPct), 100 * pacing::kMaxRateAdjust);
}

TEST(CabinetCreate, ChoosesThePresentation) {
  struct Case {
    const char* Name;
    bool Classic, Plus;  // the command line's flags
    // Without a value nothing is stored before Build, and the defaults show. Otherwise the order
    // is: the classic flag, then the plus flag, then the stored settings. A flag decides both the
    // view and Plus, so "plus over stored" turns a stored portrait into landscape as well.
    std::optional<Settings> Stored;
    Orientation WantView;
    bool WantPlus;
  };
  const Case cases[] = {
      {"defaults", false, false, std::nullopt, kLandscape, true},
      {"stored portrait", false, false, Stored(kPortrait, false), kPortrait, false},
      {"classic wins", true, true, Stored(kLandscape, true), kPortrait, false},
      {"plus over stored", false, true, Stored(kPortrait, false), kLandscape, true},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Rig rig;
    if (tc.Stored) rig.Store(*tc.Stored);
    rig.Build(StartViewFromFlags(tc.Classic, tc.Plus));
    EXPECT_EQ(rig.View().View, tc.WantView);
    EXPECT_EQ(rig.View().Plus, tc.WantPlus);
  }
}

TEST(CabinetCreate, TakesTheLowByteOfStoredSwitches) {
  Rig rig;
  rig.Build();
  // The board's own value, taken from a cabinet that had no stored settings, to compare with the
  // second one.
  const uint8_t dsw2 = rig.Board().Dsw2;
  Rig again;
  Settings s;
  // 259 is 256 + 3, so the low byte is 3. Dsw2 stays unset to show that each bank is taken by
  // itself.
  s.Dsw1 = 259;
  again.Store(s);
  again.Build();
  EXPECT_EQ(again.Board().Dsw1, 3);
  EXPECT_EQ(again.Board().Dsw2, dsw2) << "an absent bank keeps the board's own value";
}

TEST(CabinetDraw, ScalesByWholeFactorsAndCentres) {
  struct Case {
    const char* Name;
    Orientation View;
    bool DipOpen;  // opened (by Tab) in the first tick
    int OutW, OutH;
    // Multiplies the outside size: 768 x 432 at 1.5 gives the same 1152 x 648 pixels as the first
    // case. A scale of 0, with no monitor, counts as 1.
    double DeviceScale;
    int PicW, PicH;
    // The smaller of the two ratios, rounded down to a whole number, and half the room left over
    // on each side. Portrait in 1152 x 648: 648 / 256 is 2.53, so 2; the picture is 448 x 512,
    // leaving 352 at the left and 68 at the top. Below 1 the fraction stays, or nothing would
    // show: 300 / 384 is 0.78125, and (200 - 168.75) / 2 is 15.625.
    double Scale, Ox, Oy;
  };
  const Case cases[] = {
      {"landscape", kLandscape, false, 1152, 648, 1, 384, 216, 3, 0, 0},
      {"portrait", kPortrait, false, 1152, 648, 1, 224, 256, 2, 352, 68},
      {"small window", kLandscape, false, 300, 200, 1, 384, 216, 0.78125, 0, 15.625},
      {"large window", kLandscape, false, 1920, 1000, 1, 384, 216, 4, 192, 68},
      {"DIP screen in portrait", kPortrait, true, 1152, 648, 1, 384, 216, 3, 0, 0},
      {"high-density monitor", kLandscape, false, 768, 432, 1.5, 384, 216, 3, 0, 0},
      {"no monitor", kLandscape, false, 1152, 648, 0, 384, 216, 3, 0, 0},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Rig rig;
    rig.Platform.OutsideW = tc.OutW;
    rig.Platform.OutsideH = tc.OutH;
    rig.Platform.Window.Scale = tc.DeviceScale;
    if (tc.DipOpen) rig.Platform.Input.HoldKey(Key::kTab, 0);
    rig.Build(tc.View == kPortrait ? StartView::kClassic : StartView::kPlus);
    EXPECT_EQ(rig.View().Scale, 0) << "no Draw yet";
    // Until a Draw has set the scale, no window point belongs to the picture, and -1, -1 says so.
    EXPECT_EQ(rig.Cabinet->ToPicture(500, 300), (std::array<int, 2>{-1, -1}));

    rig.RunThrough(0);
    // The DIP screen is drawn at 384 x 216 even in portrait, yet the chosen view stays portrait
    // beneath it.
    ASSERT_EQ(rig.View().View, tc.View);
    ASSERT_EQ(rig.View().DipOpen, tc.DipOpen);
    EXPECT_EQ(rig.Platform.Surface.LastW, tc.PicW);
    EXPECT_EQ(rig.Platform.Surface.LastH, tc.PicH);
    EXPECT_DOUBLE_EQ(rig.View().Scale, tc.Scale);
    EXPECT_DOUBLE_EQ(rig.View().OffsetX, tc.Ox);
    EXPECT_DOUBLE_EQ(rig.View().OffsetY, tc.Oy);
    // The surface must get the same numbers that View reports; otherwise the picture would stand
    // elsewhere than its reported place.
    const platform::DrawOptions& o = rig.Platform.Surface.LastOpts;
    EXPECT_EQ(o.ScaleX, tc.Scale);
    EXPECT_EQ(o.ScaleY, tc.Scale);
    EXPECT_EQ(o.TX, tc.Ox);
    EXPECT_EQ(o.TY, tc.Oy);
  }
}

TEST(CabinetDraw, MakesANewTextureOnlyWhenThePictureSizeChanges) {
  Rig rig;
  rig.Platform.Input.HoldKey(Key::kL, 3);
  rig.Platform.Input.HoldKey(Key::kTab, 6);
  rig.Build();
  rig.RunThrough(2);
  EXPECT_EQ(rig.Platform.Surface.TexturesMade, 1);
  rig.RunThrough(5);  // portrait: 224 x 256
  EXPECT_EQ(rig.Platform.Surface.TexturesMade, 2);
  // Going back to an earlier size makes a third texture; the first one is not kept for reuse.
  rig.RunThrough(8);  // the DIP screen: 384 x 216 again
  EXPECT_EQ(rig.Platform.Surface.TexturesMade, 3);
  EXPECT_EQ(rig.Platform.Surface.LastW, 384);
}

// Pixels of the toast's text colour in the strip where the toast stands.
int ToastPixels(const video::Image& img) {
  int n = 0;
  // Eleven rows, counted from the bottom so that they fit both pictures: 183 to 193 of 216, 223 to
  // 233 of 256. Anything else in this colour there would count too, so the toast test first checks
  // for 0 without a toast.
  for (int y = img.H - 33; y < img.H - 22; y++) {
    for (int x = 0; x < img.W; x++) n += img.Get(x, y) == stats::kHighlight;
  }
  return n;
}

TEST(CabinetToggles, ViewToggleSavesAtOnceAndOnlyOnAnEdge) {
  Rig rig;
  rig.Platform.Input.HoldKey(Key::kL, 2, 10);                          // held: one toggle
  rig.Platform.Input.HoldButton(0, platform::kShoulderRight, 20, 30);  // the pad's right shoulder
  rig.Build();
  rig.RunThrough(1);
  // Starting and running alone write no settings; the file seen after tick 10 comes from the
  // toggle.
  EXPECT_FALSE(rig.Stored().has_value());
  rig.RunThrough(10);
  EXPECT_EQ(rig.View().View, kPortrait);
  ASSERT_TRUE(rig.Stored().has_value());
  EXPECT_EQ(rig.Stored()->View, kPortrait);
  EXPECT_EQ(rig.Stored()->Dsw1, rig.Board().Dsw1) << "the switch banks go with every save";
  EXPECT_EQ(rig.View().ToastTicks, 0) << "the view toggle says nothing";
  rig.RunThrough(30);
  EXPECT_EQ(rig.View().View, kLandscape);
  EXPECT_EQ(rig.Stored()->View, kLandscape);
}

TEST(CabinetToggles, PlusToggleToastsEachChangeForItsOwnLifetime) {
  Rig rig;
  rig.Platform.Input.HoldKey(Key::kP, 5);
  rig.Platform.Input.HoldButton(0, platform::kShoulderLeft, 50, 52);
  rig.Build();
  rig.RunThrough(4);
  EXPECT_EQ(ToastPixels(rig.Picture()), 0);

  rig.RunThrough(5);
  EXPECT_FALSE(rig.View().Plus);
  EXPECT_EQ(rig.View().Toast, "RAIDLINE+ OFF");
  EXPECT_EQ(rig.View().ToastTicks, 119) << "counted down in the tick that set it";
  EXPECT_FALSE(rig.Stored()->Plus);
  EXPECT_GT(ToastPixels(rig.Picture()), 0);

  // The first toast would still have 119 - 45 = 74 ticks to go here, so 119 shows a fresh count
  // and not a sum.
  rig.RunThrough(50);
  EXPECT_TRUE(rig.View().Plus);
  EXPECT_EQ(rig.View().Toast, "RAIDLINE+ ON");
  EXPECT_EQ(rig.View().ToastTicks, 119) << "a newer toast starts over";
  EXPECT_TRUE(rig.Stored()->Plus);

  // Tick 50 leaves 119 and each later tick takes one, so tick 168 leaves 1 and tick 169 leaves 0,
  // with the toast gone from that tick's picture.
  rig.RunThrough(50 + 118);
  EXPECT_EQ(rig.View().ToastTicks, 1);
  EXPECT_GT(ToastPixels(rig.Picture()), 0);
  rig.RunThrough(50 + 119);
  EXPECT_EQ(rig.View().ToastTicks, 0);
  EXPECT_EQ(ToastPixels(rig.Picture()), 0);
}

TEST(CabinetToggles, FullscreenOnF11InEveryState) {
  Rig rig;
  rig.Platform.Input.HoldKey(Key::kF11, 1, 3);
  rig.Platform.Input.HoldKey(Key::kTab, 5);
  rig.Platform.Input.HoldKey(Key::kF11, 7);
  rig.Build();
  rig.RunThrough(4);
  EXPECT_TRUE(rig.Platform.Window.Fullscreen);
  rig.RunThrough(7);
  EXPECT_TRUE(rig.View().DipOpen);
  EXPECT_FALSE(rig.Platform.Window.Fullscreen);
  // Two presses, two switches: F11 held from tick 1 must not switch back, and the press in tick 7
  // works with the DIP screen open.
  EXPECT_EQ(rig.Platform.Window.FullscreenSwitches, 2);
}

TEST(CabinetReset, F3AndTheRightStickRestartTheMachineWithTheScreenOpenOrClosed) {
  struct Case {
    const char* Name;
    bool DipOpen;
    bool Pad;
  };
  for (const Case& tc :
       {Case{"F3, closed", false, false}, Case{"F3, open", true, false}, Case{"right stick, open", true, true}}) {
    SCOPED_TRACE(tc.Name);
    Rig rig;
    if (tc.DipOpen) rig.Platform.Input.HoldKey(Key::kTab, 0);
    if (tc.Pad) {
      rig.Platform.Input.HoldButton(0, platform::kStickRight, 5, 8);
    } else {
      rig.Platform.Input.HoldKey(Key::kF3, 5, 8);
    }
    rig.Build();
    rig.RunThrough(4);
    EXPECT_EQ(rig.Board().Ram[kStartsAt], 1);
    EXPECT_EQ(rig.View().DipOpen, tc.DipOpen);
    rig.RunThrough(8);
    // The count of starts lives in the board's RAM and goes from 1 to 2, so a restart must leave
    // that byte standing.
    EXPECT_EQ(rig.Board().Ram[kStartsAt], 2) << "one restart for one press";
    EXPECT_EQ(rig.View().Toast, "MACHINE RESET");
    EXPECT_EQ(rig.View().DipOpen, tc.DipOpen);
  }
}

TEST(CabinetStats, SavedEvery600TicksWhenChangedAlsoBehindTheDipScreen) {
  for (bool open : {false, true}) {
    SCOPED_TRACE(open ? "screen open" : "screen closed");
    Rig rig;
    if (open) rig.Platform.Input.HoldKey(Key::kTab, 0);
    rig.Build();
    const std::string path = rig.Config + "/stats.json";
    // Set before the first tick, so the tracker has a change to save long before the save is due.
    rig.Cabinet->BoardForTest().Ram[stats::kInGameAt] = 1;  // a game starts: one more in the lifetime count
    rig.RunThrough(598);
    EXPECT_TRUE(rig.Cabinet->Tracker().Dirty());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(rig.View().DipOpen, open);
    rig.RunThrough(599);  // the 600th tick
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(rig.Cabinet->Tracker().Dirty());

    // A fresh tracker reads the file, so the count comes from the disk and not from memory.
    stats::Tracker back;
    back.Load(path);
    EXPECT_EQ(back.Life().Games, 1);
  }
}

TEST(CabinetClose, StopsTheSoundAndSavesEverything) {
  Rig rig;
  rig.Build(StartView::kClassic);
  rig.Cabinet->BoardForTest().Ram[stats::kInGameAt] = 1;  // a game starts: one more in the lifetime count
  rig.RunThrough(3);
  // Changed after the last tick, so only the save in Close can carry 0x5A to the file. Likewise,
  // four ticks are far short of the periodic statistics save.
  rig.Cabinet->BoardForTest().Dsw2 = 0x5A;
  ASSERT_TRUE(rig.Cabinet->Tracker().Dirty());
  // Good only until Close, which drops the player; afterwards the test looks at Audio.Current
  // instead.
  platform::fake::Player* player = rig.Platform.Audio.Current;
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(rig.View().SoundOpen);
  rig.Cabinet->Close();
  EXPECT_EQ(rig.Platform.Audio.Current, nullptr);
  EXPECT_FALSE(rig.View().SoundOpen);

  // The flag's choice persists: the next run starts where this one ended.
  ASSERT_TRUE(rig.Stored().has_value());
  EXPECT_EQ(*rig.Stored(), (Settings{.View = kPortrait, .Plus = false, .Dsw1 = rig.Board().Dsw1, .Dsw2 = 0x5A}));
  stats::Tracker back;
  back.Load(rig.Config + "/stats.json");
  EXPECT_EQ(back.Life().Games, 1);
}

TEST(CabinetDebugger, PauseReachesTheOpenerOrSaysThereIsNone) {
  struct Opener final : DebuggerOpener {
    int Calls = 0;
    void DebuggerKey() override { Calls++; }
  };
  // Declared before the rig and so destroyed after it, because the cabinet is handed its address.
  Opener opener;
  Rig rig;
  rig.Platform.Input.HoldKey(Key::kPause, 2);
  rig.Platform.Input.HoldKey(Key::kPause, 5, 9);  // held: one press
  rig.Platform.Input.HoldKey(Key::kTab, 11);      // behind the DIP screen too
  rig.Platform.Input.HoldKey(Key::kPause, 13);
  rig.Platform.Input.HoldKey(Key::kPause, 200);
  rig.Build();
  rig.RunThrough(2);
  EXPECT_EQ(rig.View().Toast, "NO DEBUGGER IN THIS BUILD");

  rig.Cabinet->SetDebuggerOpener(&opener);
  rig.RunThrough(13);
  // One call for the hold from tick 5 and one for tick 13. The press in tick 2 came before there
  // was an opener and is not made up for.
  EXPECT_EQ(opener.Calls, 2);
  EXPECT_TRUE(rig.View().DipOpen);
  rig.RunThrough(199);
  // The toast of tick 2 has run out by now, so the one seen after tick 200 must be new.
  ASSERT_EQ(rig.View().ToastTicks, 0);

  rig.Cabinet->SetDebuggerOpener(nullptr);
  rig.RunThrough(200);
  EXPECT_EQ(opener.Calls, 2);
  EXPECT_EQ(rig.View().Toast, "NO DEBUGGER IN THIS BUILD");
  EXPECT_GT(rig.View().ToastTicks, 0);
}

// The boxes of the sprites and bullets on the portrait picture, shown and
// hidden between two ticks, at the next Draw.
TEST(CabinetDebugger, ObjectBoxesOnThePictureWhenShown) {
  Rig rig;
  rig.Build(StartView::kClassic);
  board::Board& machine = rig.Cabinet->BoardForTest();
  // Sprites take four bytes each from 0x40, bullets four each from 0x60. Upright, the row is the
  // sideways column, and the column is 223 less the sideways row: rows 124-139 become columns
  // 84-99. The frame lies one pixel outside, hence 83-100.
  machine.ObjectRam[0x40 + 4 * 4] = 100;      // sprite 4: sideways columns 101-116, rows 124-139
  machine.ObjectRam[0x40 + 4 * 4 + 3] = 100;  // its frame: upright columns 83-100, rows 100-117
  machine.ObjectRam[0x60 + 4 * 5 + 1] = 100;  // bullet 5: sideways row 139, columns 149-150
  machine.ObjectRam[0x60 + 4 * 5 + 3] = 100;  // its frame: upright columns 83-85, rows 148-151
  rig.RunThrough(1);
  // Looks at two opposite corners of each frame, so a box of the wrong size or place fails. Each
  // call takes the picture anew.
  auto framed = [&rig] {
    const video::Image picture = rig.Picture();
    return std::array{
        picture.Get(83, 100) == picture::kSpriteBoxColor, picture.Get(100, 117) == picture::kSpriteBoxColor,
        picture.Get(83, 148) == picture::kBulletBoxColor, picture.Get(85, 151) == picture::kBulletBoxColor};
  };
  EXPECT_FALSE(rig.Cabinet->ObjectBoxesShown());
  EXPECT_EQ(framed(), (std::array{false, false, false, false}));

  rig.Cabinet->SetObjectBoxes(true);
  EXPECT_TRUE(rig.Cabinet->ObjectBoxesShown());
  // Draw without a tick: the switch shows on the picture although the board has not moved on.
  rig.Cabinet->Draw(rig.Platform.Surface);
  EXPECT_EQ(framed(), (std::array{true, true, true, true}));
  rig.RunThrough(3);
  EXPECT_EQ(framed(), (std::array{true, true, true, true})) << "on every tick's picture";

  rig.Cabinet->SetObjectBoxes(false);
  rig.Cabinet->Draw(rig.Platform.Surface);
  EXPECT_EQ(framed(), (std::array{false, false, false, false}));
}

TEST(CabinetQuit, EscapeEndsTheLoopWithoutRunningTheBoard) {
  Rig rig;
  rig.Platform.Input.HoldKey(Key::kEscape, 3);
  rig.Build();
  rig.RunThrough(2);
  const uint64_t frames = rig.Board().Frames;
  // This is tick 3, the one with Escape down. Quitting comes back as a value, kTerminate, and not
  // as an error.
  auto r = rig.Tick();
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(*r, Step::kTerminate);
  EXPECT_EQ(rig.Board().Frames, frames);
}

}  // namespace
}  // namespace cabinet::testing
