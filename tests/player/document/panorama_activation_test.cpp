// Page activation's panorama step and the show/hide of the view, over a recording view.
#include "player/document/panorama_activation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "player/document/page_manager.h"
#include "player/document/page_runtime.h"
#include "player/pages/object_fields.h"
#include "player/pages/object_kind.h"
#include "player/pages/page_object.h"

namespace kov {
namespace {

// The factory and the view it makes write into the same list, so a test can compare the order of
// calls across both objects.
struct Log {
  std::vector<std::string> calls;
};

// Turns each call into one line of text with its arguments. It holds the Log by reference, so the
// Log must outlive the view, which the document keeps.
class RecordingView : public IPanoramaView {
 public:
  RecordingView(Log& log, bool creates) : m_log(log), m_creates(creates) {}
  void SetHotSpot(std::string_view name, int bandStart, int bandWidth) override {
    m_log.calls.push_back("hot " + std::string(name) + " " + std::to_string(bandStart) + " " +
                          std::to_string(bandWidth));
  }
  bool Create(const Rect& r) override {
    m_log.calls.push_back("create " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
                          std::to_string(r.right) + " " + std::to_string(r.bottom));
    // The test fixes the answer: false plays a view that could not be created.
    return m_creates;
  }
  void LoadImage(std::string_view path, int fov, int amplitude, int unused) override {
    m_log.calls.push_back("load " + std::string(path) + " " + std::to_string(fov) + " " +
                          std::to_string(amplitude) + " " + std::to_string(unused));
  }
  void Show(bool show) override { m_log.calls.push_back(show ? "show" : "hide"); }

 private:
  Log& m_log;
  bool m_creates;
};

class RecordingFactory : public IPanoramaViewFactory {
 public:
  explicit RecordingFactory(Log& log) : m_log(log) {}
  std::unique_ptr<IPanoramaView> MakePanoramaView() override {
    m_log.calls.push_back("make");
    // `creates` is read here, at the time of making, so a test has to set it before Activate().
    return std::make_unique<RecordingView>(m_log, creates);
  }
  bool creates = true;

 private:
  Log& m_log;
};

class PanoramaActivationTest : public testing::Test {
 protected:
  void SetUp() override {
    object.m_kind = ObjectKind::PANORAMA;
    // The offset moves x by 3 and y by -4: 10+3, 20-4, 110+3 and 70-4 give the "create 13 16 113
    // 66" that the tests expect.
    object.m_rect = Rect{10, 20, 110, 70};
    object.m_drawOffset = Point{3, -4};
    object.m_hoverTarget = "Door";
    object.Param(PanoramaFields::kFieldOfView) = 60;
    // A zero amplitude has to reach LoadImage as 0, not be replaced by a default.
    object.Param(PanoramaFields::kAmplitude) = 0;
    object.Param(PanoramaFields::kLoadExtra) = 9;
    object.Param(PanoramaFields::kBandStart) = 120;
    object.Param(PanoramaFields::kBandWidth) = 40;
  }
  void Activate() {
    ActivatePanoramaObject(document, factory, object, "/media/PANO.JPG",
                           [this] { log.calls.push_back("focus"); });
  }

  // Declared first and so destroyed last: the factory and the view held by the document both keep
  // a reference to it.
  Log log;
  RecordingFactory factory{log};
  CPageManager document;
  CPageObject object;
};

TEST_F(PanoramaActivationTest, MakesLoadsAndKeepsTheView) {
  Activate();
  // The hot spot is set before the view is created, and the focus callback runs between creation
  // and load. The whole list is compared, so an extra or reordered call fails.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"make", "hot Door 120 40", "create 13 16 113 66", "focus",
                                                 "load /media/PANO.JPG 60 0 9"}));
  ASSERT_NE(document.PanoramaView(), nullptr);
  // Only one view a document: a second panorama makes none.
  log.calls.clear();
  Activate();
  EXPECT_TRUE(log.calls.empty());
  ShowDocumentPanoramaView(document, false);
  ShowDocumentPanoramaView(document, true);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"hide", "show"}));
}

TEST_F(PanoramaActivationTest, AHiddenObjectHidesItsViewAfterTheLoad) {
  object.m_hidden = 1;
  Activate();
  EXPECT_EQ(log.calls.back(), "hide");
  // rfind with position 0 can match only at the start, so 0 means the call before the hide begins
  // with "load".
  EXPECT_EQ(log.calls[log.calls.size() - 2].rfind("load", 0), 0u);
}

TEST_F(PanoramaActivationTest, AViewNotMadeLoadsNothing) {
  factory.creates = false;
  Activate();
  // After a failed Create neither the focus callback nor LoadImage may run.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"make", "hot Door 120 40", "create 13 16 113 66"}));
  EXPECT_NE(document.PanoramaView(), nullptr) << "the document keeps it until the next page";
}

TEST(PanoramaShow, WithoutAViewNothingHappens) {
  CPageManager document;
  // A new document holds no view, so the call has to cope with null and must not make one.
  ShowDocumentPanoramaView(document, true);
  EXPECT_EQ(document.PanoramaView(), nullptr);
}

}  // namespace
}  // namespace kov
