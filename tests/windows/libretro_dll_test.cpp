// raidline_libretro.dll as a Windows front end loads it: LoadLibraryW, the
// retro_* functions found by name, version 1 of the API. Then the game on
// the self-test set copied into a folder whose name is not ASCII, with a
// save folder named so too (front ends hand over UTF-8): it runs, its state
// goes out and comes back, and its statistics' lock is held against a
// second holder, this program's own (as a second instance of the core
// would be), until the game is unloaded.

#include <gtest/gtest.h>
#include <libretro.h>
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/utf8_path.h"
#include "files/file_lock.h"
#include "support/temp_dir.h"

namespace {

// "é" and "日本" in UTF-8.
constexpr const char* kUserFolder = "Zo\xC3\xA9/\xE6\x97\xA5\xE6\x9C\xAC";

struct Dll {
  HMODULE Module = nullptr;

  Dll() {
    const std::filesystem::path path = common::Utf8Path(RAIDLINE_LIBRETRO_DLL).make_preferred();
    Module = LoadLibraryW(path.c_str());
  }
  ~Dll() {
    if (Module) FreeLibrary(Module);
  }
  Dll(const Dll&) = delete;
  Dll& operator=(const Dll&) = delete;

  // The exported function of that name, as type F; null when it is missing.
  template <typename F>
  F Find(const char* name) const {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(Module, name)));
  }
};

std::string saveFolder;

bool Environment(unsigned command, void* data) {
  switch (command) {
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
      return true;
    case RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY:
      *static_cast<const char**>(data) = saveFolder.c_str();
      return true;
    default:
      return false;
  }
}
int frames = 0;
void Video(const void*, unsigned, unsigned, size_t) { frames++; }
size_t Sound(const int16_t*, size_t count) { return count; }
void Poll() {}
int16_t Input(unsigned, unsigned, unsigned, unsigned) { return 0; }

TEST(LibretroDll, LoadsAndGivesVersion1) {
  const Dll dll;
  ASSERT_NE(dll.Module, nullptr) << "LoadLibraryW: error " << GetLastError();
  const auto version = dll.Find<unsigned (*)()>("retro_api_version");
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version(), 1u);
  retro_system_info info{};
  dll.Find<void (*)(retro_system_info*)>("retro_get_system_info")(&info);
  EXPECT_STREQ(info.library_name, "Raidline");
  EXPECT_STREQ(info.valid_extensions, "zip");
}

TEST(LibretroDll, RunsTheSetAndHoldsTheStatisticsUntilUnloaded) {
  testsupport::TempDir s;
  const std::string folder = s.Path(kUserFolder);
  std::filesystem::create_directories(common::Utf8Path(folder));
  const std::string zip = folder + "/raidline \xC3\xA9.zip";
  std::filesystem::copy_file(common::Utf8Path(RAIDLINE_TESTROM_ZIP), common::Utf8Path(zip));
  saveFolder = folder + "/saves";
  std::filesystem::create_directories(common::Utf8Path(saveFolder));
  const std::string lockPath = saveFolder + "/raidline/stats.json.lock";

  const Dll dll;
  ASSERT_NE(dll.Module, nullptr) << "LoadLibraryW: error " << GetLastError();
  dll.Find<void (*)(retro_environment_t)>("retro_set_environment")(Environment);
  dll.Find<void (*)(retro_video_refresh_t)>("retro_set_video_refresh")(Video);
  dll.Find<void (*)(retro_audio_sample_batch_t)>("retro_set_audio_sample_batch")(Sound);
  dll.Find<void (*)(retro_input_poll_t)>("retro_set_input_poll")(Poll);
  dll.Find<void (*)(retro_input_state_t)>("retro_set_input_state")(Input);
  dll.Find<void (*)()>("retro_init")();
  const retro_game_info game{.path = zip.c_str(), .data = nullptr, .size = 0, .meta = nullptr};
  ASSERT_TRUE(dll.Find<bool (*)(const retro_game_info*)>("retro_load_game")(&game)) << zip;

  const auto run = dll.Find<void (*)()>("retro_run");
  for (int f = 0; f < 30; f++) run();
  EXPECT_EQ(frames, 30);
  std::vector<uint8_t> state(dll.Find<size_t (*)()>("retro_serialize_size")());
  ASSERT_GT(state.size(), 1000u);
  EXPECT_TRUE(dll.Find<bool (*)(void*, size_t)>("retro_serialize")(state.data(), state.size()));
  EXPECT_TRUE(dll.Find<bool (*)(const void*, size_t)>("retro_unserialize")(state.data(), state.size()));

  EXPECT_TRUE(std::filesystem::is_directory(common::Utf8Path(saveFolder + "/raidline"))) << "no statistics folder";
  EXPECT_FALSE(files::FileLock::TryTake(lockPath).has_value()) << "the running core holds " << lockPath;
  dll.Find<void (*)()>("retro_unload_game")();
  EXPECT_TRUE(files::FileLock::TryTake(lockPath).has_value()) << "unloading the game gives up " << lockPath;
  dll.Find<void (*)()>("retro_deinit")();
}

}  // namespace
