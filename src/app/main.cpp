// raidline: the emulator in a window. Reads the command line (--help and
// --version answer there and end), builds the cabinet on the SDL platform and runs it; when the cabinet cannot be built
// (no ROM set, missing ROM files, an unreadable zip, no sound output) it
// shows the problem in a small window instead and ends with status 1.

#include <cstdio>
#include <cstdlib>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/args.h"
#include "app/error_screen.h"
#include "cabinet/cabinet.h"
#include "common/version.h"
#include "files/log.h"
#include "platform/sdl/platform.h"
#include "platform/system.h"
#ifdef RAIDLINE_HAS_IMGUI
#include "debugui/window.h"
#endif

namespace {

using platform::sdl::Platform;

// Logs message, shows it until the user presses Escape or closes the window,
// and ends the process with status 1.
[[noreturn]] void ShowError(std::unique_ptr<Platform> host, const std::string& message) {
  files::Log(message);
  host->Window().SetTitle("Raidline - ROM problem");
  host->Window().SetSize(960, 720);
  {
    app::ErrorScreen screen(message, host->Input());
    (void)host->Run(screen);  // however it ends, the program ends the same way
  }
  host.reset();
  std::exit(1);
}

#ifdef RAIDLINE_HAS_IMGUI
// Runs the game with the debugger's window beside it, open from the start
// with --debugger, else on the Debugger command. A label file that cannot be
// read is logged and the debugger goes without it.
std::expected<void, common::Error> RunGame(Platform& host, cabinet::Cabinet& game,
                                           const app::CommandLine& commandLine) {
  debugui::Window debugger(game);
  for (const auto& [side, path] :
       {std::pair{board::Side::kMain, commandLine.Symbols}, std::pair{board::Side::kSound, commandLine.SoundSymbols}}) {
    if (path.empty()) continue;
    if (auto loaded = debugger.LoadSymbols(side, path); !loaded) files::Log(loaded.error().Message);
  }
  game.SetDebuggerOpener(&debugger);
  host.SetSideWindow(&debugger);
  if (commandLine.Debugger) {
    if (auto opened = debugger.Open(); !opened) files::Log(opened.error().Message);
  }
  auto ended = host.Run(game);
  host.SetSideWindow(nullptr);
  game.SetDebuggerOpener(nullptr);
  return ended;
}
#else
// A build without the debugger's window: the Debugger command says so.
std::expected<void, common::Error> RunGame(Platform& host, cabinet::Cabinet& game, const app::CommandLine&) {
  return host.Run(game);
}
#endif

}  // namespace

int main(int argc, char** argv) {
  platform::IgnoreFileSizeSignal();

  const std::vector<std::string> arguments = platform::Arguments(argc, argv);
  std::vector<std::string_view> args(arguments.begin(), arguments.end());
  app::CommandLine commandLine = app::ParseArgs(args);
  // Answered before anything opens a window or reads a file.
  if (commandLine.Help) {
    std::fputs(app::kUsage, stdout);
    return 0;
  }
  if (commandLine.Version) {
    std::printf("raidline %.*s\n", static_cast<int>(common::kVersion.size()), common::kVersion.data());
    return 0;
  }

  auto opened = Platform::Open();
  if (!opened) {
    // No window to show anything in: the log is all there is.
    files::Log(opened.error().Message);
    return 1;
  }
  std::unique_ptr<Platform> host = std::move(*opened);

  auto built = cabinet::Cabinet::Create(
      cabinet::CabinetOptions{.ZipPaths = commandLine.ZipPaths,
                              .View = cabinet::StartViewFromFlags(commandLine.Classic, commandLine.Plus),
                              .RecordPath = commandLine.RecordPath,
                              .RunAhead = commandLine.RunAhead,
                              .SteerSound = true},
      {host->Input(), host->Window(), host->Audio(), host->Pacing()});
  if (!built) ShowError(std::move(host), built.error().Message);
  std::unique_ptr<cabinet::Cabinet> game = std::move(*built);

  // Three times the 384 by 216 landscape picture; the user may resize.
  host->Window().SetTitle("Raidline");
  host->Window().SetSize(1152, 648);
  host->Window().SetResizable(true);

  auto ended = RunGame(*host, *game, commandLine);
  game->Close();
  game.reset();  // its texture and sound player belong to the platform, which goes next
  host.reset();
  if (!ended) {
    files::Log(ended.error().Message);
    return 1;
  }
  return 0;
}
