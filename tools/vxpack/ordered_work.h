// Work on many items at once, results taken in item order: the packer
// compresses entries on every core and still writes them one after the other.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vxpack {

// Runs make(i) for every i in [0, count) on `jobs` threads and hands each
// result to take(i, result) on the calling thread, in order of i. At most
// `window` items are under way at once (being made, or made and waiting to
// be taken), which bounds the memory that results hold however many items
// there are. When take returns false, no further item is started, the items
// under way are finished and dropped, and run_ordered returns. `idle` (if
// given) is called on the calling thread whenever it has waited `tick` for
// the next result, and after each take, so it can show progress.
template <class Result>
void run_ordered(std::size_t count, unsigned jobs, std::size_t window, const std::function<Result(std::size_t)>& make,
                 const std::function<bool(std::size_t, Result&&)>& take, const std::function<void()>& idle = {},
                 std::chrono::milliseconds tick = std::chrono::milliseconds(200)) {
  if (count == 0) return;
  jobs = static_cast<unsigned>(std::clamp<std::size_t>(jobs, 1, count));
  window = std::max<std::size_t>(window, jobs);

  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::optional<Result>> slots(window);  // item i waits in slot i % window
  std::size_t next = 0;                              // the next item to start
  std::size_t taken = 0;                             // items taken so far
  bool stop = false;

  auto work = [&] {
    for (;;) {
      std::size_t item = 0;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return stop || next >= count || next < taken + window; });
        if (stop || next >= count) return;
        item = next++;
      }
      Result result = make(item);
      {
        std::lock_guard lock(mutex);
        slots[item % window] = std::move(result);
      }
      changed.notify_all();
    }
  };
  std::vector<std::jthread> workers;
  workers.reserve(jobs);
  for (unsigned i = 0; i < jobs; ++i) workers.emplace_back(work);

  while (taken < count) {
    std::optional<Result> result;
    {
      std::unique_lock lock(mutex);
      auto& slot = slots[taken % window];
      while (!changed.wait_for(lock, tick, [&] { return slot.has_value(); })) {
        if (!idle) continue;
        lock.unlock();
        idle();
        lock.lock();
      }
      result = std::move(slot);
      slot.reset();
    }
    const bool go_on = take(taken, std::move(*result));
    {
      std::lock_guard lock(mutex);
      ++taken;
      stop = !go_on;
    }
    changed.notify_all();
    if (idle) idle();
    if (!go_on) break;
  }
  {
    std::lock_guard lock(mutex);
    stop = true;
  }
  changed.notify_all();
  // The workers end when they see `stop` or run out of items; their
  // destructors join them before the shared state above goes away.
}

}  // namespace vxpack
