#include "files/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

namespace files {
namespace {

TEST(LogPrefix, DateAndTimeInTheStandardLogsForm) {
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(LogPrefix(0), "1970/01/01 00:00:00 ");
  EXPECT_EQ(LogPrefix(1700000000), "2023/11/14 22:13:20 ");
  // Local time, not UTC.
  setenv("TZ", "UTC-2", 1);
  tzset();
  EXPECT_EQ(LogPrefix(1700000000), "2023/11/15 00:13:20 ");
}

TEST(Log, OneLinePerEntry) {
  ::testing::internal::CaptureStderr();
  Log("first");
  Log("second\n");  // a message that ends its own line gets no second break
  const std::string log = ::testing::internal::GetCapturedStderr();
  const std::string when = "[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} ";
  EXPECT_TRUE(std::regex_match(log, std::regex(when + "first\n" + when + "second\n"))) << log;
}

}  // namespace
}  // namespace files
