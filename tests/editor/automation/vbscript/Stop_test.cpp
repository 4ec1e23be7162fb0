// Stop from another thread: an endless loop ends within 100 ms of the
// run thread's own time after the interrupt (its processor time, so a loaded
// machine that leaves it waiting changes nothing), also under On Error Resume
// Next, with the interrupt's error; the host's limits on steps and time end
// it too.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <pthread.h>
#include <future>
#include <string>
#include <thread>

#include "editor/automation/vbscript/Conversions.h"
#include "editor/automation/vbscript/Interpreter.h"

namespace {

// A thread's processor time in milliseconds.
double CpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

TEST(VbsStop, EndlessLoopsEndSoonAfterTheInterrupt) {
  const char* loops[] = {
      "Started\nDo : Loop",
      "On Error Resume Next\nStarted\nDo : Loop",
      "On Error Resume Next\nStarted\nDo: x = 1 / 0: Loop",
      "Started\nWhile True: Wend",
      "Started\nFor i = 1 To 2 Step 0: Next",
      "Sub S(): Do: Loop: End Sub\nOn Error Resume Next\nStarted\nS\nr = 1",
  };
  for (const char* script : loops) {
    SCOPED_TRACE(script);
    vbs::Interpreter in;
    std::promise<clockid_t> started;
    in.AddBuiltin({"Started", 0, 0, [&](vbs::Interpreter&, std::span<vbs::Variant>) {
                     clockid_t clock{};
                     pthread_getcpuclockid(pthread_self(), &clock);
                     started.set_value(clock);
                     return vbs::Variant();
                   }});
    ASSERT_TRUE(in.Compile(script));
    double ended = 0;
    auto run = std::async(std::launch::async, [&] {
      const bool ok = in.Run();
      ended = CpuMs(CLOCK_THREAD_CPUTIME_ID);
      return ok;
    });
    const clockid_t runClock = started.get_future().get();
    in.Interrupt(2003, "Stopped");
    const double asked = CpuMs(runClock);
    ASSERT_EQ(run.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_FALSE(run.get());
    EXPECT_LT(ended - asked, 100.0);
    EXPECT_EQ(in.Error().number, 2003);
    EXPECT_EQ(in.Error().description, "Stopped");
    vbs::Variant r;
    in.GetGlobal("r", r);
    EXPECT_TRUE(r.IsEmpty());
  }
}

// A host's limits on steps and time end a run, also one that resumes
// every error; a run within them is untouched.
TEST(VbsStop, LimitsOnStepsAndTimeEndTheRun) {
  const char* loops[] = {"Do : Loop", "On Error Resume Next\nDo: x = 1 / 0: Loop",
                         "Sub S(): For i = 1 To 2 Step 0: Next: End Sub\nOn Error Resume Next\nS\nr = 1"};
  for (const char* script : loops) {
    SCOPED_TRACE(script);
    for (bool byTime : {false, true}) {
      vbs::Interpreter in;
      vbs::Limits limits;
      if (byTime) limits.maxTime = std::chrono::milliseconds(30);
      else limits.maxSteps = 5000;
      in.SetLimits(limits);
      ASSERT_TRUE(in.Compile(script));
      EXPECT_FALSE(in.Run());
      EXPECT_EQ(in.Error().number, vbs::kErrRunLimit);
      EXPECT_GT(in.Error().line, 0);
      vbs::Variant r;
      in.GetGlobal("r", r);
      EXPECT_TRUE(r.IsEmpty());
    }
  }
  vbs::Interpreter in;
  vbs::Limits limits;
  limits.maxSteps = 5000;
  in.SetLimits(limits);
  ASSERT_TRUE(in.Execute("For i = 1 To 1000: r = r + i: Next")) << in.Error().description;
  // A second run counts from the start again.
  ASSERT_TRUE(in.Run()) << in.Error().description;
  vbs::Variant r;
  in.GetGlobal("r", r);
  EXPECT_EQ(vbs::ToString(r), "500500");
}

// A long text's compile ends soon after the interrupt too (its thread's
// time again), as a stop at the first line of code.
TEST(VbsStop, AnInterruptEndsALongCompile) {
  std::string text = "' four megabytes\n\n";
  for (int i = 0; text.size() < (4u << 20); ++i)
    text += "x" + std::to_string(i % 1000) + " = Array(" + std::to_string(i) + ", \"n\")\n";
  vbs::Interpreter in;
  std::promise<clockid_t> started;
  double ended = 0;
  bool compiled = true;
  std::thread compile([&] {
    clockid_t clock{};
    pthread_getcpuclockid(pthread_self(), &clock);
    started.set_value(clock);
    compiled = in.Compile(text);
    ended = CpuMs(CLOCK_THREAD_CPUTIME_ID);
  });
  const clockid_t clock = started.get_future().get();
  while (CpuMs(clock) < 20.0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  in.Interrupt(2003, "Stopped");
  const double asked = CpuMs(clock);
  compile.join();
  EXPECT_FALSE(compiled);
  EXPECT_LT(ended - asked, 100.0);
  EXPECT_EQ(in.Error().number, 2003);
  EXPECT_EQ(in.Error().line, 3);
}

// An interrupt that came before ends the compile, and a run.
TEST(VbsStop, AnInterruptStaysUntilCleared) {
  vbs::Interpreter in;
  in.Interrupt(2003, "early");
  EXPECT_FALSE(in.Compile("\nr = 1"));
  EXPECT_EQ(in.Error().number, 2003);
  EXPECT_EQ(in.Error().line, 2);
  in.ClearInterrupt();
  ASSERT_TRUE(in.Compile("r = 1"));
  in.Interrupt(2003, "early");
  EXPECT_FALSE(in.Run());
  in.ClearInterrupt();
  EXPECT_TRUE(in.Run());
}

}  // namespace
