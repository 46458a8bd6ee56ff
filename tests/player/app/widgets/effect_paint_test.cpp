// The main window's paint makes a page's effect from the program's generator, the one the
// scripts' evaluator draws from.
#include <gtest/gtest.h>

#include "platform/base/rand15.h"
#include "platform/qt/dc.h"
#include "player/pages/image_effect.h"
#include "player/pages/page.h"
#include "tests/platform/qt/dc_test_util.h"
#include "tests/player/app/startup/window_fixture.h"

namespace kov {
namespace {

class EffectPaintTest : public WindowTest {};

TEST_F(EffectPaintTest, EffectsDrawFromTheEvaluatorsGenerator) {
  WindowSettingsSpec project = TwoPageProject();
  ObjectRecordSpec effect = NamedObject(20, "Plasma", 10, 10);
  effect.params[0] = CImageEffect::kPlasma;
  effect.params[7] = 20;
  effect.params[8] = 20;
  project.document.pages[0].objects = {effect};
  CPlayerDlg& dlg = Open(project);
  ASSERT_NE(dlg.Document().GetCurrentPage(), nullptr);
  m_variables.Random().Seed(4321);

  auto dc = test::MakeDc(320, 200);
  dlg.OnPaint(*dc);
  CPageObject* object = dlg.Document().FindObject("Plasma");
  ASSERT_NE(object, nullptr);
  const auto* made = dynamic_cast<const CImageEffect*>(object->m_effect.get());
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsPrepared());
  // Its four phases were the generator's next four numbers.
  Rand15 same(4321);
  for (int i = 0; i < 4; ++i) same.Next();
  EXPECT_EQ(m_variables.Random().Next(), same.Next());
}

}  // namespace
}  // namespace kov
