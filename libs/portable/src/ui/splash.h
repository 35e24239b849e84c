// The splash window's thread, seen from the main flow.
#pragma once

#include <atomic>

namespace vx {

// Set by the main flow to end the splash at its next timer tick.
extern std::atomic<bool> SPLASH_CLOSE_REQUESTED;

// The splash thread's body: builds, animates and tears down the window.
void run_splash();

// Handle of a started splash thread; discarding it closes the splash.
class SplashHandle {
 public:
  SplashHandle() = default;
  explicit SplashHandle(void* thread) : thread_(thread) {}
  SplashHandle(SplashHandle&& other) noexcept : thread_(other.thread_) { other.thread_ = nullptr; }
  SplashHandle& operator=(SplashHandle&&) = delete;
  SplashHandle(const SplashHandle&) = delete;
  SplashHandle& operator=(const SplashHandle&) = delete;
  ~SplashHandle();

 private:
  friend void close_splash(SplashHandle& handle);
  void* thread_ = nullptr;  // system thread handle while the thread is held
};

SplashHandle start_splash();

// Asks the splash to end and waits for its thread; idempotent.
void close_splash(SplashHandle& handle);

}  // namespace vx
