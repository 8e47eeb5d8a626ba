/*
 * Pins the log prefix for fixed Unix times; POSIX TZ offsets count westward, so "UTC-2" means two
 * hours ahead of UTC.
 */
#include "app/stdlog.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace app {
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

}  // namespace
}  // namespace app
