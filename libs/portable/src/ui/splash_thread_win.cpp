#include <windows.h>

#include <utility>

#include "ui/splash.h"

namespace vx {

std::atomic<bool> SPLASH_CLOSE_REQUESTED{false};

namespace {

constexpr SIZE_T SPLASH_STACK_RESERVE = 2 * 1024 * 1024;

DWORD WINAPI splash_thread(void*) {
  run_splash();
  return 0;
}

}  // namespace

SplashHandle start_splash() {
  SPLASH_CLOSE_REQUESTED.exchange(false);
  // Creating the thread orders the store above before anything the splash
  // does.
  const HANDLE thread =
      CreateThread(nullptr, SPLASH_STACK_RESERVE, splash_thread, nullptr, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  return SplashHandle(thread);
}

void close_splash(SplashHandle& handle) {
  SPLASH_CLOSE_REQUESTED.exchange(true);
  const HANDLE thread = std::exchange(handle.thread_, nullptr);
  if (thread == nullptr) return;
  // The splash sees the request at its next tick (after finishing its build if
  // it is still building), tears its window down and ends.
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
}

SplashHandle::~SplashHandle() {
  if (holds_thread()) close_splash(*this);
}

}  // namespace vx
