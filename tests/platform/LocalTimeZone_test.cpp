// The local time zone is read once: once pinned at the start, taking a
// local time (Qt runs glibc's tzset for each) no longer looks at
// /etc/localtime, and local times are what they were before.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QDateTime>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/LocalTimeZone.h"
#include "tests/support/TestEnv.h"

namespace {

const char* const kChild = "KALVERO_LOCAL_TIME_CHILD";

std::string LocalText(time_t when) {
  struct tm t {};
  localtime_r(&when, &t);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z %Z", &t);
  return std::string(text) + " " +
         QDateTime::fromSecsSinceEpoch(when).toString(Qt::ISODateWithMs).toStdString();
}

TEST(LocalTimeZone, PinnedZoneGivesTheSameLocalTimes) {
  const time_t times[] = {0, 1000000000, 1200000000, 1215000000, 1711846800, 1729990800};
  std::vector<std::string> before;
  {
    testenv::ScopedEnv unset("TZ", nullptr);
    tzset();
    for (time_t t : times) before.push_back(LocalText(t));
    plat::PinLocalTimeZone();
    ASSERT_NE(std::getenv("TZ"), nullptr);
    EXPECT_STREQ(std::getenv("TZ"), ":/etc/localtime");
    for (size_t i = 0; i < std::size(times); ++i) EXPECT_EQ(LocalText(times[i]), before[i]);
  }
  testenv::ScopedEnv given("TZ", "Europe/Berlin");
  plat::PinLocalTimeZone();
  EXPECT_STREQ(std::getenv("TZ"), "Europe/Berlin") << "a zone already set stays";
  tzset();
}

// This program again under strace, without TZ: the zone file's stats
// between the child's two markers, with the zone pinned and without.
TEST(LocalTimeZone, LocalTimesTakeNoStatOfTheZoneFile) {
  KALVERO_REQUIRE_TOOL("strace");
  if (std::getenv(kChild)) KALVERO_SKIP(testenv::SkipKind::kNotHere) << "the child";
  char self[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  for (const char* mode : {"pinned", "unpinned"}) {
    SCOPED_TRACE(mode);
    const std::string trace = testenv::TempPath(std::string("localtime-") + mode + ".trace");
    std::vector<uint8_t> out;
    // LeakSanitizer can't run under a tracer.
    const int rc = testenv::RunTool({"env", "-u", "TZ", std::string(kChild) + "=" + mode, "ASAN_OPTIONS=detect_leaks=0", "strace", "-f", "-qq", "-o",
                                     trace, "-e", "trace=stat,newfstatat,statx,lstat,access,faccessat2,openat", self,
                                     "--gtest_filter=LocalTimeZoneChild.*"},
                                    &out);
    ASSERT_EQ(rc, 0) << std::string(out.begin(), out.end());
    std::ifstream in(trace);
    std::string line;
    bool between = false;
    int zoneLooks = 0;
    while (std::getline(in, line)) {
      if (line.find("/kalvero-local-times-begin") != std::string::npos) between = true;
      if (line.find("/kalvero-local-times-end") != std::string::npos) between = false;
      if (between && line.find("/etc/localtime") != std::string::npos) ++zoneLooks;
    }
    std::remove(trace.c_str());
    if (std::string(mode) == "pinned") {
      EXPECT_EQ(zoneLooks, 0);
    } else {
      EXPECT_GE(zoneLooks, 100) << "without the pin each local time looks at the file";
    }
  }
}

// The child: 100 local times of each kind between two markers.
TEST(LocalTimeZoneChild, TakesLocalTimes) {
  const char* mode = std::getenv(kChild);
  if (!mode) KALVERO_SKIP(testenv::SkipKind::kNotHere) << "run by LocalTimeZone.LocalTimesTakeNoStatOfTheZoneFile";
  testenv::ScopedEnv keep("TZ", nullptr);
  if (std::string(mode) == "pinned") plat::PinLocalTimeZone();
  QDateTime::currentDateTime();  // the zone's first read
  ::access("/kalvero-local-times-begin", F_OK);
  for (int i = 0; i < 100; ++i) {
    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_TRUE(now.isValid());
    struct tm t {};
    const time_t when = time_t(1200000000) + i * 86400;
    localtime_r(&when, &t);
    EXPECT_EQ(std::mktime(&t), when);
  }
  ::access("/kalvero-local-times-end", F_OK);
}

}  // namespace
