/*
 * Pins the first three numbers Rand15 gives for seed 1.
 */
#include "platform/base/rand15.h"

#include <gtest/gtest.h>

TEST(Rand15, MatchesTheWindowsRuntimeSequence) {
  kov::Rand15 r(1);
  EXPECT_EQ(r.Next(), 41);
  EXPECT_EQ(r.Next(), 18467);
  EXPECT_EQ(r.Next(), 6334);
}
