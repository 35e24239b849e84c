/*
 * Drives remove_with_retries through a scripted RemovalSteps that counts presence queries and
 * removal attempts and records each pause. The four cases fix the order: presence is asked before
 * each attempt, a pause follows every failed attempt, and a directory that is gone counts as
 * success.
 */
#include "launcher/remove_retry.h"

#include <gtest/gtest.h>

#include <vector>

#include "launcher/setup_directory.h"

namespace vx {
namespace {

// Scripted attempts: `present` and `removed` answer attempt by attempt.
struct ScriptedRemoval : RemovalSteps {
  std::vector<bool> present_answers;
  std::vector<bool> remove_answers;
  int queries = 0;
  int removals = 0;
  std::vector<unsigned> pauses;

  bool present() override { return answer(present_answers, queries++); }
  bool remove_tree() override { return answer(remove_answers, removals++); }
  void pause(unsigned milliseconds) override { pauses.push_back(milliseconds); }

  // Answer i is taken from the list, and the last entry repeats once the list runs out. An empty
  // list always answers false.
  static bool answer(const std::vector<bool>& answers, int i) {
    return answers.empty() ? false : answers[std::min<std::size_t>(i, answers.size() - 1)];
  }
};

TEST(RemoveWithRetries, DirectoryAlreadyGoneMeansNothingIsTried) {
  ScriptedRemoval steps;
  steps.present_answers = {false};
  EXPECT_TRUE(remove_with_retries(steps));
  EXPECT_EQ(steps.removals, 0);
  EXPECT_TRUE(steps.pauses.empty());
}

// No pause follows the attempt that succeeds.
TEST(RemoveWithRetries, SuccessOnTheThirdAttemptPausesTwice) {
  ScriptedRemoval steps;
  steps.present_answers = {true};
  steps.remove_answers = {false, false, true};
  EXPECT_TRUE(remove_with_retries(steps));
  EXPECT_EQ(steps.removals, 3);
  EXPECT_EQ(steps.pauses, (std::vector<unsigned>{REMOVE_PAUSE_MS, REMOVE_PAUSE_MS}));
}

// Presence answers true, true, false: two failed attempts, each followed by a pause, and then the
// third check finds nothing and stops.
TEST(RemoveWithRetries, VanishingBetweenAttemptsEndsWithoutFailure) {
  ScriptedRemoval steps;
  steps.present_answers = {true, true, false};
  steps.remove_answers = {false};
  EXPECT_TRUE(remove_with_retries(steps));
  EXPECT_EQ(steps.removals, 2);
  EXPECT_EQ(steps.pauses.size(), 2u);
}

// Even the last failed attempt is followed by a pause.
TEST(RemoveWithRetries, TenFailedAttemptsEachPausedThenFailure) {
  ScriptedRemoval steps;
  steps.present_answers = {true};
  steps.remove_answers = {false};
  EXPECT_FALSE(remove_with_retries(steps));
  EXPECT_EQ(steps.removals, REMOVE_ATTEMPTS);
  EXPECT_EQ(steps.pauses, std::vector<unsigned>(REMOVE_ATTEMPTS, REMOVE_PAUSE_MS));
}

}  // namespace
}  // namespace vx
