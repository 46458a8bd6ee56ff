/*
 * Tests the pieces behind a single running instance: which names may name a lock, how an
 * activation message is packed into bytes and back, and how a second instance hands its message to
 * the one that holds the lock. Two objects with the same GUID and folder stand in for two
 * processes, and a temporary folder keeps each lock test apart from the others. The holder has to
 * take the lock, then listen, and the test then processes Qt events until the message arrives.
 */
#include "platform/qt/services/single_instance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

namespace kov {
namespace {

constexpr const char* kGuid = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";

TEST(InstanceGuid, OnlyAWellFormedGuidNamesALock) {
  struct Case {
    const char* name;
    bool valid;
  } cases[] = {
      {kGuid, true},
      {"{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}", true},
      {"{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F}", false},    // 37 characters
      {"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0AB", false},   // no braces
      {"{0F1E2D3C-4B5A-6978-8796_A5B4C3D2E1F0}", false},   // wrong separator
      {"{../../../../../../home/user/.bashrc00}", false},  // a path, 38 characters
      {"{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1G0}", false},   // not hex
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidInstanceGuid(c.name), c.valid) << c.name;
}

TEST(ActivationMessage, RoundTripsAndRejectsBrokenFrames) {
  // The words hold a space, nothing at all and a bar, so a format that split on separators or
  // dropped empty words would fail the comparison.
  ActivationMessage m{"kovplayer", {"/tmp/a b.kov", "", "ECPA|SA:Intro"}, "/home/u"};
  const std::vector<char> frame = EncodeActivationMessage(m);
  ActivationMessage back;
  ASSERT_TRUE(DecodeActivationMessage(frame, back));
  EXPECT_EQ(back.programFileName, "kovplayer");
  EXPECT_EQ(back.words, m.words);
  EXPECT_EQ(back.workingFolder, "/home/u");

  // Every shortened frame, and one with trailing bytes, is refused.
  for (size_t n = 0; n < frame.size(); ++n) {
    ActivationMessage out;
    EXPECT_FALSE(DecodeActivationMessage(std::vector<char>(frame.begin(), frame.begin() + n), out)) << n;
  }
  std::vector<char> longer = frame;
  longer.push_back('x');
  EXPECT_FALSE(DecodeActivationMessage(longer, back));

  // A word count the bytes cannot hold is refused before anything is allocated for it.
  ActivationMessage empty{"p", {}, "w"};
  std::vector<char> lying = EncodeActivationMessage(empty);
  // With no words in the message, the count is what ends the frame, so its four bytes are the last
  // ones. Setting all four to 0xFF gives the same count in either byte order.
  for (int i = 0; i < 4; ++i) lying[lying.size() - 4 + i] = '\xFF';
  EXPECT_FALSE(DecodeActivationMessage(lying, back));
}

TEST(SingleInstance, SecondLockIsRefusedAndItsMessageReachesTheFirst) {
  QTemporaryDir dir;
  SingleInstance first(kGuid, dir.path());
  ASSERT_EQ(first.CreateLock(), SingleInstance::LockResult::Created);
  EXPECT_EQ(first.CreateLock(), SingleInstance::LockResult::Created);  // held already

  SingleInstance second(kGuid, dir.path());
  EXPECT_EQ(second.CreateLock(), SingleInstance::LockResult::Existed);

  // The first is not listening yet: the sender gives up after its patience.
  EXPECT_FALSE(second.Send({"kovplayer", {"x"}, "/"}, 150));

  std::vector<ActivationMessage> received;
  ASSERT_TRUE(first.Listen([&](ActivationMessage m) { received.push_back(std::move(m)); }));

  // Written by the sender thread while this one reads it, hence atomic; -1 means that Send has not
  // returned yet.
  std::atomic<int> sent{-1};
  std::thread sender([&] {
    SingleInstance s(kGuid, dir.path());
    sent = s.Send({"kovplayer", {"/p/demo.kov", "two"}, "/work"}) ? 1 : 0;
  });
  QElapsedTimer clock;
  clock.start();
  // Waits for both sides, since the message can arrive before Send returns. The five second limit
  // turns a lost message into a failed check instead of an endless loop.
  while ((received.empty() || sent < 0) && clock.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  sender.join();
  EXPECT_EQ(sent, 1);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].words, (std::vector<std::string>{"/p/demo.kov", "two"}));
  EXPECT_EQ(received[0].workingFolder, "/work");
}

TEST(SingleInstance, ANameThatIsNoGuidGivesNoLock) {
  QTemporaryDir dir;
  // Length and braces are right here, so the refusal has to come from the characters between them.
  SingleInstance bad("{not-a-guid-but-38-characters-long!!!}", dir.path());
  EXPECT_EQ(bad.CreateLock(), SingleInstance::LockResult::NotNamed);
  EXPECT_FALSE(bad.HoldsLock());
}

}  // namespace
}  // namespace kov
