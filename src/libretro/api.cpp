// The libretro API, version 1: the retro_* functions a front end calls,
// turned into calls on one Core. The API keeps its state in the process (a
// front end loads one game per copy of the library), so this file holds the
// front end's callbacks and the running Core.

#include <libretro.h>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "board/render.h"
#include "common/version.h"
#include "libretro/core.h"
#include "libretro/core_options.h"
#include "video/landscape.h"

namespace {

// The rotation the front end applies to the board's sideways picture to
// stand it upright: three quarter turns counter-clockwise, one clockwise.
constexpr unsigned kUprightRotation = 3;
// An analog stick past half way counts as the direction.
constexpr int kStickThreshold = 0x4000;

// Filled in by the retro_set_* functions. Environment, SoundBatch and Log may be null and are
// tested before use; Video, PollInput and InputState are called untested, so the front end must
// have set them before its first retro_run with a game loaded.
struct Frontend {
  retro_environment_t Environment = nullptr;
  retro_video_refresh_t Video = nullptr;
  retro_audio_sample_batch_t SoundBatch = nullptr;
  retro_input_poll_t PollInput = nullptr;
  retro_input_state_t InputState = nullptr;
  retro_log_printf_t Log = nullptr;
};

Frontend frontend;
// Null while no game is loaded: retro_load_game sets it, and retro_unload_game and retro_deinit
// empty it. AskRotation, DeclareMemory and TakeOptionChanges use it untested, so they may be
// called only once it is set.
std::unique_ptr<libretro::Core> core;

void Log(retro_log_level level, const std::string& text) {
  if (frontend.Log) {
    // The text goes in as an argument and not as the format, so a percent sign in a path or
    // message is printed as it stands.
    frontend.Log(level, "Raidline: %s\n", text.c_str());
  } else {
    std::fprintf(stderr, "Raidline: %s\n", text.c_str());
  }
}

// False means that the front end refused or does not know the command, or that no environment
// callback is set yet; callers fall back the same way for each.
bool Ask(unsigned command, void* data) { return frontend.Environment && frontend.Environment(command, data); }

// The core options in the front end's structures; their text lives in
// libretro::CoreOptionList, which lasts as long as the library.
// The list in the form of one version of the interface
// (retro_core_option_v2_definition or retro_core_option_definition), ended
// by an empty entry.
template <typename Definition>
std::vector<Definition> OptionDefinitions() {
  std::vector<Definition> list;
  for (const libretro::CoreOption& option : libretro::CoreOptionList()) {
    Definition def{};
    def.key = option.Key.c_str();
    def.desc = option.Desc.c_str();
    def.info = option.Info.c_str();
    // The older structure has no such fields, so these lines must not be compiled for it.
    if constexpr (std::is_same_v<Definition, retro_core_option_v2_definition>) {
      def.desc_categorized = option.DescInCategory.c_str();
      def.category_key = option.Category.empty() ? nullptr : option.Category.c_str();
    }
    // The front end finds the end of the values by an empty entry. The bound leaves the last slot
    // as def{} zeroed it, so with 128 slots at most 127 values are passed on.
    for (size_t i = 0; i < option.Values.size() && i + 1 < RETRO_NUM_CORE_OPTION_VALUES_MAX; i++)
      def.values[i] = {option.Values[i].Value.c_str(), option.Values[i].Label.c_str()};
    def.default_value = option.Default.c_str();
    list.push_back(def);
  }
  list.push_back({});
  return list;
}

void DeclareOptions() {
  // Static, as are the tables below, so that the pointers handed over stay valid after the call
  // and a repeated call builds nothing again.
  static const auto kV2 = OptionDefinitions<retro_core_option_v2_definition>();
  static const auto kV1 = OptionDefinitions<retro_core_option_definition>();
  static retro_core_option_v2_category categories[] = {
      {"dip", "DIP switches",
       "The game's switch banks, as its operator set them. Each takes effect at the next reset."},
      {nullptr, nullptr, nullptr}};
  static retro_core_options_v2 options{categories, const_cast<retro_core_option_v2_definition*>(kV2.data())};
  unsigned version = 0;
  // A front end that does not answer counts as version 0, and neither form of the list is sent to
  // it.
  if (!Ask(RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION, &version)) version = 0;
  if (version >= 2) {
    Ask(RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2, &options);
  } else if (version >= 1) {
    Ask(RETRO_ENVIRONMENT_SET_CORE_OPTIONS, const_cast<retro_core_option_definition*>(kV1.data()));
  }
}

libretro::CoreChoices AskChoices() {
  return libretro::ChoicesFrom([](std::string_view key) -> std::optional<std::string> {
    // A string_view need not end in a null character, which the front end's C interface relies on,
    // so the key is copied.
    const std::string name(key);
    retro_variable variable{name.c_str(), nullptr};
    // The front end may accept the question and still leave the value null; both cases become
    // nullopt, and ChoicesFrom decides what an option without an answer means.
    if (!Ask(RETRO_ENVIRONMENT_GET_VARIABLE, &variable) || !variable.value) return std::nullopt;
    return std::string(variable.value);
  });
}

retro_game_geometry Geometry() {
  // Without a Core the landscape size stands in, so that the function can be called with no game
  // loaded.
  const auto [w, h] = core ? core->PictureSize() : std::array<int, 2>{video::kLandscapeW, video::kLandscapeH};
  // Square pixels, as the program shows them; with the front end turning
  // the picture, the aspect of the picture it stands upright.
  const bool turned = core && core->Choices().FrontendRotates && !core->Choices().Landscape;
  // A picture of, say, 256 by 224 gives 224 / 256 = 0.875 when the front end turns it and 256 /
  // 224 = 1.14 when it does not.
  const float aspect =
      turned ? static_cast<float>(h) / static_cast<float>(w) : static_cast<float>(w) / static_cast<float>(h);
  // The base size follows the current options but the maximum stays fixed, because SET_GEOMETRY
  // cannot raise it later; a picture size that an option can select has to fit within it.
  return {.base_width = static_cast<unsigned>(w),
          .base_height = static_cast<unsigned>(h),
          .max_width = static_cast<unsigned>(video::kLandscapeW),
          .max_height = static_cast<unsigned>(board::kScreenWidth),
          .aspect_ratio = aspect};
}

void AskRotation() {
  // The 0 is sent as well, since it undoes a rotation asked for under earlier options.
  unsigned rotation = core->Choices().FrontendRotates && !core->Choices().Landscape ? kUprightRotation : 0;
  Ask(RETRO_ENVIRONMENT_SET_ROTATION, &rotation);
}

void DeclareInput() {
  // These are labels for the front end's menus and map nothing themselves; ReadControls does the
  // reading, so a button changed there must be changed here too. The entry with a null description
  // ends the list.
  static const retro_input_descriptor kDescriptors[] = {
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_LEFT, "Left"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_RIGHT, "Right"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_UP, "Up"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_DOWN, "Down"},
      {0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, RETRO_DEVICE_ID_ANALOG_X, "Left / Right"},
      {0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, RETRO_DEVICE_ID_ANALOG_Y, "Up / Down"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_B, "Fire"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_A, "Bomb"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_SELECT, "Coin"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_START, "Start 1"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_X, "Start 2"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_Y, "Start 2"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_L3, "Service"},
      {1, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_START, "Start 2"},
      {0, 0, 0, 0, nullptr},
  };
  Ask(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS, const_cast<retro_input_descriptor*>(kDescriptors));
}

