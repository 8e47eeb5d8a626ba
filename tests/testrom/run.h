#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// Running raidline-headless on the self-test cartridge, for the whole-program
// tests of this folder.
namespace testrom {

// A fresh output folder for one test.
inline std::filesystem::path OutDir(const std::string& name) {
  std::filesystem::path d = std::filesystem::path(RAIDLINE_TESTROM_OUT) / name;
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  return d;
}

// Runs raidline-headless on the cartridge with the given options; its exit
// status.
inline int Headless(const std::string& args) {
  std::string cmd = std::string("'") + RAIDLINE_HEADLESS + "' " + args + " '" + RAIDLINE_TESTROM_ZIP + "' > /dev/null";
  return std::system(cmd.c_str());
}

}  // namespace testrom
