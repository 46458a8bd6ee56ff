// The calling protocol shared by the entry points: last error per thread, progress only
// from the outermost operation, cancel frees what was built.
#include <gtest/gtest.h>

#include <thread>

#include "imaging/image_library.h"
#include "imaging/image_thread_state.h"
#include "tests/imaging/image_test_util.h"
#include "tests/support/scratch_file.h"
#include "writers/bmp_file_writer.h"
#include "writers/jpeg_file_writer.h"

namespace kov {
namespace {

// The sign of the height picks the row order, positive for bottom-up and negative for top-down, so
// the sizes use its absolute value.
std::vector<uint8_t> SmallBmp(int32_t height) {
  BmpFileSpec spec;
  spec.width = 4;
  spec.height = height;
  std::vector<uint8_t> rgb(4 * 3 * static_cast<size_t>(std::abs(height)), 77);
  spec.pixels = PackBmpRows24(rgb, 4, std::abs(height), height < 0);
  return WriteBmpFile(spec);
}

TEST(ImageThreadState, LastErrorFollowsEveryCall) {
  // Earlier tests may have left an error in the thread that runs them, so the checks go in a new
  // one.
  std::thread([] {
    // A fresh thread starts with its own state.
    EXPECT_EQ(ImageGetLastError(), IMAGE_OK);
    EXPECT_EQ(GetImageThreadState().depth, 0);
    int32_t w, h;
    EXPECT_FALSE(ImageLoadBmpFile(nullptr, &w, &h));
    EXPECT_EQ(ImageGetLastError(), IMAGE_ERR_ARGUMENT);
    ScratchFile file(SmallBmp(2));
    EXPECT_TRUE(ImageLoadBmpFile(file.Path(), &w, &h));
    // A success resets the code, so the argument error of the call before does not linger. A
    // failed call that left the depth raised would show below too.
    EXPECT_EQ(ImageGetLastError(), IMAGE_OK);
    EXPECT_EQ(GetImageThreadState().depth, 0);
  }).join();
}

// The order carries the test: this thread fails first, the other must then start at IMAGE_OK and
// fail differently, and only after the join is this thread's code read again. A shared variable
// would give IMAGE_ERR_ARGUMENT at the end.
TEST(ImageThreadState, ThreadsDoNotSeeEachOther) {
  int32_t w, h;
  EXPECT_FALSE(ImageLoadBmpFile("/nonexistent/kov.bmp", &w, &h));
  std::thread([] {
    EXPECT_EQ(ImageGetLastError(), IMAGE_OK);
    const std::vector<uint8_t> px(3, 0);
    EXPECT_FALSE(ImageCrop(px.data(), 1, 1, 1, 0, 0, 1));
    EXPECT_EQ(ImageGetLastError(), IMAGE_ERR_ARGUMENT);
  }).join();
  EXPECT_EQ(ImageGetLastError(), IMAGE_ERR_OPEN);
}

TEST(ImageProgress, BmpReportsEveryRowInFileOrder) {
  struct Case {
    int32_t height;
    std::vector<std::pair<int32_t, int32_t>> calls;
  } cases[] = {
      // Bottom-up: rows 2, 1, 0 of the picture, reported as (|h| - 1 - y, |h|).
      {3, {{0, 3}, {1, 3}, {2, 3}}},
      // Top-down: rows 0, 1, 2, reported by the same rule.
      {-3, {{2, 3}, {1, 3}, {0, 3}}},
  };
  // With height 3 the first row read is y = 2, reported as 3 - 1 - 2 = 0, so progress counts up;
  // with -3 it is y = 0, reported as 2, and counts down.
  for (const Case& c : cases) {
    ScratchFile file(SmallBmp(c.height));
    ProgressRecorder recorder;
    int32_t w, h;
    EXPECT_TRUE(ImageLoadBmpFile(file.Path(), &w, &h));
    EXPECT_EQ(recorder.Log().calls, c.calls) << c.height;
  }
}

TEST(ImageProgress, CancelFreesAndGivesCode14) {
  ScratchFile bmp(SmallBmp(3));
  JpegFileSpec spec;
  spec.width = 8;
  spec.height = 8;
  spec.samples.assign(8 * 8 * 3, 50);
  const std::vector<uint8_t> jpeg = WriteJpegFile(spec);
  std::vector<uint8_t> pixels(8 * 8 * 3, 1), other(8 * 8 * 3, 2), resized(4 * 4 * 3, 0);

  // 0 cancels at the first report, 1 at the second, after one row has been let through.
  for (int32_t at : {0, 1}) {
    ProgressRecorder recorder;
    recorder.Log().cancelAt = at;
    int32_t w = 0, h = 0;
    EXPECT_FALSE(ImageLoadBmpFile(bmp.Path(), &w, &h));
    EXPECT_EQ(ImageGetLastError(), IMAGE_ERR_CANCELLED);

    recorder.Log() = ProgressLog{{}, at};
    EXPECT_FALSE(ImageLoadJpegMemory(jpeg.data(), jpeg.size(), &w, &h));
    EXPECT_EQ(ImageGetLastError(), IMAGE_ERR_CANCELLED);
    EXPECT_EQ(w, 8);  // the size was known when the callback cancelled
    EXPECT_EQ(h, 8);

    recorder.Log() = ProgressLog{{}, at};
    EXPECT_FALSE(ImageCrop(pixels.data(), 8, 8, 0, 0, 4, 4));
    EXPECT_EQ(ImageGetLastError(), IMAGE_ERR_CANCELLED);

    recorder.Log() = ProgressLog{{}, at};
    EXPECT_EQ(ImageBlend(pixels.data(), 8, 8, other.data(), 8, 8, 0, 0, 0.5), 0);
    EXPECT_EQ(ImageGetLastError(), IMAGE_ERR_CANCELLED);

    recorder.Log() = ProgressLog{{}, at};
    EXPECT_EQ(ImageBlendKeyed(pixels.data(), 8, 8, other.data(), 8, 8, 0, 0, 0.5, 0), 0);
    EXPECT_EQ(ImageGetLastError(), IMAGE_ERR_CANCELLED);

    recorder.Log() = ProgressLog{{}, at};
    EXPECT_EQ(ImageResize(pixels.data(), 8, 8, resized.data(), 4, 4), 0);
    EXPECT_EQ(ImageGetLastError(), IMAGE_ERR_CANCELLED);
    // Nothing may be reported after the cancel: cancelling at index 1 leaves calls 0 and 1, so 2.
    // The log was emptied before the resize, so the count is the resize's alone.
    EXPECT_EQ(recorder.Log().calls.size(), static_cast<size_t>(at + 1));
  }
}

TEST(ImageProgress, ValuesOfThePixelOperations) {
  std::vector<uint8_t> pixels(4 * 3 * 3, 1), other(2 * 2 * 3, 2), resized(2 * 2 * 3, 0);
  ProgressRecorder recorder;
  // Crop reports every source row, inside the rectangle or not.
  EXPECT_TRUE(ImageCrop(pixels.data(), 4, 3, 0, 1, 2, 2));
  EXPECT_EQ(recorder.Log().calls, (std::vector<std::pair<int32_t, int32_t>>{{0, 3}, {1, 3}, {2, 3}}));
  // Blend reports the clipped rows only.
  recorder.Log().calls.clear();
  // The 2 x 2 overlay starts at row 2 of a picture with 3 rows, so a single row is inside and the
  // total is 1.
  EXPECT_EQ(ImageBlend(pixels.data(), 4, 3, other.data(), 2, 2, 1, 2, 0.5), 1);
  EXPECT_EQ(recorder.Log().calls, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}}));
  recorder.Log().calls.clear();
  // Resize counts destination rows, 2 here, not the 3 of the source.
  EXPECT_EQ(ImageResize(pixels.data(), 4, 3, resized.data(), 2, 2), 1);
  EXPECT_EQ(recorder.Log().calls, (std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {1, 2}}));
}

