// What differs between operating systems, as this one answers it.

#include "platform/system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/environment.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

using testsupport::Environment;

#if defined(__linux__)
// An absolute XDG_CONFIG_HOME comes back exactly as given, trailing slash included, and HOME is
// then not needed. Unset, empty and relative values all fall through to HOME plus "/.config". With
// no usable HOME either, the answer is an empty string, not a bare "/.config".
TEST(ConfigHome, XdgConfigHomeWhenAbsoluteElseDotConfig) {
  struct Case {
    const char* Xdg;
    const char* Home;
    const char* Want;
  };
  const Case cases[] = {
      {"/x/cfg", "/home/ann", "/x/cfg"},
      {nullptr, "/home/ann", "/home/ann/.config"},
      {"", "/home/ann", "/home/ann/.config"},
      {"relative/cfg", "/home/ann", "/home/ann/.config"},
      {"/x/cfg/", nullptr, "/x/cfg/"},
      {nullptr, nullptr, ""},
      {"relative/cfg", "", ""},
  };
  for (const Case& c : cases) {
    // A std::string cannot be built from a null pointer, so unset values are spelled out for the
    // trace.
    SCOPED_TRACE(std::string(c.Xdg ? c.Xdg : "(unset)") + " " + (c.Home ? c.Home : "(unset)"));
    Environment env;
    env.Set("XDG_CONFIG_HOME", c.Xdg);
    env.Set("HOME", c.Home);
    EXPECT_EQ(ConfigHome(), c.Want);
  }
}

TEST(HomeFolder, HomeWhenSetAndNotEmpty) {
  // The cast gives the null the same type as the two literals; with a bare nullptr the list would
  // have no single element type.
  for (const char* home : {"/home/ann", "", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(home ? home : "(unset)");
    Environment env;
    env.Set("HOME", home);
    EXPECT_EQ(HomeFolder(), home && *home ? std::optional<std::string>(home) : std::nullopt);
  }
}

// The pictures and videos folders as the user's dirs file names them, the
// usual folders of the home folder when it does not.
TEST(UserFolders, FromTheDirsFileElseTheUsualFolders) {
  struct Case {
    const char* Name;
    const char* DirsFile;  // nullptr: there is none
    const char* Pictures;  // under the home folder, or absolute when starting with "/"
    const char* Videos;
  };
  // The last case pins down the parsing: a longer key that merely begins with the wanted one does
  // not match, and a value without quotes is ignored, so both folders fall back.
  const Case cases[] = {
      {"no dirs file", nullptr, "Pictures", "Videos"},
      {"folders of the home folder",
       "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_VIDEOS_DIR=\"$HOME/Vid\u00e9os\"\n",
       "Bilder", "Vid\u00e9os"},
      {"an absolute folder, and a key left out", "XDG_PICTURES_DIR=\"/media/shots\"\n", "/media/shots", "Videos"},
      {"lines that are not the key's", "XDG_PICTURES_DIR_OLD=\"$HOME/old\"\nXDG_VIDEOS_DIR=$HOME/unquoted\n",
       "Pictures", "Videos"},
  };
  testsupport::TempDir home;
  const std::string homeFolder = home.Dir().string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Environment env;
    env.Set("HOME", homeFolder.c_str());
    env.Set("XDG_CONFIG_HOME", home.Path("cfg").c_str());
    // The cases share one home folder, so the dirs file of the previous case has to go first.
    std::filesystem::remove_all(home.Path("cfg"));
    if (c.DirsFile) {
      std::filesystem::create_directories(home.Path("cfg"));
      testsupport::WriteText(home.Path("cfg/user-dirs.dirs"), c.DirsFile);
    }
    // "Bilder" becomes a path below the temporary home, while "/media/shots" stays as it is. The
    // test creates none of these folders, so the answers must not depend on their existing.
    auto where = [&](const char* folder) { return folder[0] == '/' ? std::string(folder) : home.Path(folder); };
    EXPECT_EQ(PicturesFolder(), where(c.Pictures));
    EXPECT_EQ(VideosFolder(), where(c.Videos));
  }
  Environment env;
  env.Set("HOME", nullptr);
  EXPECT_EQ(PicturesFolder(), "");
}

TEST(ExecutablePath, ThisTestProgram) {
  const std::optional<std::string> path = ExecutablePath();
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(*path, std::filesystem::read_symlink("/proc/self/exe").string());
  // This ties the test to the name of its binary: renaming the test program means changing it here
  // too.
  EXPECT_EQ(std::filesystem::path(*path).filename(), "platform_test");
}
#endif

}  // namespace
}  // namespace platform
