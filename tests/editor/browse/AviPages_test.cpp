/*
 * Checks the settings behind two AVI export pages without writing a video. The speed parser is
 * tried on its own first. Then both models take defaults from an empty store, save changed values
 * and load them back into fresh models. Last come the refusals of Check and the lower bound of the
 * spins.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "editor/browse/AviPanoModel.h"
#include "editor/browse/AviSplitterModel.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {
// A missing key and a stored empty text both give "", so this can't tell them apart.
std::string Stored(const testenv::RecordingStore& store, const std::string& key) {
  auto it = store.values.find({"Options", key});
  return it == store.values.end() ? "" : it->second;
}
}  // namespace

// Only "1/" followed by a positive number within range gives a rate; a blank after the slash is
// allowed. Everything else gives 0, which Check then refuses: "2/25" for its numerator, "1/1e12"
// for its size.
TEST(AviPages, SpeedTexts) {
  const struct {
    const char* text;
    double fps;
  } cases[] = {{"1/25", 25}, {"1/12.5", 12.5}, {"1/6.3", 6.3}, {"1/ 8", 8}, {"", 0},      {"25", 0},
               {"1/0", 0},   {"1/-3", 0},      {"1/abc", 0},   {"2/25", 0}, {"1/1e12", 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(CAviSplitterModel::ParseSpeed(c.text), c.fps) << c.text;
  // The point is the decimal point in every locale.
  const std::string old = setlocale(LC_NUMERIC, nullptr);
  if (testenv::UseDecimalComma()) {
    EXPECT_DOUBLE_EQ(CAviSplitterModel::ParseSpeed("1/12.5"), 12.5);
    // The comma locale holds for the whole process, so it must not outlast this check.
    setlocale(LC_NUMERIC, old.c_str());
  }
}

// The blocks build on each other: splitter, pano and store keep what earlier steps put in them.
TEST(AviPages, DefaultsKeysAndChecks) {
  testenv::RecordingStore store;
  CAviSplitterModel splitter;
  splitter.Load(store, "/photos/trip.jpeg");
  EXPECT_EQ(splitter.columns, 4);
  EXPECT_EQ(splitter.rows, 4);
  EXPECT_EQ(splitter.speed, "1/25");
  EXPECT_EQ(splitter.quality, 10000);
  EXPECT_EQ(splitter.path, "/photos/trip.avi");
  CAviPanoModel pano;
  // The dot belongs to the folder, so nothing is cut off and .avi is appended.
  pano.Load(store, "/a.b/noext");
  EXPECT_EQ(pano.direction, 0);
  EXPECT_EQ(pano.size, "320");
  EXPECT_EQ(pano.step, "2");
  EXPECT_EQ(pano.speed, "25");
  EXPECT_EQ(pano.quality, 10000);
  EXPECT_EQ(pano.path, "/a.b/noext.avi");
  EXPECT_EQ(splitter.Check(), "");
  EXPECT_EQ(pano.Check(), "");

  // Stored values come back; the texts as typed.
  splitter.columns = 7;
  splitter.speed = "1/12.5";
  splitter.quality = 5000;
  ASSERT_TRUE(splitter.Save(store));
  pano.direction = 1;
  pano.step = "3px";
  ASSERT_TRUE(pano.Save(store));
  EXPECT_EQ(Stored(store, "AVIPstep"), "3px");
  CAviSplitterModel s2;
  s2.Load(store, "");
  EXPECT_EQ(s2.columns, 7);
  EXPECT_EQ(s2.speed, "1/12.5");
  EXPECT_EQ(s2.quality, 5000);
  CAviPanoModel p2;
  p2.Load(store, "");
  EXPECT_EQ(p2.direction, 1);
  // The stored text stays "3px"; only Step() turns it into the number 3.
  EXPECT_EQ(p2.Step(), 3);
  // An empty speed stores nothing.
  store.writes.clear();
  s2.speed = "";
  // Save still reports success, and the other fields are not written either.
  EXPECT_TRUE(s2.Save(store));
  EXPECT_TRUE(store.writes.empty());

  // Values that would divide by zero are refused, naming the field.
  const auto refused = [](const std::string& message, const char* field) {
    EXPECT_NE(message.find(field), std::string::npos) << message;
  };
  // Each case starts from a valid copy, so the refusal can only come from the field changed here.
  CAviSplitterModel bad = splitter;
  bad.columns = 0;
  refused(bad.Check(), "Horizontal");
  bad = splitter;
  bad.rows = -2;
  refused(bad.Check(), "Vertical");
  for (const char* speed : {"", "25", "1/0", "1/x"}) {
    bad = splitter;
    bad.speed = speed;
    refused(bad.Check(), "AVI-Speed (1/sec)");
  }
  CAviPanoModel badPano = pano;
  badPano.size = "0";
  refused(badPano.Check(), "AVI-Imagesize (Pixel)");
  badPano = pano;
  badPano.step = "abc";
  refused(badPano.Check(), "Stepsize (Pixel)");
  badPano = pano;
  badPano.speed = "0";
  refused(badPano.Check(), "Speed (images/second)");
  // The spins never go below 2.
  EXPECT_EQ(CAviSplitterModel::StepCount(2, -1), 2);
  // 0 + 1 = 1 is raised to 2, while 4 + 1 = 5 passes unchanged.
  EXPECT_EQ(CAviSplitterModel::StepCount(0, 1), 2);
  EXPECT_EQ(CAviSplitterModel::StepCount(4, 1), 5);
}
