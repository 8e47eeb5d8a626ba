/*
 * Drives a libretro core from the tests: each method looks up the core's exported function by name
 * and calls it, and the core answers through callbacks registered in the constructor. Those
 * callbacks carry no context argument, so free functions forward them to the Frontend held in one
 * shared pointer, which Enter sets. What the core sends piles up in public fields that the tests
 * read between calls. Construction registers the callbacks and initialises the core, and
 * destruction unloads a loaded game before deinitialising.
 */
#include "frontend.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <stdexcept>

namespace libretro::testing {

namespace {

Frontend* current = nullptr;  // the Frontend whose call into the core is running

bool EnvironmentCall(unsigned command, void* data) { return current->Environment(command, data); }
void VideoCall(const void* data, unsigned width, unsigned height, size_t pitch) {
  current->Video(data, width, height, pitch);
}
// Single samples are dropped, so Sound and RunSamples count only what arrives in batches.
void SampleCall(int16_t, int16_t) {}
size_t SoundBatchCall(const int16_t* data, size_t frames) { return current->SoundBatch(data, frames); }
// Nothing to poll: Run stores the pads before retro_run, so they stay the same for the whole
// frame.
void PollCall() {}
int16_t InputStateCall(unsigned port, unsigned device, unsigned index, unsigned id) {
  return current->InputState(port, device, index, id);
}

// The level is dropped and nothing is added between messages. Text beyond 1023 characters is cut
// off by the buffer.
void LogCall(retro_log_level, const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  current->Log += text;
}

// Serves both option structs: each list ends at a null key, and each value list at a null value.
template <typename Definition>
void NoteOptions(Frontend& frontend, const Definition* definitions) {
  for (const Definition* def = definitions; def->key; def++) {
    std::vector<std::string>& values = frontend.Options[def->key];
    for (const retro_core_option_value* v = def->values; v->value; v++) values.emplace_back(v->value);
    // Only the version 2 definition has this field; with version 1 the branch is not compiled and
    // Categories stays empty.
    if constexpr (requires { def->category_key; }) {
      frontend.Categories[def->key] = def->category_key ? def->category_key : "";
    }
  }
}

}  // namespace

Frontend::Frontend(const std::string& library, unsigned optionsVersion) : optionsVersion_(optionsVersion) {
  // RTLD_LOCAL keeps the symbols of two loaded copies apart. Opening the same file twice would
  // give the same handle and shared globals, so a second instance needs its own copy of the file.
  library_ = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library_) throw std::runtime_error(std::string("dlopen: ") + dlerror());
  // Must precede the registrations, because a core may call the environment callback from within
  // retro_set_environment.
  Enter();
  Symbol<void (*)(retro_environment_t)>("retro_set_environment")(EnvironmentCall);
  Symbol<void (*)(retro_video_refresh_t)>("retro_set_video_refresh")(VideoCall);
  Symbol<void (*)(retro_audio_sample_t)>("retro_set_audio_sample")(SampleCall);
  Symbol<void (*)(retro_audio_sample_batch_t)>("retro_set_audio_sample_batch")(SoundBatchCall);
  Symbol<void (*)(retro_input_poll_t)>("retro_set_input_poll")(PollCall);
  Symbol<void (*)(retro_input_state_t)>("retro_set_input_state")(InputStateCall);
  Symbol<void (*)()>("retro_init")();
}

Frontend::~Frontend() {
  // The core may still log or ask for something while it unloads, so the callbacks must reach this
  // object until the library is closed.
  Enter();
  if (loaded_) Symbol<void (*)()>("retro_unload_game")();
  Symbol<void (*)()>("retro_deinit")();
  dlclose(library_);
  if (current == this) current = nullptr;
}

// The cast is unchecked: F has to match the exported function's C signature exactly.
template <typename F>
F Frontend::Symbol(const char* name) {
  void* symbol = dlsym(library_, name);
  if (!symbol) throw std::runtime_error(std::string("no symbol ") + name);
  return reinterpret_cast<F>(symbol);
}

void Frontend::Enter() { current = this; }

bool Frontend::Load(const std::string& zip) {
  Enter();
  // Only the path is given, with no data, so the core has to open the zip itself. The struct and
  // the path are borrowed for this call.
  retro_game_info game{.path = zip.c_str(), .data = nullptr, .size = 0, .meta = nullptr};
  loaded_ = Symbol<bool (*)(const retro_game_info*)>("retro_load_game")(&game);
  return loaded_;
}

bool Frontend::LoadNoGame() {
  Enter();
  loaded_ = Symbol<bool (*)(const retro_game_info*)>("retro_load_game")(nullptr);
  return loaded_;
}

void Frontend::Run(const PadsHeld& pads) {
  Enter();
  pads_ = pads;
  // Counts start afresh for each run, while Sound keeps growing across runs.
  RunSamples = 0;
  Symbol<void (*)()>("retro_run")();
}

void Frontend::Reset() {
  Enter();
  Symbol<void (*)()>("retro_reset")();
}

size_t Frontend::SerializeSize() {
  Enter();
  return Symbol<size_t (*)()>("retro_serialize_size")();
}

std::vector<uint8_t> Frontend::Serialize() {
  std::vector<uint8_t> state(SerializeSize());
  // A refused save comes back as an empty vector rather than a buffer of zeros.
  if (!Symbol<bool (*)(void*, size_t)>("retro_serialize")(state.data(), state.size())) state.clear();
  return state;
}

