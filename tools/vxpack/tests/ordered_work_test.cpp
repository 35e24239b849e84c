/*
 * Tests run_ordered, which makes items on worker threads and hands each result to take in index
 * order. The cases check that no more than the window of items is ever made but not yet taken,
 * that no new items start once take returns false, and that zero items runs neither callback.
 */
#include "ordered_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>

namespace vxpack {
namespace {

TEST(OrderedWork, ResultsArriveInOrderWithABoundedNumberUnderWay) {
  for (unsigned jobs : {1u, 2u, 5u}) {
    const std::size_t window = 2 * jobs;
    std::atomic<std::size_t> made = 0, taken_count = 0, most_ahead = 0;
    std::vector<std::size_t> order;
    run_ordered<std::size_t>(
        60, jobs, window,
        [&](std::size_t i) {
          // Items finish out of order: later ones are often quicker.
          std::this_thread::sleep_for(std::chrono::microseconds((i * 7919) % 13 * 100));
          // ahead counts items made but not yet taken, this one included; the loop below raises
          // most_ahead to the largest value seen by any thread.
          const std::size_t ahead = ++made - taken_count;
          std::size_t seen = most_ahead;
          // On failure compare_exchange_weak reloads seen, so the loop retries only while ahead is
          // still larger.
          while (ahead > seen && !most_ahead.compare_exchange_weak(seen, ahead)) {
          }
          return i * i;
        },
        [&](std::size_t i, std::size_t&& result) {
          EXPECT_EQ(result, i * i);
          order.push_back(i);
          ++taken_count;
          return true;
        });
    ASSERT_EQ(order.size(), 60u) << jobs;
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i);
    EXPECT_LE(most_ahead.load(), window) << jobs;
  }
}

TEST(OrderedWork, StopsStartingItemsWhenTakeSaysSo) {
  std::atomic<std::size_t> made = 0;
  std::vector<std::size_t> taken;
  run_ordered<int>(
      1000, 3, 6, [&](std::size_t) { return ++made, 0; },
      [&](std::size_t i, int&&) {
        taken.push_back(i);
        // take refuses after index 4, so exactly 0 to 4 are taken, and at most 5 taken plus a
        // window of 6 can have been made.
        return i < 4;
      });
  EXPECT_EQ(taken, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
  EXPECT_LE(made.load(), 5u + 6u);
}

TEST(OrderedWork, NoItemsNoWork) {
  bool called = false;
  run_ordered<int>(
      0, 4, 8, [&](std::size_t) { return called = true, 0; },
      [&](std::size_t, int&&) {
        called = true;
        return true;
      });
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace vxpack