// An operation started from inside a progress callback runs at depth 2 and stays silent.
int32_t CropFromCallback(int32_t, int32_t) {
  // Static, because a lambda passed as a plain function pointer cannot capture a local variable.
  static thread_local int nestedReports = 0;
  // Setting a callback returns the one before, here this function, which is put back at the end.
  // Meanwhile a counter stands in its place, so a nested report would raise the count instead of
  // calling this function again.
  ImageProgressProc self = ImageSetProgressCallback(nullptr);
  ImageSetProgressCallback([](int32_t, int32_t) -> int32_t {
    ++nestedReports;
    return 1;
  });
  const std::vector<uint8_t> px(2 * 2 * 3, 5);
  EXPECT_EQ(GetImageThreadState().depth, 1);
  EXPECT_TRUE(ImageCrop(px.data(), 2, 2, 0, 0, 1, 1));
  EXPECT_EQ(nestedReports, 0);
  ImageSetProgressCallback(self);
  return 1;
}

TEST(ImageProgress, NestedOperationsDoNotReport) {
  ScratchFile file(SmallBmp(2));
  ImageSetProgressCallback(CropFromCallback);
  int32_t w, h;
  EXPECT_TRUE(ImageLoadBmpFile(file.Path(), &w, &h));
  // The callback stays set until replaced; a later test in this thread would otherwise run the
  // crop too.
  ImageSetProgressCallback(nullptr);
}

}  // namespace
}  // namespace kov
