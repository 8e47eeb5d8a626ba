// Save states as a libretro front end hands them to the core: anything at
// all through retro_unserialize, on the core's machine running the
// self-test set. The inputs are the state target's: the first byte says how
// the rest is used. With bit 0 clear it is the whole file, and a good file
// of the fuzz targets' ROM set is taken as one of the self-test set (its ROM
// set and checksum written anew), so that the state target's files reach
// the decoder here too; with bit 0 set it is the data of a version-1 state,
// put in a good envelope. Bit 1 asks for the portrait view, with the front
// end rotating when bit 2 is set too.
//
// A refused state must say why and leave the machine as it was: the state
// retro_serialize makes is the same before and after. An accepted one must
// come back from retro_serialize byte for byte, at retro_serialize_size,
// and the machine must run a frame from it. Then the machine goes back to
// where every input starts.

#include <libretro.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/checksum.h"
#include "files/versioned_file.h"
#include "machine.h"
#include "session/state_file.h"

namespace {

// What the front end's side saw: the options it answers with, the last
// warning the core logged, the frames it was given.
struct Frontend {
  const char* View = "landscape";
  const char* Rotation = "picture";
  bool OptionsChanged = false;
  std::string Warning;
  int Frames = 0;
};
Frontend frontend;

void Log(retro_log_level level, const char* format, ...) {
  if (level != RETRO_LOG_WARN) return;
  va_list args;
  va_start(args, format);
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  frontend.Warning = text;
}

bool Environment(unsigned command, void* data) {
  switch (command) {
    case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
      static_cast<retro_log_callback*>(data)->log = Log;
      return true;
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
      return *static_cast<const retro_pixel_format*>(data) == RETRO_PIXEL_FORMAT_XRGB8888;
    case RETRO_ENVIRONMENT_GET_VARIABLE: {
      auto* variable = static_cast<retro_variable*>(data);
      const std::string key = variable->key;
      variable->value = key == "raidline_view"       ? frontend.View
                        : key == "raidline_rotation" ? frontend.Rotation
                                                     : nullptr;
      return variable->value != nullptr;
    }
    case RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE:
      *static_cast<bool*>(data) = frontend.OptionsChanged;
      frontend.OptionsChanged = false;
      return true;
    default:
      return false;  // no save folder: no statistics file
  }
}

void Video(const void* pixels, unsigned width, unsigned height, size_t pitch) {
  retro_system_av_info av{};
  retro_get_system_av_info(&av);
  if (!pixels || width != av.geometry.base_width || height != av.geometry.base_height || pitch != width * 4) {
    std::abort();
  }
  frontend.Frames++;
}

size_t Sound(const int16_t*, size_t frames) { return frames; }
void Poll() {}
int16_t Input(unsigned, unsigned, unsigned, unsigned) { return 0; }

std::vector<uint8_t> Serialize() {
  std::vector<uint8_t> state(retro_serialize_size());
  if (state.empty() || !retro_serialize(state.data(), state.size())) std::abort();
  return state;
}

// The core on the self-test set, a second into its run: the state every
// input starts from, and the ROM set its states are made for.
struct Core {
  std::vector<uint8_t> Start;
  uint64_t RomSet = 0;

  Core() {
    retro_set_environment(Environment);
    retro_set_video_refresh(Video);
    retro_set_audio_sample_batch(Sound);
    retro_set_input_poll(Poll);
    retro_set_input_state(Input);
    retro_init();
    const retro_game_info game{.path = RAIDLINE_TESTROM_ZIP, .data = nullptr, .size = 0, .meta = nullptr};
    if (!retro_load_game(&game)) std::abort();
    for (int f = 0; f < 60; f++) retro_run();
    Start = Serialize();
    common::ByteReader in(Start);
    (void)in.Bytes(files::kHeaderBytes - 8);
    RomSet = in.U64();
  }
};

// A file made for the fuzz targets' ROM set whose checksum holds, made for
// romSet instead; any other file as it is.
void TakeAsOurs(std::vector<uint8_t>& file, uint64_t romSet) {
  if (file.size() < files::kEnvelopeBytes) return;
  const size_t body = file.size() - 4;
  common::ByteReader header(std::span<const uint8_t>(file).subspan(files::kHeaderBytes - 8, 8));
  common::ByteReader crc(std::span<const uint8_t>(file).subspan(body));
  if (header.U64() != fuzz::kRomSet || crc.U32() != common::Crc32(std::span<const uint8_t>(file).first(body))) return;
  std::vector<uint8_t> fields;
  common::ByteWriter out(fields);
  out.U64(romSet);
  std::copy(fields.begin(), fields.end(), file.begin() + files::kHeaderBytes - 8);
  fields.clear();
  out.U32(common::Crc32(std::span<const uint8_t>(file).first(body)));
  std::copy(fields.begin(), fields.end(), file.begin() + static_cast<std::ptrdiff_t>(body));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Core core;
  if (size < 1) return 0;
  const std::span<const uint8_t> rest(data + 1, size - 1);
  std::vector<uint8_t> file = (data[0] & 1) ? files::WrapFile(session::kStateFormat, core.RomSet, rest)
                                            : std::vector<uint8_t>(rest.begin(), rest.end());
  if (!(data[0] & 1)) TakeAsOurs(file, core.RomSet);
  const char* view = (data[0] & 2) ? "portrait" : "landscape";
  const char* rotation = (data[0] & 4) ? "frontend" : "picture";
  frontend.OptionsChanged = std::strcmp(view, frontend.View) != 0 || std::strcmp(rotation, frontend.Rotation) != 0;
  frontend.View = view;
  frontend.Rotation = rotation;

  frontend.Warning.clear();
  // A front end hands over its buffer, however short: never a null pointer.
  const void* bytes = file.empty() ? static_cast<const void*>(data) : file.data();
  if (!retro_unserialize(bytes, file.size())) {
    if (frontend.Warning.empty() || Serialize() != core.Start) std::abort();
    return 0;
  }
  if (Serialize() != file) std::abort();
  const int frames = frontend.Frames;
  retro_run();
  if (frontend.Frames != frames + 1) std::abort();
  if (!retro_unserialize(core.Start.data(), core.Start.size())) std::abort();
  return 0;
}
