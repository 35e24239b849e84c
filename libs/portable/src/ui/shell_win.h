// A thin window shell over Win32 for the splash: start-up on the calling
// thread, top-level windows, static image controls with background colours,
// a repeating timer, event binding and grid layouts. Everything here lives on
// one thread, the one that created it.
#pragma once

#include <windows.h>

#include <expected>
#include <functional>
#include <memory>
#include <vector>

#include "ui/geometry.h"
#include "ui/grid_layout.h"
#include "ui/splash_design.h"
#include "ui/splash_diagnostic.h"
#include "ui/win_handles_win.h"

namespace vx {

// Registers the shell's window class (once per process) and initialises
// Common Controls and COM (single-threaded apartment) for the calling thread.
// Returns the executable's module handle.
std::expected<HINSTANCE, SplashError> start_window_shell();

// A window destroyed when discarded. Its direct children are hidden and
// detached first, so that each is destroyed only by its own owner.
class OwnedWindow {
 public:
  OwnedWindow() = default;
  explicit OwnedWindow(HWND window) : window_(window) {}
  OwnedWindow(OwnedWindow&& other) noexcept : window_(std::exchange(other.window_, nullptr)) {}
  OwnedWindow& operator=(OwnedWindow&& other) noexcept;
  OwnedWindow(const OwnedWindow&) = delete;
  OwnedWindow& operator=(const OwnedWindow&) = delete;
  ~OwnedWindow() { reset(); }

  HWND get() const { return window_; }
  void reset();

 private:
  HWND window_ = nullptr;
};

// A top-level window of the shell's class. `size` is the client size; the
// outer size comes from AdjustWindowRectEx for `style`.
std::expected<OwnedWindow, SplashError> create_shell_window(HINSTANCE instance, const wchar_t* text, DWORD style,
                                                            Point position, Size size);

// Moves `window` so that a window of `size` is centred on the whole rectangle
// (taskbar included) of the monitor nearest to it.
std::expected<void, SplashError> centre_on_nearest_monitor(HWND window, Size size);

// A STATIC control showing a bitmap centred at its own size over a solid
// background; the parent answers WM_CTLCOLORSTATIC for it with that colour.
class ImageControl {
 public:
  static std::expected<std::unique_ptr<ImageControl>, SplashError> create(HWND parent, HINSTANCE instance,
                                                                          Colour background);
  ImageControl(const ImageControl&) = delete;
  ImageControl& operator=(const ImageControl&) = delete;
  ~ImageControl();

  HWND hwnd() const { return window_.get(); }
  // Shows a bitmap that the caller keeps owning and keeps alive while shown.
  void show_lent(HBITMAP image);
  // Shows a bitmap that the control takes over.
  void show_owned(OwnedBitmap image);

 private:
  ImageControl(OwnedWindow window, HWND parent, OwnedBrush brush)
      : window_(std::move(window)), parent_(parent), brush_(std::move(brush)) {}
  void replace_image(HBITMAP image);

  OwnedWindow window_;
  HWND parent_;
  OwnedBrush brush_;
  HBITMAP lent_ = nullptr;  // the caller's bitmap now shown, if any
  OwnedBitmap kept_;        // a bitmap handed over that the control shows without copying
};

// Ticks delivered as WM_TIMER to `owner` every `interval_ms` once started.
class RepeatingTimer {
 public:
  RepeatingTimer(HWND owner, UINT_PTR id, UINT interval_ms) : owner_(owner), id_(id), interval_ms_(interval_ms) {}
  RepeatingTimer(const RepeatingTimer&) = delete;
  RepeatingTimer& operator=(const RepeatingTimer&) = delete;
  ~RepeatingTimer() { stop(); }

  std::expected<void, SplashError> start();
  void stop();

 private:
  HWND owner_;
  UINT_PTR id_;
  UINT interval_ms_;
  bool running_ = false;
};

// Places children in a grid over the parent's client area, at once and again
// whenever the parent changes size, until discarded.
class GridLayout {
 public:
  struct Placement {
    HWND child;
    GridItem item;
  };
  static std::expected<std::unique_ptr<GridLayout>, SplashError> apply(HWND parent, const GridSpec& grid,
                                                                       std::vector<Placement> items);
  GridLayout(const GridLayout&) = delete;
  GridLayout& operator=(const GridLayout&) = delete;
  ~GridLayout();

 private:
  GridLayout(HWND parent, const GridSpec& grid, std::vector<Placement> items)
      : parent_(parent), grid_(grid), items_(std::move(items)) {}
  std::expected<void, SplashError> place() const;
  static LRESULT CALLBACK parent_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                      DWORD_PTR data);

  HWND parent_;
  GridSpec grid_;
  std::vector<Placement> items_;
  bool hooked_ = false;
};

// The events the shell reports to a bound handler.
enum class ShellEvent {
  timer_tick,     // a timer of the window fired
  close_request,  // WM_CLOSE reached the window (for instance from its taskbar button)
};

// One handler bound to several windows, unbound from all of them when
// discarded.
class EventBinding {
 public:
  explicit EventBinding(std::function<void(ShellEvent)> handler) : handler_(std::move(handler)) {}
  EventBinding(const EventBinding&) = delete;
  EventBinding& operator=(const EventBinding&) = delete;
  ~EventBinding();

  std::expected<void, SplashError> bind(HWND window);

 private:
  static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                      DWORD_PTR data);

  std::function<void(ShellEvent)> handler_;
  std::vector<HWND> bound_;
};

}  // namespace vx
