#pragma once

#include <cstddef>
#include <string>

#include "support/files.h"
#include "support/temp_dir.h"

namespace cabinet::testing {

using TempDir = testsupport::TempDir;
using testsupport::ReadFile;

// What the two CPUs do once the picture is set up.
enum class Program {
  kIdle,  // the main CPU spins on one jump, the sound CPU halts
  kBusy,  // both run a tight loop of loads, stores, arithmetic and stack work
};

// Both programs first count the machine's starts in RAM (CPU address 0x4010),
// fill the tilemap with tile codes, colour the columns, switch the stars on
// and set the first sound generator's channel A to a steady tone.
inline constexpr size_t kStartsAt = 0x010;  // offset into the main RAM

// Writes a zip archive holding the fourteen files of a ROM set with the given
// programs, patterned graphics and a colourful PROM. With `skip`, that file is
// left out. Returns what went wrong, or an empty string.
std::string WriteROMSet(const std::string& zipPath, Program prog = Program::kIdle, const std::string& skip = "");

}  // namespace cabinet::testing
