// Widgets, timers, local sockets and text drawing (the font database) need an application
// object; one is made before the first test and lives until the last.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

namespace {

class QtApplicationEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "kov_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) m_app = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { m_app.reset(); }

 private:
  std::unique_ptr<QApplication> m_app;
};

testing::Environment* const kQtEnvironment = testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace
