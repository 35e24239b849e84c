#include <windows.h>

#include "ui/splash.h"

namespace vx {

std::atomic<bool> SPLASH_CLOSE_REQUESTED{false};

// Minimal form; the thread and its window follow with the splash work.
void run_splash() {}

SplashHandle start_splash() { return SplashHandle(); }

void close_splash(SplashHandle& handle) {
  SPLASH_CLOSE_REQUESTED.exchange(true);
  handle.thread_ = nullptr;
}

SplashHandle::~SplashHandle() { close_splash(*this); }

}  // namespace vx
