// Every skip goes one way: a skip when inputs are missing, a failure in
// strict mode, except for a test that does not apply to the run.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QByteArray>

#include "tests/support/TestEnv.h"

namespace {

void SkipForTool() { KALVERO_SKIP(testenv::SkipKind::kTool) << "probe-tool"; }
void SkipForCorpus() { KALVERO_SKIP(testenv::SkipKind::kCorpus) << "corpus"; }
void SkipNotHere() { KALVERO_SKIP(testenv::SkipKind::kNotHere) << "a stage of another test"; }

// The results a call reports, taken away from the running test.
std::vector<::testing::TestPartResult> Results(void (*call)()) {
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    call();
  }
  std::vector<::testing::TestPartResult> out;
  for (int i = 0; i < results.size(); ++i) out.push_back(results.GetTestPartResult(i));
  return out;
}

struct StrictMode {
  explicit StrictMode(bool on) : strict_("KALVERO_STRICT", on ? "1" : "0") {}
  testenv::ScopedEnv strict_;
};

}  // namespace

TEST(SkipPath, StrictModeFailsEveryMissingInput) {
  const struct {
    void (*call)();
    bool strict;
    ::testing::TestPartResult::Type type;
    const char* message;
  } cases[] = {
      {SkipForTool, false, ::testing::TestPartResult::kSkip, "tool missing: probe-tool"},
      {SkipForTool, true, ::testing::TestPartResult::kFatalFailure, "tool missing: probe-tool"},
      {SkipForCorpus, true, ::testing::TestPartResult::kFatalFailure, "corpus not found: corpus"},
      {SkipNotHere, true, ::testing::TestPartResult::kSkip, "not for this run: a stage of another test"},
  };
  for (const auto& c : cases) {
    const StrictMode strict(c.strict);
    const auto results = Results(c.call);
    ASSERT_EQ(results.size(), 1u) << c.message;
    EXPECT_EQ(results[0].type(), c.type) << c.message;
    EXPECT_STREQ(results[0].message(), c.message);
  }
}
