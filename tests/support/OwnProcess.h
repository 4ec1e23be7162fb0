#pragma once
// Runs a check in a fresh process of this test program (a gtest death test
// of the "threadsafe" style: the program runs again, this test alone), so
// nothing an earlier test left in the process (freed memory an allocator
// holds, a library's state read once) changes what the check sees. The
// check's failures fail the test.
#include <gtest/gtest.h>
#include <unistd.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdio>

#include "tests/support/TestEnv.h"

namespace testenv {

// Ends a child process of IN_OWN_PROCESS: 1 on a failure or (with
// leakCheck) a leak. The exit handlers are skipped: a library may have
// cancelled a thread of its own inside the allocator, which would hang the
// exit-time leak check.
[[noreturn]] inline void EndChild(bool leakCheck) {
  int code = ::testing::Test::HasFailure() ? 1 : 0;
  // The child's failures as the parent's report of it shows them.
  if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
    const ::testing::TestResult& result = *test->result();
    for (int i = 0; i < result.total_part_count(); ++i)
      if (const ::testing::TestPartResult& part = result.GetTestPartResult(i); part.failed())
        std::fprintf(stderr, "%s:%d: %s\n", part.file_name() ? part.file_name() : "?", part.line_number(),
                     part.message());
  }
#ifdef __SANITIZE_ADDRESS__
  if (leakCheck && __lsan_do_recoverable_leak_check()) code = 1;
#else
  (void)leakCheck;
#endif
  std::fflush(nullptr);
  RemoveTempDir();  // this process's own; _exit would leave it
  _exit(code);
}

}  // namespace testenv

#define IN_OWN_PROCESS(check, leakCheck)                                    \
  do {                                                                      \
    GTEST_FLAG_SET(death_test_style, "threadsafe");                         \
    EXPECT_EXIT(                                                            \
        {                                                                   \
          ::alarm(60); /* a hang fails instead of blocking */               \
          check;                                                            \
          ::testenv::EndChild(leakCheck);                                   \
        },                                                                  \
        ::testing::ExitedWithCode(0), "");                                  \
  } while (0)
