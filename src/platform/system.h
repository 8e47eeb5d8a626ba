#pragma once

#include <optional>
#include <string>
#include <string_view>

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

#if defined(_WIN32)
// The characters that separate the folders of a path.
inline constexpr std::string_view kPathSeparators = "/\\";
// What an executable's file name ends with.
inline constexpr std::string_view kExecutableSuffix = ".exe";
// Whether a file dropped on the executable's icon is opened with it, as the
// Windows desktop does.
inline constexpr bool kOpensFilesDroppedOnExecutable = true;
#else
inline constexpr std::string_view kPathSeparators = "/";
inline constexpr std::string_view kExecutableSuffix = "";
inline constexpr bool kOpensFilesDroppedOnExecutable = false;
#endif

}  // namespace platform
