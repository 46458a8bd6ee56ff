/*
 * Runs queued script texts on the executor set as the queue's target, one text for each RunNext
 * call. The log gathers what Message shows, so its content tells which lines ran and in what
 * order.
 */
#include "script/deferred_script_queue.h"

#include "tests/script/script_executor_fixture.h"

namespace kov {
namespace {

class DeferredScriptQueueTest : public ExecutorTest {
 protected:
  DeferredScriptQueueTest() { queue.SetTarget(&executor); }
  CDeferredScriptQueue queue;
};

TEST_F(DeferredScriptQueueTest, TextsRunOldestFirstOnePerCall) {
  queue.Enqueue("Message(\"first\",\"\")");
  queue.Enqueue("Message(\"second\",\"\")");
  EXPECT_EQ(queue.RunNext(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  EXPECT_EQ(queue.RunNext(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(queue.Size(), 0u);
}

TEST_F(DeferredScriptQueueTest, TextOfSeveralLinesRunsAsOneScriptWithoutOwner) {
  // Return ends one run: the line after it would run if the lines ran apart.
  queue.Enqueue("Message(\"a\",\"\")\nMessage(\"b\",\"\")\nReturn()\nMessage(\"c\",\"\")");
  // The run that Return ends answers 0, where the texts that reach their last line answer 1, and
  // it leaves its script as the executor's current one.
  EXPECT_EQ(queue.RunNext(), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(executor.HasCurrentScript());
  EXPECT_EQ(executor.CurrentScriptOwnerName(), "");
}

TEST_F(DeferredScriptQueueTest, EmptyQueueRunsNothingAndAnswersOne) {
  EXPECT_EQ(queue.RunNext(), 1);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(executor.HasCurrentScript());
}

TEST_F(DeferredScriptQueueTest, ParseProblemsAreReportedAndTheRestStillRuns) {
  queue.Enqueue("If (1) Then\nMessage(\"kept\",\"\")");
  // The If has no End, so the parser complains once, yet the Message line inside it still runs.
  queue.RunNext();
  EXPECT_EQ(log, (std::vector<std::string>{"kept"}));
  ASSERT_EQ(host.dialogs.boxes.size(), 1u);
  EXPECT_TRUE(host.dialogs.boxes[0].text.starts_with("Expected 'End'"));
}

}  // namespace
}  // namespace kov
