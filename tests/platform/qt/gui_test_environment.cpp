// Text drawing needs the font database, which needs a QGuiApplication; one is made before
// the first test and lives until the last.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <memory>

namespace {

class GuiApplicationEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "kov_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) m_app = std::make_unique<QGuiApplication>(argc, argv);
  }
  void TearDown() override { m_app.reset(); }

 private:
  std::unique_ptr<QGuiApplication> m_app;
};

testing::Environment* const kGuiEnvironment =
    testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment);

}  // namespace
