#pragma once

// A small libretro front end for the tests: it dlopens the built core, hands
// it the callbacks and remembers everything the core sends and asks.

#include <libretro.h>

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace libretro::testing {

// A picture the core sent: its size and its XRGB8888 pixels.
struct SentFrame {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;
  friend bool operator==(const SentFrame&, const SentFrame&) = default;
};

// The RetroPad buttons held in a frame (bits by RETRO_DEVICE_ID_JOYPAD_*)
// on ports 0 and 1, and port 0's left stick.
struct PadsHeld {
  uint32_t Port0 = 0, Port1 = 0;
  int16_t StickX = 0, StickY = 0;
};

constexpr uint32_t Button(unsigned id) { return uint32_t{1} << id; }

// One copy of the core library, loaded as a front end loads it: a copy of
// the file opened on its own is an instance of its own, as a front end's
// second instance for run-ahead is. Its callbacks reach the Frontend that
// last called into it.
class Frontend {
 public:
  // optionsVersion: what the front end answers to GET_CORE_OPTIONS_VERSION.
  explicit Frontend(const std::string& library, unsigned optionsVersion = 2);
  ~Frontend();
  Frontend(const Frontend&) = delete;
  Frontend& operator=(const Frontend&) = delete;

  // retro_load_game on the zip, or on no game at all.
  bool Load(const std::string& zip);
  bool LoadNoGame();
  void Run(const PadsHeld& pads = {});
  void Reset();
  std::vector<uint8_t> Serialize();
  bool Unserialize(std::span<const uint8_t> state);
  size_t SerializeSize();
  retro_system_info SystemInfo();
  retro_system_av_info AvInfo();
  void* MemoryData(unsigned id);
  size_t MemorySize(unsigned id);
  unsigned ApiVersion();

  // What the front end answers.
  std::map<std::string, std::string> Variables;  // GET_VARIABLE; a missing key is not answered
  bool VariablesChanged = false;                 // GET_VARIABLE_UPDATE, cleared when asked
  std::string SaveDir;                           // GET_SAVE_DIRECTORY; empty: none

  // What the core sent and asked.
  std::string Log;
  SentFrame Frame;
  std::vector<int16_t> Sound;  // every sample, left and right interleaved
  size_t RunSamples = 0;       // sample frames of the last Run
  std::optional<unsigned> Rotation;
  std::optional<retro_game_geometry> Geometry;
  std::optional<uint64_t> Quirks;
  std::vector<retro_memory_descriptor> Memory;
  // The options the core declared: key to its values, and the category of
  // each (empty without one); OptionsCall is the environment call used.
  std::map<std::string, std::vector<std::string>> Options;
  std::map<std::string, std::string> Categories;
  unsigned OptionsCall = 0;
  std::vector<retro_input_descriptor> Descriptors;

  // The callbacks, for the trampolines.
  bool Environment(unsigned command, void* data);
  void Video(const void* data, unsigned width, unsigned height, size_t pitch);
  size_t SoundBatch(const int16_t* data, size_t frames);
  int16_t InputState(unsigned port, unsigned device, unsigned index, unsigned id) const;

 private:
  template <typename F>
  F Symbol(const char* name);
  void Enter();

  void* library_ = nullptr;
  unsigned optionsVersion_;
  bool loaded_ = false;
  PadsHeld pads_;
};

}  // namespace libretro::testing
