/*
 * Pins the reported DirectX version at 0x801 and the frame-step limit between 0x700 and 0x800, and
 * ties the debug line to KOV_DEBUG_OUTPUT.
 */
#include "script/directx_version.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace kov {
namespace {

TEST(DirectXVersion, FixedAndAsksForFrameStep) {
  EXPECT_EQ(GetDirectXVersion(), 0x801);
  EXPECT_TRUE(WantsFrameStepInterface(GetDirectXVersion()));
  for (int version : {0, 0x600, 0x601, 0x700}) EXPECT_FALSE(WantsFrameStepInterface(version)) << version;
  EXPECT_TRUE(WantsFrameStepInterface(0x800));
}

TEST(DirectXVersion, DebugLineOnlyWhenAsked) {
  // A value inherited from the environment would print the line and fail the empty check.
  unsetenv("KOV_DEBUG_OUTPUT");
  testing::internal::CaptureStderr();
  GetDirectXVersion();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  setenv("KOV_DEBUG_OUTPUT", "1", 1);
  testing::internal::CaptureStderr();
  GetDirectXVersion();
  const std::string line = testing::internal::GetCapturedStderr();
  unsetenv("KOV_DEBUG_OUTPUT");
  EXPECT_NE(line.find("0x801"), std::string::npos);
  // The first newline is also the last character, so one line was written.
  EXPECT_EQ(line.find('\n'), line.size() - 1);
}

}  // namespace
}  // namespace kov