// The main CPU's address space: program ROM, work RAM, video RAM (mirrored
// once) and object RAM (mirrored seven times), then nothing up to 0xFFFF.
void DeclareMemory() {
  // The descriptors point straight into the Core's memory, so they hold no longer than that Core
  // and are declared anew for each game loaded.
  const session::Session::Memories memory = core->Memory();
  static std::array<retro_memory_descriptor, 5> descriptors;
  // Assigned apart from the declaration, since a static's initializer would run for the first game
  // only. An address belongs to an entry when its bits under select equal start, and the
  // disconnect bits are then dropped: 0x4C12 & 0xF800 is 0x4800, video RAM, and without 0x0400 it
  // reaches offset 0x012, the same byte as 0x4812.
  descriptors = {{
      {.flags = RETRO_MEMDESC_CONST,
       .ptr = const_cast<uint8_t*>(memory.Rom.data()),
       .offset = 0,
       .start = 0x0000,
       .select = 0xC000,
       .disconnect = 0,
       .len = memory.Rom.size(),
       .addrspace = nullptr},
      {.flags = RETRO_MEMDESC_SYSTEM_RAM,
       .ptr = memory.Ram.data(),
       .offset = 0,
       .start = 0x4000,
       .select = 0xF800,
       .disconnect = 0,
       .len = memory.Ram.size(),
       .addrspace = nullptr},
      {.flags = RETRO_MEMDESC_VIDEO_RAM,
       .ptr = memory.VideoRam.data(),
       .offset = 0,
       .start = 0x4800,
       .select = 0xF800,
       .disconnect = 0x0400,
       .len = memory.VideoRam.size(),
       .addrspace = nullptr},
      {.flags = RETRO_MEMDESC_VIDEO_RAM,
       .ptr = memory.ObjectRam.data(),
       .offset = 0,
       .start = 0x5000,
       .select = 0xF800,
       .disconnect = 0x0700,
       .len = memory.ObjectRam.size(),
       .addrspace = nullptr},
      {.flags = 0,
       .ptr = nullptr,
       .offset = 0,
       .start = 0,
       .select = 0xFFFF,
       .disconnect = 0,
       .len = 0,
       .addrspace = nullptr},
  }};
  static retro_memory_map map;
  map = {descriptors.data(), static_cast<unsigned>(descriptors.size())};
  Ask(RETRO_ENVIRONMENT_SET_MEMORY_MAPS, &map);
}

