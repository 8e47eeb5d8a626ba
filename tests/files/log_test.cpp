/*
 * Checks the form of the time prefix in two time zones, and that a message sent to standard error
 * makes one line whether or not it brings its own line break.
 */
#include "files/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

#include "support/environment.h"
#include "support/files.h"

namespace files {
namespace {

TEST(LogPrefix, DateAndTimeInTheStandardLogsForm) {
  testsupport::Environment env;
  env.Set("TZ", "UTC");
  tzset();
  EXPECT_EQ(LogPrefix(0), "1970/01/01 00:00:00 ");
  EXPECT_EQ(LogPrefix(1700000000), "2023/11/14 22:13:20 ");
  // Local time, not UTC.
  env.Set("TZ", "UTC-2");
  // POSIX counts TZ offsets westward, so UTC-2 is two hours ahead of UTC and 22:13:20 becomes
  // 00:13:20 the next day.
  tzset();
  EXPECT_EQ(LogPrefix(1700000000), "2023/11/15 00:13:20 ");
}

TEST(Log, OneLinePerEntry) {
  ::testing::internal::CaptureStderr();
  Log("first");
  Log("second\n");  // a message that ends its own line gets no second break
  const std::string log = ::testing::internal::GetCapturedStderr();
  const size_t cut = log.find('\n') + 1;
  EXPECT_TRUE(testsupport::IsLogEntry(std::string_view(log).substr(0, cut), "first\n")) << log;
  EXPECT_TRUE(testsupport::IsLogEntry(std::string_view(log).substr(cut), "second\n")) << log;
}

}  // namespace
}  // namespace files
