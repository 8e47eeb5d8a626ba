/*
 * Turns the command line of the headless runner into an Options value, or into an error with a
 * one-line message. Parse walks the arguments once from left to right, settling the flags that
 * stand alone first and then consuming one more argument as the option's value. Small readers for
 * numbers, ranges and pairs do the text work and return an empty optional, which Parse turns into
 * the message. Simulation settings gather in a local value during the walk and are published only
 * after it, when the rules between options are checked, so those rules hold whatever the order of
 * the options.
 */
#include "options.h"

#include <charconv>
#include <chrono>
#include <string_view>

namespace headless {

// The extern declaration in options.h gives this const pointer external linkage; without it, it
// would stay local to this source. The limits and defaults in the text are typed by hand, so a
// change to a range in Parse, to kDefaultFrames or to the default size in Options must be repeated
// here.
const char* const kUsage =
    "usage: raidline-headless [options] ZIP...\n"
    "  --frames N           ticks to run (default 600; with --replay, the recording's length)\n"
    "  --classic | --plus   portrait view / landscape view with the statistics panels\n"
    "  --config DIR         the configuration folder (settings.json, stats.json, states/);\n"
    "                       default: a new empty temporary folder\n"
    "  --key NAME@A[-B]     hold a key from tick A to tick B inclusive (B defaults to A);\n"
    "                       NAME as KeyboardEvent.code names it: KeyA to KeyZ (or the bare\n"
    "                       letter), Digit0 to Digit9, F1 to F12, ArrowLeft ArrowRight\n"
    "                       ArrowUp ArrowDown Enter Escape Tab Space Backquote Backspace\n"
    "                       Minus Equal BracketLeft BracketRight Backslash Semicolon Quote\n"
    "                       Comma Period Slash CapsLock ShiftLeft ShiftRight ControlLeft\n"
    "                       ControlRight AltLeft AltRight MetaLeft MetaRight Insert Delete\n"
    "                       Home End PageUp PageDown Numpad0 to Numpad9 NumpadAdd\n"
    "                       NumpadSubtract NumpadMultiply NumpadDivide NumpadDecimal NumpadEnter\n"
    "                       Pause\n"
    "  --pad N@A[-B]        hold standard gamepad button N (0 to 16, 16: home) from tick A to B\n"
    "  --click X,Y@T        left mouse click at window position X,Y on tick T\n"
    "  --size W,H           the drawing surface given to Layout/Draw (default 1152,648)\n"
    "  --png FILE           after the last tick, write the picture Draw composed as a PNG\n"
    "  --png-at T:FILE      the same after tick T (repeatable)\n"
    "  --game-picture       --png and --png-at write the game's own picture instead:\n"
    "                       the machine as it stands in the view (224x256 portrait,\n"
    "                       384x216 landscape with RAIDLINE+'s panels), none of the\n"
    "                       program's overlays, as a front end's core shows it\n"
    "  --wav FILE           everything the audio player pulled, as a WAV file\n"
    "  --machine-wav FILE   the sound the machine made, tick by tick and unpadded,\n"
    "                       as a WAV file at 48000 Hz\n"
    "  --save-state T:FILE  write a save state after tick T (0: before tick 1; repeatable)\n"
    "  --load-state FILE    load a save state before tick 1; a refused one ends the run\n"
    "  --record FILE        write an input recording of the run as it goes; an\n"
    "                       unwritable FILE ends the run before it starts\n"
    "  --replay FILE        play an input recording back instead of the controls\n"
    "  --pictures DIR       where F12 saves screenshots (and F9 videos); default: a new\n"
    "                       temporary folder, removed at the end\n"
    "  --mp4 FILE           record the whole run as an MP4 video, one frame per tick;\n"
    "                       F9's videos go to --pictures beside it, never into FILE\n"
    "  --run-ahead N        show each tick the picture N frames ahead (0, 1 or 2),\n"
    "                       in place of the RunAhead of settings.json\n"
    "  --pacing-sim HZ[,JITTER_US[,PPM[,COST_US]]]\n"
    "                       instead of running the game, pace it against a simulated\n"
    "                       display of HZ refreshes a second, each vertical blank up to\n"
    "                       JITTER_US off (default 0), a sound card PPM off 48000 Hz\n"
    "                       (default 0) and ticks that take COST_US with their draw\n"
    "                       (default 1500), for --frames ticks after 2 settling seconds;\n"
    "                       print one line \"pacing: mode=... refresh_hz=... ...\";\n"
    "                       with --config, the Sync, FrameDelay and RunAhead of its\n"
    "                       settings.json, which the three flags below override\n"
    "  --sync MODE          with --pacing-sim: auto (default), display, clock or free\n"
    "  --frame-delay D      with --pacing-sim: auto (default) or 0 to 14 ms\n"
    "  --rate-control on|off  with --pacing-sim: steer the sound's rate by the queue's\n"
    "                       fill (on, the default), or queue it at the game's rate as\n"
    "                       a program without rate control would (off)\n"
    "  --debug SCRIPT       before tick 1, run the debugger's console commands of SCRIPT\n"
    "                       (- for standard input), one a line, each command's answer\n"
    "                       on standard output; once it ends, every breakpoint and\n"
    "                       watchpoint is dropped and the run goes on to its last tick\n"
    "  --symbols FILE       the main CPU's names for the debugger (a label file)\n"
    "  --sound-symbols FILE the sound CPU's names\n"
    "  --toasts             print each message the cabinet shows, as \"tick T: TEXT\"\n"
    "  --bench              print ticks per second of Update plus Draw\n"
    "  --help, -h           print this text and end\n"
    "  --version            print the version and end\n"
    "Ticks are counted from 1, the first Update. Exit status: 0 when the run went\n"
    "through; 1 when the ROMs, a state or a recording cannot be loaded, or a file\n"
    "(F12's and F9's included) cannot be written or is cut short; 2 for a command\n"
    "line that cannot be read.\n";

namespace {

// A failure to read the command line, described in one line.
std::unexpected<common::Error> Unreadable(std::string message) {
  // Only the message is filled in, since a bad argument has no system error code to carry.
  return std::unexpected(common::Error{.Message = std::move(message)});
}

// The whole text must be a decimal int: from_chars skips no blanks and takes no plus sign, and the
// test of the end pointer refuses leftovers, so "12x", "" and a value too large for int all give
// nullopt. A minus sign is read, so "-3" gives -3 and callers check the range themselves.
std::optional<int> Number(std::string_view s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// "A" or "A-B", ticks from 1, A <= B.
std::optional<std::pair<int, int>> TickRange(std::string_view s) {
  // Without a dash, substr(0, npos) is the whole text and B copies A, so "5" gives {5, 5}, while
  // "10-20" gives {10, 20}. The first dash splits, so "-5" leaves an empty A and is refused, as
  // are "5-" and "20-10".
  const size_t dash = s.find('-');
  auto a = Number(s.substr(0, dash));
  auto b = dash == std::string_view::npos ? a : Number(s.substr(dash + 1));
  if (!a || !b || *a < 1 || *b < *a) return std::nullopt;
  return std::pair{*a, *b};
}

// Like Number, but with a fraction or an exponent, so "59.94" and "6e1" both read. The point is
// the decimal mark in every locale, because from_chars ignores the locale.
std::optional<double> Decimal(std::string_view s) {
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// "HZ[,JITTER_US[,PPM[,COST_US]]]" into the simulation's display, sound card
// and cost.
bool ReadPacingSim(std::string_view s, pacing::SimulationOptions& sim) {
  // Fields fill from the left, and missing ones keep what sim already holds: "60,200" sets
  // RefreshHz to 60 and JitterUs to 200 and leaves CardPpm and CostUs alone. On false, sim may be
  // partly written, so the caller must give it up.
  const size_t comma = s.find(',');
  auto hz = Decimal(s.substr(0, comma));
  if (!hz) return false;
  sim.RefreshHz = *hz;
  int* const rest[] = {&sim.JitterUs, &sim.CardPpm, &sim.CostUs};
  std::string_view tail = comma == std::string_view::npos ? std::string_view() : s.substr(comma + 1);
  for (int* field : rest) {
    if (comma == std::string_view::npos) break;
    const size_t next = tail.find(',');
    auto v = Number(tail.substr(0, next));
    if (!v) return false;
    *field = *v;
    if (next == std::string_view::npos) return true;
    tail = tail.substr(next + 1);
  }
  // Reached either with no comma at all, which is a full answer, or with text left after the third
  // number, as in "60,1,2,3,4", which is refused.
  return comma == std::string_view::npos;
}

// "X,Y" as two integers.
std::optional<std::pair<int, int>> Pair(std::string_view s) {
  // A second comma stays in Y and makes it unreadable, so "1,2,3" is refused. Negative values
  // pass; callers set limits where they need them.
  const size_t comma = s.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  auto x = Number(s.substr(0, comma));
  auto y = Number(s.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return std::pair{*x, *y};
}

}  // namespace

std::expected<Options, common::Error> Parse(const std::vector<std::string>& args) {
  Options o;
  // Collected apart from Options because --sync and --frame-delay may come before --pacing-sim;
  // the two booleans remember what was seen for the check after the loop.
  pacing::SimulationOptions sim;
  bool simulate = false, pacingFlags = false;
  for (size_t i = 0; i < args.size(); i++) {
    const std::string& a = args[i];
    // An empty argument (a script's unset variable in quotes) names nothing,
    // as in raidline itself.
    if (a.empty()) continue;
    if (a[0] != '-') {
      o.Zips.push_back(a);
      continue;
    }
    if (a == "--classic" || a == "-classic") {
      o.Classic = true;
      continue;
    }
    if (a == "--plus" || a == "-plus") {
      o.Plus = true;
      continue;
    }
    if (a == "--bench") {
      o.Bench = true;
      continue;
    }
    if (a == "--game-picture") {
      o.GamePicture = true;
      continue;
    }
    if (a == "--toasts") {
      o.Toasts = true;
      continue;
    }
    // Parsing goes on after --help and --version, so an unreadable argument behind them still
    // makes Parse fail.
    if (a == "--help" || a == "-h") {
      o.Help = true;
      continue;
    }
    if (a == "--version") {
      o.Version = true;
      continue;
    }
    // From here on an option takes a value, and the index moves past it. The value is taken as it
    // stands, even with a leading dash, which lets "--debug -" name standard input.
    if (i + 1 >= args.size()) return Unreadable(a + " needs a value");
    const std::string& v = args[++i];
    auto bad = [&] { return Unreadable(a + ": cannot read \"" + v + "\""); };

    if (a == "--frames") {
      auto n = Number(v);
      if (!n || *n < 0) return bad();
      o.Frames = *n;
    } else if (a == "--save-state") {
      // The first colon splits, so the path may hold more of them: "10:C:/a.sav" gives tick 10 and
      // "C:/a.sav". Tick 0 is allowed here, for the state before tick 1, while --png-at starts at
      // 1.
      const size_t colon = v.find(':');
      if (colon == std::string::npos) return bad();
      auto t = Number(std::string_view(v).substr(0, colon));
      if (!t || *t < 0 || colon + 1 == v.size()) return bad();
      o.SaveStates.push_back({*t, v.substr(colon + 1)});
    } else if (a == "--load-state" || a == "--record" || a == "--replay") {
      if (v.empty()) return bad();
      (a == "--load-state" ? o.LoadState : a == "--record" ? o.Record : o.Replay) = v;
    } else if (a == "--pictures" || a == "--mp4") {
      if (v.empty()) return bad();
      (a == "--pictures" ? o.Pictures : o.Mp4) = v;
    } else if (a == "--run-ahead") {
      auto n = Number(v);
      if (!n || *n < 0 || *n > 2) return bad();
      o.RunAhead = *n;
    } else if (a == "--pacing-sim") {
      if (!ReadPacingSim(v, sim)) return bad();
      if (auto refused = pacing::CheckSimulation(sim)) return Unreadable(a + ": " + refused->Message);
      simulate = true;
    } else if (a == "--sync") {
      auto mode = pacing::SyncModeByName(v);
      if (!mode) return bad();
      sim.Sync = *mode;
      // SyncGiven records that the mode was typed, which sim.Sync alone cannot show when it equals
      // the default.
      o.SyncGiven = pacingFlags = true;
    } else if (a == "--frame-delay") {
      if (v == "auto") {
        // An empty FrameDelay means auto; the reset also undoes a number from an earlier
        // --frame-delay, so the last one counts.
        sim.FrameDelay.reset();
      } else {
        auto ms = Number(v);
        if (!ms || *ms < 0 || *ms > 14) return bad();
        sim.FrameDelay = std::chrono::milliseconds(*ms);
      }
      o.FrameDelayGiven = pacingFlags = true;
    } else if (a == "--rate-control") {
      if (v != "on" && v != "off") return bad();
      sim.RateControl = v == "on";
      pacingFlags = true;
    } else if (a == "--config") {
      if (v.empty()) return bad();
      o.Config = v;
    } else if (a == "--key" || a == "--pad") {
      // Both options share one form: "KeyA@10-20" holds KeyA for ticks 10 to 20. The range is read
      // before the name, so a bad range is reported first.
      const size_t at = v.find('@');
      if (at == std::string::npos) return bad();
      auto r = TickRange(std::string_view(v).substr(at + 1));
      if (!r) return bad();
      const std::string_view name = std::string_view(v).substr(0, at);
      if (a == "--key") {
        auto k = platform::KeyByName(name);
        if (!k) return Unreadable("--key: no key named \"" + std::string(name) + "\"");
        o.Keys.push_back({*k, r->first, r->second});
      } else {
        auto n = Number(name);
        if (!n || *n < 0 || *n >= platform::kStandardButtons) return bad();
        o.Pads.push_back({*n, r->first, r->second});
      }
    } else if (a == "--click") {
      // "100,50@7" becomes X 100, Y 50, At 7. The position is not compared with W and H, which a
      // later --size may still change.
      const size_t at = v.find('@');
      if (at == std::string::npos) return bad();
      auto xy = Pair(std::string_view(v).substr(0, at));
      auto t = Number(std::string_view(v).substr(at + 1));
      if (!xy || !t || *t < 1) return bad();
      o.Clicks.push_back({xy->first, xy->second, *t});
    } else if (a == "--size") {
      auto wh = Pair(v);
      if (!wh || wh->first < 1 || wh->second < 1) return bad();
      o.W = wh->first;
      o.H = wh->second;
    } else if (a == "--png") {
      o.PNG = v;
    } else if (a == "--png-at") {
      const size_t colon = v.find(':');
      if (colon == std::string::npos) return bad();
      auto t = Number(std::string_view(v).substr(0, colon));
      if (!t || *t < 1 || colon + 1 == v.size()) return bad();
      o.PNGAt.push_back({*t, v.substr(colon + 1)});
    } else if (a == "--wav" || a == "--machine-wav") {
      (a == "--wav" ? o.WAV : o.MachineWAV) = v;
    } else if (a == "--debug" || a == "--symbols" || a == "--sound-symbols") {
      if (v.empty()) return bad();
      (a == "--debug" ? o.Debug : a == "--symbols" ? o.Symbols : o.SoundSymbols) = v;
    } else {
      return Unreadable("unknown option " + a);
    }
  }
  // Rules between options wait until the loop is over, because a partner may come later on the
  // line.
  if (pacingFlags && !simulate) return Unreadable("--sync, --frame-delay and --rate-control go with --pacing-sim only");
  // RunAhead and Ticks come from options that also serve a normal run; with neither given they
  // become 0 and 600. o.RunAhead itself stays empty then, so the caller can still tell that it was
  // not typed. PacingSim is set only here, so its presence means a simulation was asked for.
  if (simulate) {
    sim.RunAhead = o.RunAhead.value_or(0);
    sim.Ticks = o.Frames.value_or(kDefaultFrames);
    o.PacingSim = sim;
  }
  if ((o.Symbols || o.SoundSymbols) && !o.Debug) return Unreadable("--symbols and --sound-symbols go with --debug");
  // A recording played back is all that changes its machine.
  if (o.Replay && o.LoadState) return Unreadable("--load-state and --replay do not go together");
  // An empty Zips, or Classic and Plus both set, can come out of here; callers must be ready for
  // either.
  return o;
}

}  // namespace headless
