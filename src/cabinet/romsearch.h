#pragma once

#include <array>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/roms.h"
#include "common/error.h"

namespace cabinet {

// The archive names looked for when no ROM zip is named on the command line.
inline constexpr std::array<std::string_view, 1> kRomZipNames{"raidline.zip"};

// The folders searched for the ROM zip, in order: "." (the working folder);
// when the executable's path is known, its folder D, D/roms, the sibling
// folder D/../Resources (an application bundle's resources) and D's third
// ancestor D/../../.. (a build tree's top), with ".." resolved; then the
// user's home folder when it is known.
std::vector<std::string> SearchDirs();

// The same list for a given executable path and home folder; either may be
// absent, which leaves its folders out.
std::vector<std::string> SearchDirs(const std::optional<std::string>& exePath, const std::optional<std::string>& home);

// The absolute paths of the candidate zips that exist in SearchDirs(), in
// search order and each once (when the executable sits in the working folder,
// "." and its folder name the same file). Possibly empty.
std::vector<std::string> FindRoms();

// The same over the given folders; relative ones are taken against the
// working folder.
std::vector<std::string> FindRoms(const std::vector<std::string>& dirs);

// The text shown to the user when assets::Load(zipPaths) failed with err:
// "ROM set not found." with a hint when zipPaths is empty; the archive that
// would not open when that was the reason; otherwise the archives that were
// read, by base name, and the files the set still lacks (err.MissingFiles),
// four to a line.
std::string RomProblem(const common::Error& err, const std::vector<std::string>& zipPaths);

// The ROM set from archives named on the command line: all are read together,
// a later archive's entry winning over an earlier one of the same name, so a
// set may be spread over several. The error's message is RomProblem's text;
// its missing files are the set's.
std::expected<assets::Roms, common::Error> LoadNamed(const std::vector<std::string>& zipPaths);

// The ROM set from the archives the search found (FindRoms' list): each is
// read on its own, in search order, and the first that holds the whole set is
// used, so a broken or partial copy elsewhere cannot spoil a good one. When
// none does, the error is the first archive's problem in RomProblem's words
// but with the archive's full path where the base name would stand ("Could
// not load the ROMs:\n/home/ann/raidline.zip: Not a zip archive", or that
// path alone under "Found:"); with no archive at all, "ROM set not found.".
std::expected<assets::Roms, common::Error> LoadFound(const std::vector<std::string>& found);

}  // namespace cabinet
