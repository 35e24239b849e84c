// The splash window's thread, seen from the main flow. The two threads share
// nothing but SPLASH_CLOSE_REQUESTED: no window handle, message or lock passes
// between them.
#pragma once

#include <atomic>

namespace vx {

// False while the splash should keep showing; true asks it to end at its next
// timer tick. Cleared by start_splash, set by close_splash, never reset to
// false in between.
extern std::atomic<bool> SPLASH_CLOSE_REQUESTED;

// The splash thread's whole body: builds, animates and tears down the splash
// window, and returns when it has ended. Never reports to its caller; every
// failure inside it ends only the splash.
void run_splash();

// The main flow's handle of a started splash thread: it holds the thread
// until close_splash takes it out. Moved, never copied; discarding a handle
// that still holds the thread closes the splash.
class SplashHandle {
 public:
  SplashHandle() = default;
  SplashHandle(SplashHandle&& other) noexcept : thread_(other.thread_) { other.thread_ = nullptr; }
  SplashHandle& operator=(SplashHandle&&) = delete;
  SplashHandle(const SplashHandle&) = delete;
  SplashHandle& operator=(const SplashHandle&) = delete;
  ~SplashHandle();

  // Whether the handle still holds a thread (started and not yet closed).
  bool holds_thread() const { return thread_ != nullptr; }

 private:
  friend SplashHandle start_splash();
  friend void close_splash(SplashHandle& handle);
  explicit SplashHandle(void* thread) : thread_(thread) {}

  void* thread_ = nullptr;  // the system thread handle while held
};

// Clears SPLASH_CLOSE_REQUESTED and starts a thread running run_splash (2 MiB
// of reserved stack). When no thread can be created the setup goes on
// without a splash: the handle then holds nothing.
SplashHandle start_splash();

// Sets SPLASH_CLOSE_REQUESTED, then, if the handle still holds the thread,
// takes it out and waits without a time limit until it has ended. A second
// call only sets the flag again.
void close_splash(SplashHandle& handle);

}  // namespace vx
