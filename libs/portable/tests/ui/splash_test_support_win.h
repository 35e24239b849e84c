// Runs the splash on a thread of the test process and looks at it from
// outside: its windows, its reports and the pixels it puts on the screen.
#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "ui/splash.h"
#include "ui/splash_window_win.h"

namespace vx::test {

using namespace std::chrono_literals;

// Common Controls 6 for the calling thread, as the launcher's manifest binds
// it (the test executable has no manifest of its own).
class ScopedCommonControls6 {
 public:
  // Writes the manifest to a temporary file, builds an activation context from it and activates it
  // on the calling thread. Any failure leaves cookie_ at 0, so active() reports false. The file is
  // deleted afterwards, whether or not a context was made.
  ScopedCommonControls6() {
    static constexpr char MANIFEST[] =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0"><dependency>)"
        R"(<dependentAssembly><assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls")"
        R"( version="6.0.0.0" processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>)"
        R"(</dependentAssembly></dependency></assembly>)";
    wchar_t directory[MAX_PATH];
    wchar_t path[MAX_PATH];
    if (!GetTempPathW(MAX_PATH, directory) || !GetTempFileNameW(directory, L"vxm", 0, path)) return;
    const HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      // Subtracting 1 leaves the terminating null out of the file.
      WriteFile(file, MANIFEST, sizeof(MANIFEST) - 1, &written, nullptr);
      CloseHandle(file);
      ACTCTXW request{};
      request.cbSize = sizeof(request);
      request.lpSource = path;
      context_ = CreateActCtxW(&request);
      if (context_ != INVALID_HANDLE_VALUE && !ActivateActCtx(context_, &cookie_)) cookie_ = 0;
    }
    DeleteFileW(path);
  }
  // The context is deactivated before it is released. If activation failed but the context was
  // created, only the release runs.
  ~ScopedCommonControls6() {
    if (cookie_ != 0) DeactivateActCtx(0, cookie_);
    if (context_ != INVALID_HANDLE_VALUE) ReleaseActCtx(context_);
  }
  bool active() const { return cookie_ != 0; }

 private:
  HANDLE context_ = INVALID_HANDLE_VALUE;
  ULONG_PTR cookie_ = 0;
};

// What the splash reported through its probe.
struct SplashRecord {
  // Guards every field below. The splash thread writes them through the probe, and the test thread
  // reads them.
  std::mutex lock;
  std::vector<std::string> diagnostics;
  std::vector<std::size_t> frames_shown;
  HWND window = nullptr;
  std::size_t frame_count = 0;
  bool running = false;
  bool visible_when_running = false;
  RECT rect_when_running{};

  // Copies one field under the lock, for example record().read(&SplashRecord::running).
  template <class T>
  T read(T SplashRecord::*field) {
    std::lock_guard guard(lock);
    return this->*field;
  }
};

// run_splash_with on a thread of its own, with Common Controls 6.
class SplashRun {
 public:
  // The thread starts in the constructor body, after every member has been initialised, so body
  // sees a built record_. The gif bytes must outlive this object.
  explicit SplashRun(std::span<const std::uint8_t> gif) : gif_(gif) {
    thread_ = CreateThread(nullptr, 0, &SplashRun::body, this, 0, nullptr);
  }
  SplashRun(const SplashRun&) = delete;
  SplashRun& operator=(const SplashRun&) = delete;
  // Asks the splash to close through SPLASH_CLOSE_REQUESTED and then waits up to 20 seconds for
  // the thread before closing its handle.
  ~SplashRun() {
    SPLASH_CLOSE_REQUESTED = true;
    if (thread_) {
      WaitForSingleObject(thread_, 20000);
      CloseHandle(thread_);
    }
  }

  SplashRecord& record() { return record_; }
  bool styles_active() const { return styles_active_; }

  // True once the thread has ended, waiting at most `limit`.
  bool ended_within(std::chrono::milliseconds limit) const {
    // Any result other than WAIT_OBJECT_0, such as a timeout, gives false.
    return WaitForSingleObject(thread_, static_cast<DWORD>(limit.count())) == WAIT_OBJECT_0;
  }

 private:
  // Activation contexts belong to a thread, so Common Controls 6 is activated here on the splash
  // thread, not in the constructor. run_splash_with blocks until the splash ends, and every probe
  // callback takes the record lock.
  static DWORD WINAPI body(void* self_pointer) {
    auto* self = static_cast<SplashRun*>(self_pointer);
    ScopedCommonControls6 styles;
    self->styles_active_ = styles.active();
    SplashProbe probe;
    probe.diagnostic = [self](std::string_view line) {
      std::lock_guard guard(self->record_.lock);
      self->record_.diagnostics.emplace_back(line);
    };
    probe.running = [self](HWND window, std::size_t frame_count) {
      std::lock_guard guard(self->record_.lock);
      self->record_.window = window;
      self->record_.frame_count = frame_count;
      self->record_.running = true;
      // Visibility and position are sampled at the moment the splash reports that it is running.
      self->record_.visible_when_running = IsWindowVisible(window);
      GetWindowRect(window, &self->record_.rect_when_running);
    };
    probe.frame_shown = [self](std::size_t frame) {
      std::lock_guard guard(self->record_.lock);
      self->record_.frames_shown.push_back(frame);
    };
    run_splash_with(self->gif_, probe);
    return 0;
  }

  std::span<const std::uint8_t> gif_;
  SplashRecord record_;
  // Atomic because the splash thread writes it while the test thread may read it.
  std::atomic<bool> styles_active_{false};
  HANDLE thread_ = nullptr;
};

// Polls `condition` until it holds or `limit` has passed.
inline bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

struct Rgb {
  int red, green, blue;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A copy of a screen rectangle, pixel by pixel.
struct ScreenShot {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top-down

  // Pixels are stored row by row, so (x, y) is at index y * width + x.
  Rgb at(int x, int y) const {
    const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
    return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
  }
};

// Copies the screen area into a 32-bit DIB section with BitBlt. The negative height makes the rows
// top-down, matching the order of pixels.
inline ScreenShot capture_screen(int left, int top, int width, int height) {
  ScreenShot shot{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, left, top, SRCCOPY);
  // Makes sure the blit has finished before the bits are read.
  GdiFlush();
  std::memcpy(shot.pixels.data(), bits, shot.pixels.size() * 4);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  // Only the low 24 bits hold colour. Clearing the top byte lets pixels be compared by colour
  // alone.
  for (auto& p : shot.pixels) p &= 0xFFFFFF;
  return shot;
}

}  // namespace vx::test