bool Held(unsigned port, unsigned id) { return frontend.InputState(port, RETRO_DEVICE_JOYPAD, 0, id) != 0; }

int Stick(unsigned axis) { return frontend.InputState(0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, axis); }

board::ControlLines ReadControls() {
  // The front end refreshes its input here, so this comes before the first Stick or Held of the
  // frame.
  frontend.PollInput();
  // Left and up are negative. With the threshold at 16384, an x of -20000 counts as left and one
  // of 10000 as neither direction.
  const int x = Stick(RETRO_DEVICE_ID_ANALOG_X), y = Stick(RETRO_DEVICE_ID_ANALOG_Y);
  // The pad and the stick are joined by "or", so the pad held left with the stick pushed right
  // reports both directions at once.
  return {.Left = Held(0, RETRO_DEVICE_ID_JOYPAD_LEFT) || x < -kStickThreshold,
          .Right = Held(0, RETRO_DEVICE_ID_JOYPAD_RIGHT) || x > kStickThreshold,
          .Up = Held(0, RETRO_DEVICE_ID_JOYPAD_UP) || y < -kStickThreshold,
          .Down = Held(0, RETRO_DEVICE_ID_JOYPAD_DOWN) || y > kStickThreshold,
          .Fire = Held(0, RETRO_DEVICE_ID_JOYPAD_B),
          .Bomb = Held(0, RETRO_DEVICE_ID_JOYPAD_A),
          .Coin = Held(0, RETRO_DEVICE_ID_JOYPAD_SELECT),
          .Service = Held(0, RETRO_DEVICE_ID_JOYPAD_L3),
          .Start1 = Held(0, RETRO_DEVICE_ID_JOYPAD_START),
          .Start2 = Held(0, RETRO_DEVICE_ID_JOYPAD_X) || Held(0, RETRO_DEVICE_ID_JOYPAD_Y) ||
                    Held(1, RETRO_DEVICE_ID_JOYPAD_START)};
}

// The options the front end changed, applied; a new size or rotation of
// the picture told to it.
void TakeOptionChanges() {
  bool updated = false;
  if (!Ask(RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE, &updated) || !updated) return;
  // A copy, so that the old values are still there to compare once SetChoices has replaced them.
  const libretro::CoreChoices before = core->Choices();
  core->SetChoices(AskChoices());
  const libretro::CoreChoices& after = core->Choices();
  // Other options change neither the picture's size nor its rotation, so the front end need not be
  // told.
  if (after.Landscape == before.Landscape && after.FrontendRotates == before.FrontendRotates) return;
  AskRotation();
  // Geometry reads the Core's current choices, so it has to run after SetChoices.
  retro_game_geometry geometry = Geometry();
  Ask(RETRO_ENVIRONMENT_SET_GEOMETRY, &geometry);
}

}  // namespace

extern "C" {

RETRO_API unsigned retro_api_version(void) { return RETRO_API_VERSION; }

RETRO_API void retro_set_environment(retro_environment_t environment) {
  frontend.Environment = environment;
  retro_log_callback log{};
  // A front end without a log interface leaves this null, and Log then writes to standard error.
  frontend.Log = Ask(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &log) ? log.log : nullptr;
  // Declared this early because retro_load_game asks for the options' values, which the front end
  // can give only for options it knows.
  DeclareOptions();
}
RETRO_API void retro_set_video_refresh(retro_video_refresh_t video) { frontend.Video = video; }
// The callback for single samples is dropped: retro_run hands over sound in batches only.
RETRO_API void retro_set_audio_sample(retro_audio_sample_t) {}
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t batch) { frontend.SoundBatch = batch; }
RETRO_API void retro_set_input_poll(retro_input_poll_t poll) { frontend.PollInput = poll; }
RETRO_API void retro_set_input_state(retro_input_state_t state) { frontend.InputState = state; }

RETRO_API void retro_init(void) {}
RETRO_API void retro_deinit(void) { core.reset(); }

RETRO_API void retro_get_system_info(retro_system_info* info) {
  *info = {};
  info->library_name = "Raidline";
  info->library_version = common::kVersion.data();
  info->valid_extensions = "zip";
  // The front end passes a path instead of the file's content, which is why retro_load_game looks
  // at path alone.
  info->need_fullpath = true;
  // The front end must hand over the zip itself, not unpack it.
  info->block_extract = true;
}

RETRO_API void retro_get_system_av_info(retro_system_av_info* info) {
  *info = {};
  info->geometry = Geometry();
  info->timing = {.fps = libretro::kFramesPerSecond, .sample_rate = libretro::kSampleRate};
}

