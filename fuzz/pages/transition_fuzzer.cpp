// The transition frames from a page's settings as a project holds them: type, sub-type,
// invert flag, duration, mask bytes and mask size, over small pictures. Start and every
// tick run (up to a bound, since a long duration only asks for more of the same frames).
//
// Input: type byte, flags byte (bit 0 invert, the rest the sub-type), duration (int32,
// little-endian), picture width and height, mask width and height (signed bytes), the
// generator's seed, then the mask bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "player/pages/transition_engine.h"

namespace {

constexpr size_t kHeader = 11;
constexpr int kMaxTicks = 600;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  const int32_t type = static_cast<int8_t>(data[0]);
  const int32_t invert = data[1] & 1;
  const int32_t subType = static_cast<int8_t>(data[1]) >> 1;
  int32_t duration;
  std::memcpy(&duration, data + 2, 4);
  const int32_t width = data[6] % 48;
  const int32_t height = data[7] % 48;
  const int32_t maskWidth = static_cast<int8_t>(data[8]);
  const int32_t maskHeight = static_cast<int8_t>(data[9]);
  kov::Rand15 random(data[10]);
  kov::CTransitionEngine engine(random);
  engine.SetPictureSize(width, height);
  for (size_t i = 0; i < engine.OldPicture().ByteSize(); ++i) {
    engine.OldPicture().Bits()[i] = static_cast<uint8_t>(i * 7);
    engine.NewPicture().Bits()[i] = static_cast<uint8_t>(i * 13 + 1);
  }
  engine.OldPageCaptured();
  engine.SetMask(data + kHeader, size - kHeader, maskWidth, maskHeight);
  engine.SetSubType(subType);
  engine.SetInvert(invert);
  engine.Start(duration, type);
  for (int tick = 0; tick < kMaxTicks && engine.IsRunning(); ++tick)
    engine.OnTimer(kov::CTransitionEngine::kTimerId);
  return 0;
}
