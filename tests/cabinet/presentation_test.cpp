// The user's choices of sound and picture on the fake platform: the volume
// of what the player pulls, the player's buffer with the queue's limit, the
// three scalings with the mouse mapped through them, and the scanlines,
// which only the window and its "as displayed" screenshot ever show.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "harness.h"
#include "support/files.h"
#include "video/png.h"

namespace cabinet::testing {
namespace {

using platform::Key;
using platform::SurfaceRect;

Settings WithSound(int volume, int latencyMs) {
  Settings s;
  s.Volume = volume;
  s.AudioLatencyMs = latencyMs;
  return s;
}

Settings WithPicture(Scaling scaling, Scanlines scanlines) {
  Settings s;
  s.Scaling = scaling;
  s.Scanlines = scanlines;
  return s;
}

// The 16-bit values the player pulled.
std::vector<int16_t> Pulled(const Rig& rig) {
  const std::vector<uint8_t>& bytes = rig.Platform.Audio.Current->Captured;
  std::vector<int16_t> values(bytes.size() / 2);
  for (size_t i = 0; i < values.size(); i++) {
    // The low byte comes first. The bytes widen to int before the shift, and the cast turns the
    // upper half of the range negative: 0x18 then 0xFC gives 0xFC18, which is -1000.
    values[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  }
  return values;
}

// A first run with untouched settings gives the reference values, taken as 100 percent. Each
// further run stores a volume before Build, runs through the same frame and is compared with the
// reference value by value, so the runs must be deterministic.
TEST(CabinetVolume, ScalesWhatThePlayerPullsFromTheSettingsAndAtRunTime) {
  Rig full;
  full.Build();
  full.RunThrough(19);
  const std::vector<int16_t> loud = Pulled(full);
  int16_t peak = 0;
  for (int16_t v : loud) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(v)));
  // Without this guard a silent reference would let the comparisons below pass whatever the volume
  // did. A peak over 1000 still leaves more than 100 at a tenth, far above the tolerance of 1.
  ASSERT_GT(peak, 1000) << "the test program's tone";

  struct Case {
    const char* Name;
    int Volume;
  };
  for (const Case& tc : {Case{"half", 50}, Case{"silence", 0}, Case{"a tenth", 10}}) {
    SCOPED_TRACE(tc.Name);
    Rig rig;
    rig.Store(WithSound(tc.Volume, kAudioBufferMs));
    rig.Build();
    rig.RunThrough(19);
    EXPECT_EQ(rig.View().Volume, tc.Volume);
    const std::vector<int16_t> got = Pulled(rig);
    // The loop indexes both lists by one counter, so a run that pulled another amount has to stop
    // here.
    ASSERT_EQ(got.size(), loud.size());
    for (size_t i = 0; i < got.size(); i++) {
      const double want = loud[i] * tc.Volume / 100.0;
      // The tolerance leaves the rounding open: 1001 at volume 50 wants 500.5, and both 500 and
      // 501 pass.
      ASSERT_LE(std::abs(got[i] - want), 1.0) << "value " << i << ": " << got[i] << " for " << loud[i];
      // The tolerance alone would let a value of 1 or -1 through, but volume 0 has to be exact
      // silence.
      if (tc.Volume == 0) {
        ASSERT_EQ(got[i], 0) << "value " << i;
      }
    }
  }

