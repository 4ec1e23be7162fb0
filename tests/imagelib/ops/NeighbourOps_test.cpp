#include <gtest/gtest.h>

#include "imagelib/ops/NeighbourOps.h"

// The box blur's multiply-and-shift quotient equals the truncated division
// for every window length it serves and every sum such a window can hold.
TEST(NeighbourOps, MeanReciprocalIsExactForEveryWindowSum) {
  for (int n = 1; n <= rastel::kMaxMeanDivisor; ++n) {
    const uint64_t m = rastel::MeanReciprocal(n);
    int bad = -1;
    for (int32_t t = 0; t <= 255 * n; ++t)
      if (rastel::MeanOf(t, n, m) != t / n) {
        bad = t;
        break;
      }
    ASSERT_EQ(bad, -1) << "window " << n;
  }
  // Longer windows divide.
  for (int n : {rastel::kMaxMeanDivisor + 1, 65537, 1 << 20})
    for (int32_t t : {0, n - 1, n, 255 * n - 1, 255 * n}) EXPECT_EQ(rastel::MeanOf(t, n, 0), t / n);
}
