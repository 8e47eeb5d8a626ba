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

namespace platform {
namespace {

using testsupport::Environment;

#if defined(__linux__)
TEST(ConfigHome, XdgConfigHomeWhenAbsoluteElseDotConfig) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* want;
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
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
    Environment env;
    env.Set("XDG_CONFIG_HOME", c.xdg);
    env.Set("HOME", c.home);
    EXPECT_EQ(ConfigHome(), c.want);
  }
}

TEST(HomeFolder, HomeWhenSetAndNotEmpty) {
  for (const char* home : {"/home/ann", "", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(home ? home : "(unset)");
    Environment env;
    env.Set("HOME", home);
    EXPECT_EQ(HomeFolder(), home && *home ? std::optional<std::string>(home) : std::nullopt);
  }
}

TEST(ExecutablePath, ThisTestProgram) {
  const std::optional<std::string> path = ExecutablePath();
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(*path, std::filesystem::read_symlink("/proc/self/exe").string());
  EXPECT_EQ(std::filesystem::path(*path).filename(), "platform_test");
}
#endif

}  // namespace
}  // namespace platform