  // At run time: from the next pull on, and kept in the settings.
  Rig rig;
  rig.Build();
  rig.RunThrough(9);
  rig.Cabinet->SetVolume(0);
  EXPECT_EQ(rig.Stored()->Volume, 0);
  // Captured counts bytes and Pulled gives one value per two bytes, so before / 2 is the index of
  // the first value pulled after the change. Everything from there on must be zero, including
  // sound that was queued while the volume was still 100; scaling at the time of queueing would
  // not do.
  const size_t before = rig.Platform.Audio.Current->Captured.size();
  rig.RunThrough(19);
  const std::vector<int16_t> after = Pulled(rig);
  for (size_t i = before / 2; i < after.size(); i++) ASSERT_EQ(after[i], 0) << "value " << i;
  rig.Cabinet->SetVolume(250);
  EXPECT_EQ(rig.Cabinet->Volume(), 100) << "held to the range";
  EXPECT_EQ(rig.Stored()->Volume, 100);
}

TEST(CabinetLatency, SetsThePlayersBufferAndTheQueuesLimit) {
  // Both wanted sizes follow from the milliseconds. The buffer counts stereo frames, 48 per ms: 70
  // ms is 3360. The limit counts single values, 96 per ms, over the buffer plus 180 ms: (70 + 180)
  // * 96 = 24000. A stored value out of range falls back to the default 70, whereas
  // SetAudioLatency moves it to the nearest end.
  struct Case {
    const char* Name;
    int Stored;  // in settings.json
    int WantMs;
    int64_t WantFrames;  // the player's buffer at 48000 Hz
    size_t WantLimit;    // the buffer and 180 ms of stereo values
  };
  const Case cases[] = {
      {"default", 70, 70, 3360, 24000},
      {"shortest", 20, 20, 960, 19200},
      {"longest", 250, 250, 12000, 41280},
      {"19 ms is ignored", 19, 70, 3360, 24000},
      {"251 ms is ignored", 251, 70, 3360, 24000},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Rig rig;
    // Written as a user would, out-of-range values too.
    testsupport::WriteText(rig.Config + "/settings.json", "{\"AudioLatencyMs\": " + std::to_string(tc.Stored) + "}");
    rig.Build();
    EXPECT_EQ(rig.View().AudioLatencyMs, tc.WantMs);
    EXPECT_EQ(rig.Platform.Audio.Current->BufferFrames(), tc.WantFrames);
    EXPECT_EQ(rig.Cabinet->AudioLimit(), tc.WantLimit);
  }
}

TEST(CabinetLatency, ChangesAtRunTimeAndKeepsTheQueueBounded) {
  Rig rig;
  rig.Store(WithSound(100, 250));
  rig.Build();
  platform::fake::Player* player = rig.Platform.Audio.Current;
  player->Pause();  // a player that has stopped pulling: the queue fills
  rig.RunThrough(79);
  // The paused player takes nothing, so the queue must have reached its limit and stayed there,
  // with one value of slack above it.
  EXPECT_GE(rig.Cabinet->QueuedAudio(), 41280u);
  EXPECT_LE(rig.Cabinet->QueuedAudio(), 41281u);

  rig.Cabinet->SetAudioLatency(20);
  EXPECT_EQ(player->BufferFrames(), 960);
  EXPECT_EQ(rig.Cabinet->AudioLimit(), 19200u);
  // Checked before another frame runs, so the trimming has to happen inside SetAudioLatency itself
  // and not when sound is next queued.
  EXPECT_LE(rig.Cabinet->QueuedAudio(), 19200u) << "the oldest over the new limit go at once";
  EXPECT_EQ(rig.Stored()->AudioLatencyMs, 20);
  rig.RunThrough(89);
  EXPECT_LE(rig.Cabinet->QueuedAudio(), 19201u);

  rig.Cabinet->SetAudioLatency(1000);
  EXPECT_EQ(rig.Cabinet->AudioLatency(), 250) << "held to the range";
  EXPECT_EQ(rig.Cabinet->AudioLimit(), 41280u);
  rig.Cabinet->SetAudioLatency(0);
  // 0 is raised to the shortest latency, 20 ms, which is 960 frames.
  EXPECT_EQ(player->BufferFrames(), 960);
  EXPECT_EQ(rig.Platform.Audio.Current, player) << "the same player throughout";
}

TEST(CabinetScaling, PlacesThePictureAndMapsTheMouseBack) {
  // Integer scaling takes the largest whole factor that fits and centres the rest: 1000 by 700
  // allows 2.6 across and 3.2 down, so 2, a picture of 768 by 432 and offsets of 116 and 134. A
  // window smaller than the picture has no such factor, and integer then gives the same fraction
  // as fit: 300 / 384 = 0.78125.
  struct Case {
    const char* Name;
    cabinet::Scaling Scaling;
    int OutW, OutH;
    double Sx, Sy, Ox, Oy;
  };
  // The landscape picture, 384 by 216.
  const Case cases[] = {
      {"integer, exact", Scaling::kInteger, 1152, 648, 3, 3, 0, 0},
      {"integer, room left", Scaling::kInteger, 1000, 700, 2, 2, 116, 134},
      {"integer, small", Scaling::kInteger, 300, 200, 0.78125, 0.78125, 0, 15.625},
      {"fit, exact", Scaling::kFit, 1152, 648, 3, 3, 0, 0},
      {"fit, room left", Scaling::kFit, 1000, 700, 1000.0 / 384, 1000.0 / 384, 0, 68.75},
      {"fit, tall", Scaling::kFit, 768, 1000, 2, 2, 0, 284},
      {"fit, small", Scaling::kFit, 300, 200, 0.78125, 0.78125, 0, 15.625},
      {"stretch", Scaling::kStretch, 1000, 700, 1000.0 / 384, 700.0 / 216, 0, 0},
      {"stretch, small", Scaling::kStretch, 300, 200, 0.78125, 200.0 / 216, 0, 0},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Rig rig;
    rig.Platform.OutsideW = tc.OutW;
    rig.Platform.OutsideH = tc.OutH;
    rig.Store(WithPicture(tc.Scaling, Scanlines::kOff));
    rig.Build(StartView::kPlus);
    rig.RunThrough(0);
    const CabinetView v = rig.View();
    EXPECT_EQ(v.Scaling, tc.Scaling);
    EXPECT_DOUBLE_EQ(v.ScaleX, tc.Sx);
    EXPECT_DOUBLE_EQ(v.ScaleY, tc.Sy);
    // Scale is the smaller of the two factors, which differ only when stretched: 1000 by 700 gives
    // 2.60 across and 3.24 down, so 2.60.
    EXPECT_DOUBLE_EQ(v.Scale, std::min(tc.Sx, tc.Sy));
    EXPECT_DOUBLE_EQ(v.OffsetX, tc.Ox);
    EXPECT_DOUBLE_EQ(v.OffsetY, tc.Oy);
    const platform::DrawOptions& o = rig.Platform.Surface.LastOpts;
    EXPECT_DOUBLE_EQ(o.ScaleX, tc.Sx);
    EXPECT_DOUBLE_EQ(o.ScaleY, tc.Sy);
    EXPECT_DOUBLE_EQ(o.TX, tc.Ox);
    EXPECT_DOUBLE_EQ(o.TY, tc.Oy);
    // With 2 or more window pixels to a picture pixel, the window pixel
    // under the middle of every picture pixel on a grid, the corners
    // included, maps back to that pixel.
    if (tc.Sx < 2 || tc.Sy < 2) continue;
    for (int y : {0, 1, 100, 197, 215}) {
      for (int x : {0, 2, 75, 200, 383}) {
        // The cast drops less than one window pixel, and at a scale of 2 or more the middle lies
        // at least one from the edge, so the result stays inside the same picture pixel. At scale
        // 2.604, x = 75 has its middle at 196.6; 196 maps back to 75.26, so to 75.
        const platform::Point at = rig.At(x, y);
        ASSERT_EQ(rig.Cabinet->ToPicture(static_cast<int>(at.X), static_cast<int>(at.Y)), (std::array<int, 2>{x, y}))
            << x << ", " << y;
      }
    }
  }

  // At run time: from the next Draw, and kept in the settings.
  Rig rig;
  rig.Platform.OutsideW = 1000;
  rig.Platform.OutsideH = 700;
  rig.Build(StartView::kPlus);
  rig.RunThrough(0);
  // A factor of 2 shows that integer is the default here; fit would give 2.604.
  EXPECT_EQ(rig.View().ScaleX, 2);
  rig.Cabinet->SetScaling(Scaling::kStretch);
  EXPECT_EQ(rig.Cabinet->Scaling(), Scaling::kStretch);
  EXPECT_EQ(rig.Stored()->Scaling, Scaling::kStretch);
  rig.RunThrough(1);
  EXPECT_DOUBLE_EQ(rig.View().ScaleY, 700.0 / 216);
}

// Each picture row covers the window rows between its rounded edges, and the shade lies on the
// lowest of them. Fit at 2.604 with an offset of 68.75 puts row 0 between 68.75 and 71.35, so on
// window rows 69 and 70, and strong shades row 70. Of three rows strong shades two and light one.
TEST(CabinetScanlines, ShadeTheWindowRowsOnlyFromAVerticalScaleOf2) {
  struct Case {
    const char* Name;
    cabinet::Scaling Scaling;
    cabinet::Scanlines Scanlines;
    int OutW, OutH;
    size_t Count;  // one line per picture row, or none
    SurfaceRect First, Last;
    uint8_t Alpha;
  };
  const Case cases[] = {
      {"off", Scaling::kInteger, Scanlines::kOff, 1152, 648, 0, {}, {}, 0},
      {"light at 3", Scaling::kInteger, Scanlines::kLight, 1152, 648, 216, {0, 2, 1152, 1}, {0, 647, 1152, 1}, 77},
      {"strong at 3", Scaling::kInteger, Scanlines::kStrong, 1152, 648, 216, {0, 1, 1152, 2}, {0, 646, 1152, 2}, 128},
      {"strong at 4",
       Scaling::kInteger,
       Scanlines::kStrong,
       1600,
       900,
       216,
       {32, 20, 1536, 2},
       {32, 880, 1536, 2},
       128},
      {"light at 2, centred",
       Scaling::kInteger,
       Scanlines::kLight,
       1000,
       700,
       216,
       {116, 135, 768, 1},
       {116, 565, 768, 1},
       77},
      {"fit at 2.6: rows of 2 and 3",
       Scaling::kFit,
       Scanlines::kStrong,
       1000,
       700,
       216,
       {0, 70, 1000, 1},
       {0, 630, 1000, 1},
       128},
      {"stretch: 1.8 across, 2.3 down",
       Scaling::kStretch,
       Scanlines::kLight,
       700,
       500,
       216,
       {0, 1, 700, 1},
       {0, 499, 700, 1},
       77},
      {"integer at 1", Scaling::kInteger, Scanlines::kStrong, 700, 400, 0, {}, {}, 0},
      {"fit at 1.8", Scaling::kFit, Scanlines::kStrong, 700, 400, 0, {}, {}, 0},
      {"stretch: 2.1 across, 1.9 down", Scaling::kStretch, Scanlines::kStrong, 800, 400, 0, {}, {}, 0},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Rig rig;
    rig.Platform.OutsideW = tc.OutW;
    rig.Platform.OutsideH = tc.OutH;
    rig.Store(WithPicture(tc.Scaling, tc.Scanlines));
    rig.Build(StartView::kPlus);
    rig.RunThrough(1);
    const std::vector<SurfaceRect>& shaded = rig.Platform.Surface.Shaded;
    ASSERT_EQ(shaded.size(), tc.Count);
    // With no lines, front() and back() below would be undefined.
    if (tc.Count == 0) continue;
    EXPECT_EQ(shaded.front(), tc.First);
    EXPECT_EQ(shaded.back(), tc.Last);
    EXPECT_EQ(rig.Platform.Surface.ShadeAlpha, tc.Alpha);
    for (size_t i = 1; i < shaded.size(); i++) {
      // Lines may touch but not overlap, since a window row shaded twice would come out darker
      // than its neighbours.
      ASSERT_GE(shaded[i].Y, shaded[i - 1].Y + shaded[i - 1].H) << "line " << i << " overlaps the one before";
    }
  }
}

// The composed picture, F12's screenshot and so --png and a recording are
// the same with scanlines as without; Shift+F12, the window as shown, has
// them.
TEST(CabinetScanlines, OnlyTheWindowAndItsScreenshotShowThem) {
  struct Shots {
    video::Image Composed, Shown;
  };
  // Runs once with Shift and F12 held at frame 10 and returns the composed picture with the PNG
  // written to the rig's own folder. The checks inside are EXPECT because ASSERT returns without a
  // value, which a lambda returning Shots can't do.
  auto run = [](Scanlines scanlines) {
    Rig rig;
    rig.Platform.OutsideW = 1152;
    rig.Platform.OutsideH = 648;
    rig.Store(WithPicture(Scaling::kInteger, scanlines));
    rig.Platform.Input.HoldKey(Key::kShiftLeft, 10);
    rig.Platform.Input.HoldKey(Key::kF12, 10);
    rig.Build(CabinetOptions{.View = StartView::kPlus, .PicturesDir = rig.Dir.Path("shots")});
    rig.RunThrough(10);
    Shots shots{rig.Picture(), {}};
    for (const auto& entry : std::filesystem::directory_iterator(rig.Dir.Path("shots"))) {
      auto read = video::ReadPNG(entry.path().string());
      EXPECT_TRUE(read.has_value());
      if (read) shots.Shown = std::move(*read);
    }
    return shots;
  };
  const Shots plain = run(Scanlines::kOff);
  const Shots strong = run(Scanlines::kStrong);
  EXPECT_EQ(strong.Composed.Pix, plain.Composed.Pix);
  // The size checks also catch a run that left no screenshot, whose Shown would still be an empty
  // image, before the loops read pixels from it.
  ASSERT_EQ(strong.Shown.W, 1152);
  ASSERT_EQ(plain.Shown.W, 1152);
  // At scale 3 the lower two window rows of every picture row are shaded.
  int darker = 0, lit = 0;
  for (int y = 0; y < 648; y++) {
    for (int x = 0; x < 1152; x += 7) {
      const video::Color a = plain.Shown.Get(x, y), b = strong.Shown.Get(x, y);
      // 1152 by 648 is exactly three times the picture with no offset, so y % 3 is the window
      // row's place within its picture row.
      if (y % 3 == 0) {
        ASSERT_EQ(b, a) << x << ", " << y;
      } else if (a.R + a.G + a.B > 0) {
        // Alpha 128 leaves 127 parts of 255, and the added 127 rounds to the nearest: 200 becomes
        // 25527 / 255 = 100.
        ASSERT_EQ(b.R, (a.R * 127 + 127) / 255) << x << ", " << y;
        darker++;
      }
      lit += a.R + a.G + a.B > 0;
    }
  }
  // Two of every three rows are shaded, so about two thirds of the lit samples should count; a
  // third leaves room for uneven content. An all-black picture, on which the checks above prove
  // nothing, fails here because 0 is not greater than 0.
  EXPECT_GT(darker, lit / 3);
}

}  // namespace
}  // namespace cabinet::testing
