// Whole runs of raidline-headless over a ROM set written by the test: the
// pictures and the sound it writes, its summary, its exit statuses and its
// private configuration folder.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/version.h"
#include "support/romset.h"
#include "video/png.h"

namespace cabinet::testing {
namespace {

// Status stays -1 when the tool could not be started or did not exit normally, so it matches none
// of the statuses the tests expect.
struct Result {
  int Status = -1;
  std::string Out;   // standard output and standard error together
  std::string Last;  // the last line of the output
};

// Runs the tool with args (already quoted where needed) and an environment prefix.
Result RunTool(const std::string& args, const std::string& env = "") {
  Result r;
  // RAIDLINE_HEADLESS is a macro holding a string literal, joined to its neighbours at compile
  // time. The command goes through the shell, which is why env can be a list of NAME=value words
  // in front, why '' in args arrives as an empty argument, and why 2>&1 can fold the error output
  // into the one pipe that popen reads.
  const std::string cmd = env + " " RAIDLINE_HEADLESS " " + args + " 2>&1";
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) r.Out.append(buf, n);
  const int w = pclose(f);
  // pclose returns a wait status, not the exit code. A tool ended by a signal has no exit code and
  // is reported as -1, so a crash cannot pass for status 0, 1 or 2.
  r.Status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
  std::istringstream lines(r.Out);
  // getline yields no extra empty line after a final newline, so Last is the last line with text
  // even when the output ends in "\n".
  for (std::string line; std::getline(lines, line);) r.Last = line;
  return r;
}

// Bytes 80 BB 00 00 give 0xBB80, which is 48000. The top byte is cast before its shift because a
// byte of 0x80 or more would otherwise be shifted into the sign bit of an int. The caller must
// make sure that at + 3 is within the vector.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

TEST(Headless, WritesPicturesSoundAndASummary) {
  TempDir tmp;
  ASSERT_EQ(WriteROMSet(tmp.Path("roms.zip")), "");
  const Result r = RunTool("--frames 120 --plus --config " + tmp.Path("cfg") + " --png " + tmp.Path("end.png") +
                           " --png-at 60:" + tmp.Path("mid.png") + " --wav " + tmp.Path("run.wav") +
                           " --key Digit5@10 " + tmp.Path("roms.zip"));
  ASSERT_EQ(r.Status, 0) << r.Out;
  // The time taken varies from run to run, so the summary is checked only around it: the tick
  // count at its start and the audio frames, 120 * 800 = 96000, after the speed.
  EXPECT_TRUE(r.Last.starts_with("120 ticks in ")) << r.Last;
  EXPECT_NE(r.Last.find("ticks/s, 96000 audio frames"), std::string::npos) << r.Last;

  for (const char* name : {"end.png", "mid.png"}) {
    auto img = video::ReadPNG(tmp.Path(name));
    ASSERT_TRUE(img.has_value()) << name << ": " << img.error().Message;
    EXPECT_EQ(img->W, 384);
    EXPECT_EQ(img->H, 216);
  }

  // 800 frames per tick of 16-bit stereo at 48000 Hz, with the tone in it.
  const std::vector<uint8_t> wav = ReadFile(tmp.Path("run.wav"));
  // A 44-byte header and 120 ticks of 3200 bytes make 384044 bytes. This is an ASSERT because the
  // header fields below are read at fixed offsets and would run past the end of a shorter file.
  ASSERT_EQ(wav.size(), 44u + 120 * 800 * 4);
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  // The RIFF size leaves out the tag and the size field itself, 8 bytes together: 384044 - 8 =
  // 384036.
  EXPECT_EQ(Le32(wav, 4), wav.size() - 8);
  EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(Le16(wav, 20), 1);  // PCM
  EXPECT_EQ(Le16(wav, 22), 2);  // stereo
  EXPECT_EQ(Le32(wav, 24), 48000u);
  EXPECT_EQ(Le32(wav, 28), 48000u * 4);
  EXPECT_EQ(Le16(wav, 32), 4);
  EXPECT_EQ(Le16(wav, 34), 16);
  EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
  EXPECT_EQ(Le32(wav, 40), 120u * 800 * 4);
  // Starting at 0 leaves only positive samples able to raise the peak. That is enough to tell a
  // sounding waveform from silence, which has a correct header and length too and would pass every
  // check above.
  int16_t peak = 0;
  for (size_t i = 44; i + 1 < wav.size(); i += 2) peak = std::max<int16_t>(peak, static_cast<int16_t>(Le16(wav, i)));
  EXPECT_GT(peak, 1000);

  EXPECT_TRUE(std::filesystem::exists(tmp.Path("cfg") + "/settings.json")) << "Close saves into --config";
}

// The settings of --config reach the tool's cabinet: the volume scales its
// --wav (what the player pulled), while scaling and scanlines, which only a
// window shows, leave --png alone.
TEST(Headless, TakesTheVolumeAndThePictureChoicesFromItsConfiguration) {
  TempDir tmp;
  ASSERT_EQ(WriteROMSet(tmp.Path("roms.zip")), "");
  struct Run {
    const char* Name;
    const char* Settings;  // nullptr: no settings.json
    std::vector<uint8_t> Png, Wav;
  };
  // The half and silent runs set picture options as well as the volume, so one run shows both that
  // the volume arrives and that the picture stays the same. The plain run has no settings file and
  // is the reference for the other two.
  Run runs[] = {
      {"plain", nullptr, {}, {}},
      {"half", R"({"Volume": 50, "Scaling": "stretch", "Scanlines": "strong"})", {}, {}},
      {"silent", R"({"Volume": 0, "AudioLatencyMs": 20, "Scanlines": "light"})", {}, {}},
  };
  // Taken by reference because the loop stores each run's picture and sound in its entry, to be
  // compared once all three have finished. Each run has its own configuration folder, so no
  // settings pass from one to the next.
  for (Run& run : runs) {
    const std::string dir = tmp.Path(run.Name);
    std::filesystem::create_directories(dir);
    if (run.Settings) std::ofstream(dir + "/settings.json") << run.Settings;
    const Result r = RunTool("--frames 30 --plus --config " + dir + " --png " + dir + "/end.png --wav " + dir +
                             "/run.wav " + tmp.Path("roms.zip"));
    ASSERT_EQ(r.Status, 0) << run.Name << ": " << r.Out;
    run.Png = ReadFile(dir + "/end.png");
    run.Wav = ReadFile(dir + "/run.wav");
    // Equal lengths let the comparison below use one index for all three files.
    ASSERT_EQ(run.Wav.size(), 44u + 30 * 800 * 4) << run.Name;
  }
  const Run& plain = runs[0];
  const Run& half = runs[1];
  const Run& silent = runs[2];
  EXPECT_EQ(half.Png, plain.Png);
  EXPECT_EQ(silent.Png, plain.Png);
  int16_t peak = 0;
  for (size_t i = 44; i + 1 < plain.Wav.size(); i += 2) {
    const auto full = static_cast<int16_t>(Le16(plain.Wav, i));
    peak = std::max<int16_t>(peak, full);
    // Halving an odd sample has no exact integer result: for 1001 the half is 500.5, and both 500
    // and 501 are accepted. The cast back to int16_t matters, since a negative sample read as
    // unsigned would be far from its half.
    ASSERT_LE(std::abs(static_cast<int16_t>(Le16(half.Wav, i)) - full / 2.0), 1.0) << "byte " << i;
    ASSERT_EQ(Le16(silent.Wav, i), 0) << "byte " << i;
  }
  // Without this, a plain run that was itself silent would satisfy both comparisons above.
  EXPECT_GT(peak, 1000);
}

TEST(Headless, ThePortraitViewIsUpright) {
  TempDir tmp;
  ASSERT_EQ(WriteROMSet(tmp.Path("roms.zip")), "");
  const Result r = RunTool("--frames 2 --classic --png " + tmp.Path("p.png") + " " + tmp.Path("roms.zip"));
  ASSERT_EQ(r.Status, 0) << r.Out;
  auto img = video::ReadPNG(tmp.Path("p.png"));
  ASSERT_TRUE(img.has_value()) << img.error().Message;
  // The picture is higher than it is wide, 224 by 256, so it has been written the way the player
  // sees it and not lying on its side.
  EXPECT_EQ(img->W, 224);
  EXPECT_EQ(img->H, 256);
}

TEST(Headless, EndsEarlyWithStatus0WhenTheCabinetQuits) {
  TempDir tmp;
  ASSERT_EQ(WriteROMSet(tmp.Path("roms.zip")), "");
  const Result r = RunTool("--frames 600 --key Escape@50 --png " + tmp.Path("q.png") + " " + tmp.Path("roms.zip"));
  EXPECT_EQ(r.Status, 0) << r.Out;
  // Ticks are counted from 1 here, and the one in which Escape ends the loop is not counted: with
  // Escape at 50, ticks 1 to 49 are reported out of the 600 asked for. Quitting early is a normal
  // end, so the status is 0 and the picture is still written.
  EXPECT_TRUE(r.Last.starts_with("49 ticks in ")) << r.Last;
  EXPECT_TRUE(std::filesystem::exists(tmp.Path("q.png"))) << "the last picture drawn";
}

TEST(Headless, ClicksAndKeysReachTheDipScreen) {
  // Click the DIP button (picture 10, 200 at scale 3), step onto the first
  // switch and flip it: the switch bank saved on Close differs from a run
  // without the script.
  TempDir tmp;
  ASSERT_EQ(WriteROMSet(tmp.Path("roms.zip")), "");
  const std::string zip = tmp.Path("roms.zip");
  // The reference run has the same length and ROM set, and its own folder, so the script is the
  // only thing that can make the saved settings differ.
  ASSERT_EQ(RunTool("--frames 20 --config " + tmp.Path("plain") + " " + zip).Status, 0);
  // The order of the script matters: the screen opens without a focus, ArrowRight moves it to the
  // first item, and only then has Enter something to flip. The gaps between the ticks make each
  // one a separate press.
  const Result r = RunTool("--frames 20 --config " + tmp.Path("clicked") +
                           " --click 31,601@5 --key ArrowRight@8 --key Enter@10 " + zip);
  ASSERT_EQ(r.Status, 0) << r.Out;
  const std::vector<uint8_t> plain = ReadFile(tmp.Path("plain") + "/settings.json");
  const std::vector<uint8_t> clicked = ReadFile(tmp.Path("clicked") + "/settings.json");
  // An empty reference would differ from any file with content, and the comparison below would
  // then pass without proving anything.
  ASSERT_FALSE(plain.empty());
  EXPECT_NE(plain, clicked);
}

// Status 2 stands for a command line that is refused, status 1 for a run that was accepted but
// could not load or write something. Each case checks the status and a piece of the message, which
// may be on either output stream.
TEST(Headless, ReportsWhatStopsIt) {
  TempDir tmp;
  // The last argument names the ROM file to leave out. Many of the status 2 cases use this
  // incomplete archive on purpose: alone it ends with status 1, so getting 2 shows that the
  // options are judged before the ROM set is reported.
  ASSERT_EQ(WriteROMSet(tmp.Path("partial.zip"), Program::kIdle, "c01s.6e"), "");
  ASSERT_EQ(WriteROMSet(tmp.Path("roms.zip")), "");
  // A plain file in the place of a folder makes the screenshot case fail whatever permissions the
  // test runs with.
  std::ofstream(tmp.Path("file")) << "a file where a folder should be";
  struct Case {
    const char* Name;
    std::string Args;
    int Status;
    const char* Says;
  };
  // Several values sit just past a limit, so a limit that moves is noticed: a frame delay of 15
  // where 14 ms is the most, or a jitter of 4200 at 60 Hz, where a quarter of a refresh is about
  // 4167 microseconds.
  const Case cases[] = {
      {"missing ROM file", tmp.Path("partial.zip"), 1, "but these files are missing:\n c01s.6e"},
      {"no such archive", tmp.Path("nothing.zip"), 1, "Could not load the ROMs:"},
      {"an empty argument names no archive", "'' " + tmp.Path("partial.zip") + " ''", 1,
       "Found:\n  partial.zip\n\nbut these files are missing:\n c01s.6e"},
      {"unknown option", "--fast " + tmp.Path("partial.zip"), 2, "unknown option --fast"},
      {"unknown key", "--key Shift@3 " + tmp.Path("partial.zip"), 2, "no key named \"Shift\""},
      {"pad button out of range", "--pad 17@3 " + tmp.Path("partial.zip"), 2, "--pad"},
      {"range backwards", "--key Z@9-3 " + tmp.Path("partial.zip"), 2, "--key"},
      {"save state without a tick", "--save-state a.state " + tmp.Path("partial.zip"), 2, "--save-state"},
      {"save state without a file", "--save-state 3: " + tmp.Path("partial.zip"), 2, "--save-state"},
      {"run-ahead of 3 frames", "--run-ahead 3 " + tmp.Path("partial.zip"), 2, "--run-ahead: cannot read \"3\""},
      {"run-ahead that is no number", "--run-ahead one " + tmp.Path("partial.zip"), 2, "--run-ahead"},
      {"pacing display of 0 Hz", "--pacing-sim 0", 2, "--pacing-sim: the refresh must be 20 to 1000 Hz"},
      {"pacing jitter that is no number", "--pacing-sim 60,half", 2, "--pacing-sim: cannot read \"60,half\""},
      {"pacing jitter of a quarter refresh", "--pacing-sim 60,4200", 2, "--pacing-sim: the jitter must be"},
      {"pacing sound card far off", "--pacing-sim 60,0,-20000", 2, "--pacing-sim: the sound card may be off"},
      {"pacing tick that costs nothing", "--pacing-sim 60,0,0,0", 2, "--pacing-sim: the cost must be"},
      {"pacing with a fifth value", "--pacing-sim 60,0,0,1500,1", 2, "--pacing-sim: cannot read"},
      {"unknown sync mode", "--pacing-sim 60 --sync vsync", 2, "--sync: cannot read \"vsync\""},
      {"frame delay over 14 ms", "--pacing-sim 60 --frame-delay 15", 2, "--frame-delay: cannot read \"15\""},
      {"rate control neither on nor off", "--pacing-sim 60 --rate-control 1", 2, "--rate-control: cannot read \"1\""},
      {"sync without the simulation", "--sync clock " + tmp.Path("roms.zip"), 2,
       "--sync, --frame-delay and --rate-control go with --pacing-sim only"},
      {"a state loaded into a replay", "--replay a.rec --load-state b.state " + tmp.Path("partial.zip"), 2,
       "--load-state and --replay do not go together"},
      {"a video into a missing folder", "--frames 3 --mp4 " + tmp.Path("none/x.mp4") + " " + tmp.Path("roms.zip"), 1,
       "recording not started: "},
      {"the machine's sound into a missing folder",
       "--frames 3 --machine-wav " + tmp.Path("none/m.wav") + " " + tmp.Path("roms.zip"), 1, "none/m.wav"},
      {"a screenshot into a file", "--frames 3 --key F12@2 --pictures " + tmp.Path("file") + " " + tmp.Path("roms.zip"),
       1, "screenshot not saved: "},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.Name);
    const Result r = RunTool(tc.Args);
    EXPECT_EQ(r.Status, tc.Status) << r.Out;
    EXPECT_NE(r.Out.find(tc.Says), std::string::npos) << r.Out;
  }
}

