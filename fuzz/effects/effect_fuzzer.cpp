// Effects made from fuzzed object settings (kind, type, sizes, colours, the words that
// give p1 to p9) and a small fuzzed source, prepared, stepped several times and, for the
// relief's drawing types, drawn onto a small target. Sizes that would make a frame larger
// than 256 × 256 are folded down so that each input stays quick; sizes outside the
// picture limits pass through as they are.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/effects/effect_input.h"
#include "imaging/image_limits.h"
#include "player/pages/object_fields.h"
#include "player/pages/image_effect.h"
#include "player/pages/page_object.h"

namespace {

using Layout = kov::fuzz::EffectInputLayout;

uint32_t Word(const uint8_t* data, size_t at) {
  return uint32_t{data[at]} | uint32_t{data[at + 1]} << 8 | uint32_t{data[at + 2]} << 16 |
         uint32_t{data[at + 3]} << 24;
}

int32_t FoldedSide(int32_t side) {
  if (side > 256 && side <= kov::kMaxImageSide) return side % 257;
  return side;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < Layout::kHeaderSize) return 0;
  kov::CPageObject object;
  object.m_kind = kov::ObjectKind::EFFECT;
  object.Param(kov::EffectFields::kEffectType) = static_cast<int8_t>(data[Layout::kKind]) % 9 - 1;
  object.Param(kov::EffectFields::kEffectVariant) = static_cast<int8_t>(data[Layout::kType]);
  object.Param(kov::EffectFields::kEffectWidth) = FoldedSide(static_cast<int32_t>(Word(data, Layout::kWidth)));
  object.Param(kov::EffectFields::kEffectHeight) = FoldedSide(static_cast<int32_t>(Word(data, Layout::kHeight)));
  object.Color(kov::EffectFields::kFirstColor) = Word(data, Layout::kColor1);
  object.Color(kov::EffectFields::kSecondColor) = Word(data, Layout::kColor2);
  object.Color(kov::EffectFields::kThirdColor) = Word(data, Layout::kColor3);
  object.m_hoverMode = static_cast<kov::HoverTargetMode>(Word(data, Layout::kHover));
  object.m_clickMode = static_cast<kov::ClickTargetMode>(Word(data, Layout::kClick));
  const uint32_t sw = data[Layout::kSourceW] % 17, sh = data[Layout::kSourceH] % 17;
  if (sw > 0 && sh > 0) {
    std::vector<uint8_t> pixels(size_t{sw} * sh * 3, 0);
    for (size_t i = 0; i < pixels.size() && Layout::kHeaderSize + i < size; ++i)
      pixels[i] = data[Layout::kHeaderSize + i];
    object.Picture(kov::EffectFields::kSourcePicture).Assign(std::move(pixels), sw, sh);
  }
  kov::Rand15 random(Word(data, Layout::kSeed));
  std::unique_ptr<kov::CImageEffect> effect = kov::CImageEffect::FromObject(object, INT32_MAX, INT32_MAX);
  effect->Init(object.Param(kov::EffectFields::kEffectType), random);
  const int steps = data[Layout::kSteps] % 8 + 1;
  kov::EffectFrame target;
  const bool hasTarget = target.Create(data[Layout::kTargetW] % 40, data[Layout::kTargetH] % 40);
  for (int i = 0; i < steps; ++i) {
    effect->Step(random);
    if (hasTarget) effect->DrawRelief(target);
  }
  return 0;
}
