#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What differs between the operating systems the program is built for: where
// a user's files go, where the program itself lies, and how paths are
// written. Everything else in the program is the same on all of them.

// The user's configuration folder: %AppData% on Windows,
// ~/Library/Application Support on macOS, elsewhere $XDG_CONFIG_HOME when it
// is an absolute path (a relative one is invalid and ignored), else
// ~/.config. Empty when it cannot be determined.
std::string ConfigHome();

// Where this program's executable lies, when the system tells.
std::optional<std::string> ExecutablePath();

// The user's home folder (%USERPROFILE% on Windows, $HOME elsewhere), when it
// is set and not empty.
std::optional<std::string> HomeFolder();

// Where the user keeps pictures and videos: on Linux the folders the user's
// dirs file names (XDG_PICTURES_DIR and XDG_VIDEOS_DIR in user-dirs.dirs of
// the configuration folder), else ~/Pictures and ~/Videos; on Windows the
// Pictures and Videos known folders. Empty when no home folder is known.
std::string PicturesFolder();
std::string VideosFolder();

// The program's command-line arguments after its own name, in UTF-8. On
// Windows they are taken from the wide-character command line (argv there is
// in the ANSI code page, which cannot hold most names); elsewhere they are
// argv as it is.
std::vector<std::string> Arguments(int argc, char** argv);

// Makes a write beyond the file size limit (RLIMIT_FSIZE) fail like any other
// write instead of ending the program; saving is best effort. Nothing to do
// where there is no such signal.
void IgnoreFileSizeSignal();

// Creates a new, empty folder of the user's own in the system's temporary
// folder, its name starting with prefix; its path, or nothing when none could
// be made.
std::optional<std::string> MakeTempFolder(std::string_view prefix);

#if defined(_WIN32)
// What an executable's file name ends with.
inline constexpr std::string_view kExecutableSuffix = ".exe";
// Whether a file dropped on the executable's icon is opened with it, as the
// Windows desktop does.
inline constexpr bool kOpensFilesDroppedOnExecutable = true;
#else
inline constexpr std::string_view kExecutableSuffix = "";
inline constexpr bool kOpensFilesDroppedOnExecutable = false;
#endif

}  // namespace platform