// The pacing simulation needs no ROM set and prints its report alone.
TEST(Headless, PrintsOnePacingReportLine) {
  const Result r =
      RunTool("--pacing-sim 59.94,500,-300,1500 --sync display --frame-delay auto --run-ahead 1 --frames 600");
  EXPECT_EQ(r.Status, 0) << r.Out;
  // The first newline is also the last character, so there is exactly one line. Empty output would
  // make both sides npos; the check of the prefix that follows rules it out.
  EXPECT_EQ(r.Out.find('\n'), r.Out.size() - 1) << r.Out;
  // rfind with position 0 can match only at the start, which makes it a prefix test. The prefix
  // stops at 59.9, leaving the number of decimals open.
  EXPECT_EQ(r.Out.rfind("pacing: mode=display refresh_hz=59.9", 0), 0u) << r.Out;
  // The counts are given with a space on both sides, so " late=0 " matches neither a longer key
  // ending in "late" nor a value such as 0.5. For the measured values only the key is looked for,
  // because their figures depend on the simulation.
  for (const char* key :
       {" ticks=600 ", " skipped=0 ", " doubled=0 ", " late=0 ", " underruns=0 ", " dropped=0 ",
        " max_rate_adjust_pct=", " fill_min_pct=", " fill_max_pct=", " latency_mean_ms=", " latency_p99_ms="}) {
    EXPECT_NE(r.Out.find(key), std::string::npos) << key << " in " << r.Out;
  }
}

