#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace cabinet::testing {

// A fresh folder under the system's temporary folder, removed with
// everything in it when the value goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  const std::filesystem::path& Dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

// What the two CPUs do once the picture is set up.
enum class Program {
  Idle,  // the main CPU spins on one jump, the sound CPU halts
  Busy,  // both run a tight loop of loads, stores, arithmetic and stack work
};

// Both programs first count the machine's starts in RAM (CPU address 0x4010),
// fill the tilemap with tile codes, colour the columns, switch the stars on
// and set the first sound generator's channel A to a steady tone.
inline constexpr size_t kStartsAt = 0x010;  // offset into the main RAM

// Writes a zip archive holding the fourteen files of a ROM set with the given
// programs, patterned graphics and a colourful PROM. With `skip`, that file is
// left out. Returns what went wrong, or an empty string.
std::string WriteROMSet(const std::string& zipPath, Program prog = Program::Idle, const std::string& skip = "");

std::vector<uint8_t> ReadFile(const std::string& path);

}  // namespace cabinet::testing