// The choice of device is ignored; ReadControls reads the same buttons and stick whatever is
// plugged in.
RETRO_API void retro_set_controller_port_device(unsigned, unsigned) {}

RETRO_API void retro_reset(void) {
  if (core) core->Reset();
}

RETRO_API void retro_run(void) {
  if (!core) return;
  // Taken before the frame runs, so that its picture already has the size and rotation just
  // announced.
  TakeOptionChanges();
  core->RunFrame(ReadControls());
  const libretro::Frame frame = core->Picture();
  // The last argument is the length of a row in bytes, not pixels: a width of 256 gives 1024.
  frontend.Video(frame.Pixels.data(), static_cast<unsigned>(frame.Width), static_cast<unsigned>(frame.Height),
                 static_cast<size_t>(frame.Width) * sizeof(uint32_t));
  const std::span<const int16_t> sound = core->Sound();
  // The callback counts stereo pairs, not single values: 1470 values of left and right in turn are
  // 735 pairs.
  if (frontend.SoundBatch && !sound.empty()) frontend.SoundBatch(sound.data(), sound.size() / 2);
}

RETRO_API size_t retro_serialize_size(void) { return core ? core->StateSize() : 0; }

RETRO_API bool retro_serialize(void* data, size_t size) {
  // The buffer belongs to the front end and is size bytes long; without a game or a buffer the
  // answer is false and nothing is written.
  return core && data && core->Save(std::span<uint8_t>(static_cast<uint8_t*>(data), size));
}

RETRO_API bool retro_unserialize(const void* data, size_t size) {
  if (!core) return false;
  if (!data) {
    Log(RETRO_LOG_WARN, "state refused: no data");
    return false;
  }
  // A refusal is logged with its reason, because the front end itself learns no more than false.
  auto loaded = core->Load(std::span<const uint8_t>(static_cast<const uint8_t*>(data), size));
  if (!loaded) Log(RETRO_LOG_WARN, "state refused: " + loaded.error().Message);
  return loaded.has_value();
}

RETRO_API void retro_cheat_reset(void) {}
RETRO_API void retro_cheat_set(unsigned, bool, const char*) {}

RETRO_API bool retro_load_game(const retro_game_info* game) {
  if (!game || !game->path) {
    Log(RETRO_LOG_ERROR, "no ROM set given: the core needs the set's zip (raidline.zip)");
    return false;
  }
  retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
  // retro_run sends pixels of 32 bits, so a front end that refuses the format cannot show them.
  // Asked before the Core is created, so a refusal leaves nothing to undo.
  if (!Ask(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
    Log(RETRO_LOG_ERROR, "the front end does not take XRGB8888 pictures");
    return false;
  }
  const char* saveDir = nullptr;
  // The front end may also answer yes and leave the pointer null; both cases reach Create as an
  // empty SaveDir.
  if (!Ask(RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY, &saveDir)) saveDir = nullptr;
  auto created =
      libretro::Core::Create({.RomPath = game->path, .SaveDir = saveDir ? saveDir : "", .Choices = AskChoices()});
  if (!created) {
    Log(RETRO_LOG_ERROR, created.error().Message);
    return false;
  }
  // Replaced only after Create has succeeded, so a failed load leaves core as it was. The calls
  // below read core and must come after this.
  core = std::move(*created);
  if (saveDir && *saveDir && !core->OwnsStats()) {
    Log(RETRO_LOG_INFO, "another instance saves the statistics; this one counts its own frames only");
  }
  DeclareInput();
  DeclareMemory();
  AskRotation();
  uint64_t quirks = 0;  // states are whole, deterministic and of one size
  Ask(RETRO_ENVIRONMENT_SET_SERIALIZATION_QUIRKS, &quirks);
  return true;
}

RETRO_API bool retro_load_game_special(unsigned, const retro_game_info*, size_t) { return false; }

RETRO_API void retro_unload_game(void) {
  // Close needs the Core still alive, so it comes before the reset; with no game loaded, neither
  // does anything.
  if (core) core->Close();
  core.reset();
}

RETRO_API unsigned retro_get_region(void) { return RETRO_REGION_NTSC; }

RETRO_API void* retro_get_memory_data(unsigned id) {
  // Work RAM is the one kind offered here. The pointer leads into the Core and ends with it, and
  // retro_get_memory_size must accept the same id, so that pointer and size describe the same
  // memory.
  if (!core || id != RETRO_MEMORY_SYSTEM_RAM) return nullptr;
  return core->Memory().Ram.data();
}

RETRO_API size_t retro_get_memory_size(unsigned id) {
  if (!core || id != RETRO_MEMORY_SYSTEM_RAM) return 0;
  return core->Memory().Ram.size();
}

}  // extern "C"