// With --config the simulation takes the pacing keys of its settings file,
// each flag overriding its key: a run reads as the same run given by flags.
TEST(Headless, PacingSimReadsTheSettingsUnderTheFlags) {
  struct Case {
    const char* Name;
    const char* Settings;  // settings.json in --config
    const char* Flags;     // given with it
    const char* Same;      // the flags of the same run without --config
  };
  // The second case gives all three flags and expects the same as "--sync display" alone, so auto
  // and 0 must be the defaults of the other two. In the fourth, the two bad values are dropped one
  // by one: RunAhead from the same file still counts. The last has none of the pacing keys and
  // must read like no file at all.
  const Case cases[] = {
      {"the file alone", R"({"Sync": "clock", "FrameDelay": 3, "RunAhead": 1})", "",
       "--sync clock --frame-delay 3 --run-ahead 1"},
      {"every flag over it", R"({"Sync": "clock", "FrameDelay": 3, "RunAhead": 1})",
       "--sync display --frame-delay auto --run-ahead 0", "--sync display"},
      {"one flag over it", R"({"Sync": "display", "FrameDelay": 5})", "--run-ahead 1",
       "--sync display --frame-delay 5 --run-ahead 1"},
      {"bad values keep the defaults", R"({"Sync": "vsync", "FrameDelay": 15, "RunAhead": 1})", "", "--run-ahead 1"},
      {"an old file", R"({"View": 1, "Plus": false})", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir tmp;
    std::filesystem::create_directories(tmp.Path("cfg"));
    std::ofstream(tmp.Path("cfg") + "/settings.json") << c.Settings;
    // Both runs get the same simulated display and sound card, and their whole reports are
    // compared, so the simulation has to give the same figures every time it runs with the same
    // options.
    const std::string sim = "--pacing-sim 60,500,100 --frames 300 ";
    const Result read = RunTool(sim + "--config " + tmp.Path("cfg") + " " + c.Flags);
    const Result same = RunTool(sim + c.Same);
    EXPECT_EQ(read.Status, 0) << read.Out;
    EXPECT_EQ(read.Out, same.Out);
  }
}

TEST(Headless, SavesAndLoadsStatesRecordsAndReplays) {
  TempDir tmp;
  // Two different programs make two ROM sets that the tool can tell apart, as the refusals at the
  // end need. The mixed case of "other.Zip" also requires the extension to be recognised in any
  // case.
  ASSERT_EQ(WriteROMSet(tmp.Path("roms.zip"), Program::kBusy), "");
  ASSERT_EQ(WriteROMSet(tmp.Path("other.Zip"), Program::kIdle), "");
  const std::string zip = " " + tmp.Path("roms.zip"), other = " " + tmp.Path("other.Zip");
  // Every key the program binds, by name; a state before the first tick and
  // after the last; a recording.
  Result r =
      RunTool("--frames 6 --key Backspace@2 --key KeyK@3 --key F12@1 --key Backquote@4 --key F10@5 --save-state 0:" +
              tmp.Path("start.state") + " --save-state 6:" + tmp.Path("end.state") +
              " --save-state 9:" + tmp.Path("never.state") + " --record " + tmp.Path("run.rec") + " --toasts" + zip);
  EXPECT_EQ(r.Status, 0) << r.Out;
  EXPECT_NE(r.Out.find("tick 5: PAUSED\n"), std::string::npos) << r.Out;
  // Tick 9 lies beyond --frames 6. The state is reported as not written, yet the run still counts
  // as a success.
  EXPECT_NE(r.Out.find("tick 9 never ran, " + tmp.Path("never.state") + " not written"), std::string::npos) << r.Out;
  for (const char* name : {"start.state", "end.state", "run.rec"}) {
    EXPECT_TRUE(std::filesystem::exists(tmp.Path(name))) << name;
  }
  r = RunTool("--load-state " + tmp.Path("end.state") + " --frames 1" + zip);
  EXPECT_EQ(r.Status, 0) << r.Out;
  r = RunTool("--help");
  EXPECT_EQ(r.Status, 0) << r.Out;
  EXPECT_NE(r.Out.find("--replay FILE"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("Backquote Backspace"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("--run-ahead N"), std::string::npos) << r.Out;
  r = RunTool("--version");
  EXPECT_EQ(r.Status, 0) << r.Out;
  EXPECT_EQ(r.Out, "raidline-headless " + std::string(common::kVersion) + "\n");
  // No --frames is given: the length of 6 ticks comes from the recording alone.
  r = RunTool("--replay " + tmp.Path("run.rec") + zip);
  EXPECT_EQ(r.Status, 0) << r.Out;
  EXPECT_TRUE(r.Last.starts_with("6 ticks in ")) << "a replay runs to its end: " << r.Last;

  struct Case {
    const char* Name;
    std::string Args;
    std::string Says;
  };
  // The state and the recording were accepted with their own ROM set above, so the refusals here
  // come from the other set or the wrong kind of file. The last case uses end.state as if it were
  // a folder, so the recording cannot be created.
  const Case cases[] = {
      {"no such state", "--load-state " + tmp.Path("none.state") + zip, "cannot load the state"},
      {"a state of another ROM set", "--load-state " + tmp.Path("end.state") + other, "made on another ROM set"},
      {"a recording of another ROM set", "--replay " + tmp.Path("run.rec") + other, "made on another ROM set"},
      {"a recording that is a state", "--replay " + tmp.Path("end.state") + zip, "not a Raidline recording file"},
      {"a recording that cannot be written", "--record " + tmp.Path("end.state") + "/run.rec" + zip,
       "cannot write the input recording: create " + tmp.Path("end.state") + "/run.rec"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    r = RunTool(c.Args);
    EXPECT_EQ(r.Status, 1) << r.Out;
    EXPECT_NE(r.Out.find(c.Says), std::string::npos) << r.Out;
  }
}

TEST(Headless, ReadsTheBindingsOfItsConfiguration) {
  // View bound to Q alone: Q turns the view, L does not, and the file keeps
  // the bindings it was given. The home button is a pad button too.
  TempDir tmp;
  ASSERT_EQ(WriteROMSet(tmp.Path("roms.zip")), "");
  const std::string cfg = tmp.Path("cfg");
  std::filesystem::create_directories(cfg);
  const std::string settings = cfg + "/settings.json";
  std::ofstream(settings) << R"({"View": 0, "Bindings": {"View": ["KeyQ"]}})";
  const Result r = RunTool("--frames 6 --config " + cfg + " --key L@2 --key KeyQ@4 --pad 16@5 " + tmp.Path("roms.zip"));
  ASSERT_EQ(r.Status, 0) << r.Out;
  const std::vector<uint8_t> bytes = ReadFile(settings);
  const std::string text(bytes.begin(), bytes.end());
  // The view starts at 0 and one turn makes it 1. Had L turned it as well, the second turn would
  // have moved it off 1 again.
  EXPECT_NE(text.find("\"View\": 1"), std::string::npos) << text;
  // The brackets are part of the match: they show that KeyQ is the only key in the list and View
  // the only entry, so the saved file was not filled up with default bindings. The match also
  // fixes the indentation of one space per level.
  EXPECT_NE(text.find("\"Bindings\": {\n  \"View\": [\n   \"KeyQ\"\n  ]\n }"), std::string::npos) << text;
}

TEST(Headless, LeavesTheUsersConfigurationAlone) {
  TempDir tmp;
  ASSERT_EQ(WriteROMSet(tmp.Path("roms.zip")), "");
  const std::string home = tmp.Path("home");
  // The folder has to exist beforehand, because is_empty throws on a missing path.
  std::filesystem::create_directories(home);
  // No --config is given, so the tool has to choose a folder of its own. Both variables point into
  // the watched folder, to catch a write by either route, and L changes the view so that there is
  // a changed setting to save.
  const Result r = RunTool("--frames 3 --bench --key L@1 " + tmp.Path("roms.zip"),
                           "HOME=" + home + " XDG_CONFIG_HOME=" + home + "/.config");
  ASSERT_EQ(r.Status, 0) << r.Out;
  EXPECT_NE(r.Out.find("ticks/s of Update plus Draw"), std::string::npos) << r.Out;
  EXPECT_TRUE(std::filesystem::is_empty(home)) << "nothing written into the user's folders";
}

}  // namespace
}  // namespace cabinet::testing