bool Frontend::Unserialize(std::span<const uint8_t> state) {
  Enter();
  return Symbol<bool (*)(const void*, size_t)>("retro_unserialize")(state.data(), state.size());
}

retro_system_info Frontend::SystemInfo() {
  retro_system_info info{};
  Symbol<void (*)(retro_system_info*)>("retro_get_system_info")(&info);
  return info;
}

retro_system_av_info Frontend::AvInfo() {
  Enter();
  retro_system_av_info info{};
  Symbol<void (*)(retro_system_av_info*)>("retro_get_system_av_info")(&info);
  return info;
}

void* Frontend::MemoryData(unsigned id) { return Symbol<void* (*)(unsigned)>("retro_get_memory_data")(id); }
size_t Frontend::MemorySize(unsigned id) { return Symbol<size_t (*)(unsigned)>("retro_get_memory_size")(id); }
unsigned Frontend::ApiVersion() { return Symbol<unsigned (*)()>("retro_api_version")(); }

// The command decides what data points to; returning false tells the core that the request is not
// supported.
bool Frontend::Environment(unsigned command, void* data) {
  switch (command) {
    case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
      static_cast<retro_log_callback*>(data)->log = LogCall;
      return true;
    case RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION:
      *static_cast<unsigned*>(data) = optionsVersion_;
      return true;
    case RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2:
      OptionsCall = command;
      NoteOptions(*this, static_cast<const retro_core_options_v2*>(data)->definitions);
      return true;
    case RETRO_ENVIRONMENT_SET_CORE_OPTIONS:
      OptionsCall = command;
      NoteOptions(*this, static_cast<const retro_core_option_definition*>(data));
      return true;
    case RETRO_ENVIRONMENT_GET_VARIABLE: {
      auto* variable = static_cast<retro_variable*>(data);
      const auto found = Variables.find(variable->key);
      if (found == Variables.end()) return false;
      // The core gets a pointer into Variables, which holds only until that entry is changed or
      // removed.
      variable->value = found->second.c_str();
      return true;
    }
    case RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE:
      *static_cast<bool*>(data) = VariablesChanged;
      // A change is reported once: the first query after a test sets the flag gets true, the next
      // one false.
      VariablesChanged = false;
      return true;
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
      // Other formats are refused because Video reads every pixel as 32 bits.
      return *static_cast<const retro_pixel_format*>(data) == RETRO_PIXEL_FORMAT_XRGB8888;
    case RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY:
      if (SaveDir.empty()) return false;
      *static_cast<const char**>(data) = SaveDir.c_str();
      return true;
    case RETRO_ENVIRONMENT_SET_ROTATION:
      Rotation = *static_cast<const unsigned*>(data);
      return true;
    case RETRO_ENVIRONMENT_SET_GEOMETRY:
      Geometry = *static_cast<const retro_game_geometry*>(data);
      return true;
    case RETRO_ENVIRONMENT_SET_SERIALIZATION_QUIRKS:
      Quirks = *static_cast<const uint64_t*>(data);
      return true;
    case RETRO_ENVIRONMENT_SET_MEMORY_MAPS: {
      const auto* map = static_cast<const retro_memory_map*>(data);
      // The descriptors are copied, but their ptr fields still point into the core's own memory.
      Memory.assign(map->descriptors, map->descriptors + map->num_descriptors);
      return true;
    }
    case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS:
      // A new list replaces the old one; it ends at the entry with a null description.
      Descriptors.clear();
      for (const auto* d = static_cast<const retro_input_descriptor*>(data); d->description; d++)
        Descriptors.push_back(*d);
      return true;
    default:
      return false;
  }
}

void Frontend::Video(const void* data, unsigned width, unsigned height, size_t pitch) {
  Frame.Width = static_cast<int>(width);
  Frame.Height = static_cast<int>(height);
  Frame.Pixels.resize(static_cast<size_t>(width) * height);
  for (unsigned y = 0; y < height; y++) {
    // The pitch is in bytes and may exceed the row's pixels: at width 224 a row uses 896 bytes, so
    // with a pitch of 1024 the last 128 are skipped.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(data) + y * pitch);
    // The top byte of XRGB8888 is unused; clearing it lets pictures be compared with == against
    // ones built from PNG files.
    for (unsigned x = 0; x < width; x++) Frame.Pixels[y * width + x] = row[x] & 0xFFFFFF;
  }
}

size_t Frontend::SoundBatch(const int16_t* data, size_t frames) {
  // A frame is one left and one right sample, so 800 frames append 1600 values and raise
  // RunSamples by 800.
  Sound.insert(Sound.end(), data, data + frames * 2);
  RunSamples += frames;
  return frames;
}

int16_t Frontend::InputState(unsigned port, unsigned device, unsigned index, unsigned id) const {
  if (device == RETRO_DEVICE_JOYPAD && port <= 1) {
    const uint32_t held = port == 0 ? pads_.Port0 : pads_.Port1;
    // With START (id 3) held the mask is 8, so asking for id 3 gives 1 and any other button 0.
    return (held & Button(id)) ? 1 : 0;
  }
  if (device == RETRO_DEVICE_ANALOG && port == 0 && index == RETRO_DEVICE_INDEX_ANALOG_LEFT)
    return id == RETRO_DEVICE_ID_ANALOG_X ? pads_.StickX : pads_.StickY;
  return 0;
}

}  // namespace libretro::testing
