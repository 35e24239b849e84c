/*
 * Win32 side of the splash window shell. It registers the window class, creates and centres
 * top-level windows, and provides objects that attach behaviour to windows through comctl32
 * subclassing. ImageControl, GridLayout and EventBinding each install a subclass procedure keyed
 * by a handle or by this. Each removes it in its destructor when the window still exists, and each
 * procedure also removes itself on WM_NCDESTROY. Failures come back as SplashError carrying the
 * failing call's name and its GetLastError or HRESULT. create_shell_window uses the class that
 * start_window_shell registers, so start_window_shell must run first.
 */
#include "ui/shell_win.h"

#include <commctrl.h>
#include <objbase.h>

namespace vx {
namespace {

constexpr wchar_t SHELL_WINDOW_CLASS[] = L"VexadromSplashWindow";

// GetLastError is read here, so this must be called straight after the failing call, before any
// other API call can overwrite the value.
SplashError last_error(const char* call) { return {call, static_cast<std::int64_t>(GetLastError())}; }

COLORREF colour_ref(Colour colour) { return RGB(colour.red, colour.green, colour.blue); }

// The shell's windows keep themselves alive on a close request: the window
// is only hidden, and its owner decides when it is destroyed.
LRESULT CALLBACK shell_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // DefWindowProcW would destroy the window on WM_CLOSE. Hiding it instead leaves destruction to
  // the OwnedWindow that holds it.
  if (message == WM_CLOSE) {
    ShowWindow(window, SW_HIDE);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// Installed on a control's parent: answers WM_CTLCOLORSTATIC for that one
// control (the subclass id) with its brush (the reference data).
LRESULT CALLBACK background_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id, DWORD_PTR data) {
  // The subclass id is the control's HWND, so a parent can carry one such subclass per control.
  // Returning the brush makes the static control paint its background with that colour.
  if (message == WM_CTLCOLORSTATIC && reinterpret_cast<HWND>(lparam) == reinterpret_cast<HWND>(id)) {
    return static_cast<LRESULT>(data);
  }
  // The subclass removes itself when the parent is destroyed, so it never outlives the window it
  // is installed on.
  if (message == WM_NCDESTROY) RemoveWindowSubclass(window, background_proc, id);
  return DefSubclassProc(window, message, wparam, lparam);
}

// The children are collected before anything changes, because reset reparents each one, and that
// alters the sibling chain this loop walks.
std::vector<HWND> direct_children(HWND window) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

}  // namespace

std::expected<HINSTANCE, SplashError> start_window_shell() {
  // Standard and bar control classes are loaded before any such control is created.
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);

  const HINSTANCE instance = GetModuleHandleW(nullptr);
  if (instance == nullptr) return std::unexpected(last_error("GetModuleHandleW"));

  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = shell_window_proc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A system colour index plus one is the form hbrBackground accepts for a system-colour brush.
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_MENU + 1));
  window_class.lpszClassName = SHELL_WINDOW_CLASS;
  // The class belongs to the process; a later splash in the same process
  // finds it registered already, with these same settings.
  if (RegisterClassExW(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return std::unexpected(last_error("RegisterClassExW"));
  }

  // S_FALSE: COM was already initialised on this thread, which serves as well.
  const HRESULT com = CoInitialize(nullptr);
  // Any other result is returned with the HRESULT as the error code.
  if (com != S_OK && com != S_FALSE) return std::unexpected(SplashError{"CoInitialize", com});
  return instance;
}

OwnedWindow& OwnedWindow::operator=(OwnedWindow&& other) noexcept {
  if (this != &other) {
    // The current window is destroyed before taking over the other's. The self-check stops an
    // object from destroying the window it is about to keep.
    reset();
    window_ = std::exchange(other.window_, nullptr);
  }
  return *this;
}

void OwnedWindow::reset() {
  const HWND window = std::exchange(window_, nullptr);
  if (window == nullptr) return;
  // Children are hidden and detached before DestroyWindow, so they are not destroyed along with
  // the parent and are left to whatever owns them.
  for (const HWND child : direct_children(window)) {
    ShowWindow(child, SW_HIDE);
    SetParent(child, nullptr);
  }
  DestroyWindow(window);
}

std::expected<OwnedWindow, SplashError> create_shell_window(HINSTANCE instance, const wchar_t* text, DWORD style,
                                                            Point position, Size size) {
  // AdjustWindowRectEx grows this rectangle to the outer frame for `style`, so `size` is the
  // client area and the window is created larger.
  RECT outer{0, 0, size.width, size.height};
  if (!AdjustWindowRectEx(&outer, style, FALSE, 0)) return std::unexpected(last_error("AdjustWindowRectEx"));
  const HWND window =
      CreateWindowExW(0, SHELL_WINDOW_CLASS, text, style, position.x, position.y, outer.right - outer.left,
                      outer.bottom - outer.top, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return std::unexpected(last_error("CreateWindowExW"));
  return OwnedWindow(window);
}

std::expected<void, SplashError> centre_on_nearest_monitor(HWND window, Size size) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info)) {
    return std::unexpected(last_error("GetMonitorInfoW"));
  }
  const RECT& monitor = info.rcMonitor;
  // The monitor rectangle is passed on as Edges, right and bottom exclusive. SWP_NOSIZE below
  // moves the corner and keeps the current size.
  const Point corner = centred_on({monitor.left, monitor.top, monitor.right, monitor.bottom}, size);
  if (!SetWindowPos(window, nullptr, corner.x, corner.y, 0, 0,
                    SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER)) {
    return std::unexpected(last_error("SetWindowPos"));
  }
  return {};
}

std::expected<std::unique_ptr<ImageControl>, SplashError> ImageControl::create(HWND parent, HINSTANCE instance,
                                                                               Colour background) {
  const DWORD style = WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_CENTERIMAGE | SS_NOTIFY;
  // Held in an OwnedWindow from the start, so each early return below destroys the control.
  OwnedWindow window(CreateWindowExW(0, L"STATIC", nullptr, style, 0, 0, 0, 0, parent, nullptr, instance, nullptr));
  if (!window.get()) return std::unexpected(last_error("CreateWindowExW(STATIC)"));
  OwnedBrush brush(CreateSolidBrush(colour_ref(background)));
  if (!brush) return std::unexpected(last_error("CreateSolidBrush"));
  // The id is the control's handle and the data is the brush. The brush must stay alive while this
  // subclass exists, which is why the destructor removes the subclass before releasing the brush.
  if (!SetWindowSubclass(parent, background_proc, reinterpret_cast<UINT_PTR>(window.get()),
                         reinterpret_cast<DWORD_PTR>(brush.get()))) {
    return std::unexpected(SplashError{"SetWindowSubclass", -1});
  }
  return std::unique_ptr<ImageControl>(new ImageControl(std::move(window), parent, std::move(brush)));
}

ImageControl::~ImageControl() {
  // The handle is saved before window_.reset() clears it, because the parent's subclass is keyed
  // by it.
  const HWND control = window_.get();
  // A copy the control made of a bitmap is not freed with the control.
  replace_image(nullptr);
  window_.reset();
  // If the parent is already gone, its WM_NCDESTROY has removed this subclass.
  if (IsWindow(parent_)) RemoveWindowSubclass(parent_, background_proc, reinterpret_cast<UINT_PTR>(control));
  brush_.reset();
  kept_.reset();
}

// STM_SETIMAGE hands back the image the control held until now. Common
// Controls 6 copies a bitmap with alpha and shows the copy, which is then the
// control's and returned here; a bitmap it showed without copying is the one
// lent or kept and must outlive this call.
void ImageControl::replace_image(HBITMAP image) {
  const auto previous = reinterpret_cast<HBITMAP>(
      SendMessageW(window_.get(), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image)));
  // Only a bitmap that is neither lent nor kept is deleted, so only copies the control made itself
  // are freed here.
  if (previous != nullptr && previous != lent_ && previous != kept_.get()) DeleteObject(previous);
}

void ImageControl::show_lent(HBITMAP image) {
  replace_image(image);
  // lent_ is updated after replace_image, so an earlier lent bitmap that comes back is still
  // recognised and spared. The kept bitmap is released only once it is no longer shown.
  lent_ = image;
  kept_.reset();
}

void ImageControl::show_owned(OwnedBitmap image) {
  replace_image(image.get());
  lent_ = nullptr;
  // STM_GETIMAGE shows whether the control displays our bitmap itself or a copy it made.
  const auto shown = reinterpret_cast<HBITMAP>(SendMessageW(window_.get(), STM_GETIMAGE, IMAGE_BITMAP, 0));
  // Shown as it is: keep it alive while shown. Copied: ours is no longer needed.
  if (shown == image.get()) {
    kept_ = std::move(image);
  } else {
    kept_.reset();
  }
}

std::expected<void, SplashError> RepeatingTimer::start() {
  // WM_TIMER messages carrying id_ go to owner_. Calling this again with the same id replaces the
  // running timer.
  if (SetTimer(owner_, id_, interval_ms_, nullptr) == 0) return std::unexpected(last_error("SetTimer"));
  running_ = true;
  return {};
}

void RepeatingTimer::stop() {
  // exchange makes stop idempotent, so KillTimer runs at most once per start.
  if (std::exchange(running_, false)) KillTimer(owner_, id_);
}

std::expected<std::unique_ptr<GridLayout>, SplashError> GridLayout::apply(HWND parent, const GridSpec& grid,
                                                                          std::vector<Placement> items) {
  std::unique_ptr<GridLayout> layout(new GridLayout(parent, grid, std::move(items)));
  // The items are placed once before hooking, so a failure returns with no subclass installed.
  // hooked_ is set only after success, so the destructor removes only what was actually installed.
  if (auto placed = layout->place(); !placed) return std::unexpected(placed.error());
  if (!SetWindowSubclass(parent, parent_proc, reinterpret_cast<UINT_PTR>(layout.get()),
                         reinterpret_cast<DWORD_PTR>(layout.get()))) {
    return std::unexpected(SplashError{"SetWindowSubclass", -1});
  }
  layout->hooked_ = true;
  return layout;
}

GridLayout::~GridLayout() {
  if (hooked_ && IsWindow(parent_)) RemoveWindowSubclass(parent_, parent_proc, reinterpret_cast<UINT_PTR>(this));
}

std::expected<void, SplashError> GridLayout::place() const {
  RECT client{};
  if (!GetClientRect(parent_, &client)) return std::unexpected(last_error("GetClientRect"));
  // Client coordinates start at 0,0, so the right and bottom edges give the width and height.
  const Size size{client.right - client.left, client.bottom - client.top};
  for (const Placement& placement : items_) {
    const Rect cell = grid_item_rect(grid_, size, placement.item);
    if (!SetWindowPos(placement.child, nullptr, cell.x, cell.y, cell.width, cell.height,
                      SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER)) {
      return std::unexpected(last_error("SetWindowPos"));
    }
  }
  return {};
}

LRESULT CALLBACK GridLayout::parent_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                         DWORD_PTR data) {
  if (message == WM_SIZE) {
    // Every WM_SIZE re-places all items, and the message is still passed on afterwards.
    reinterpret_cast<const GridLayout*>(data)->place();  // a failure keeps the previous places
  } else if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(window, parent_proc, id);
  }
  return DefSubclassProc(window, message, wparam, lparam);
}

EventBinding::~EventBinding() {
  for (const HWND window : bound_) {
    // All bound windows share the id this, so each is unhooked with the same key, skipping any
    // that no longer exist.
    if (IsWindow(window)) RemoveWindowSubclass(window, window_proc, reinterpret_cast<UINT_PTR>(this));
  }
}

std::expected<void, SplashError> EventBinding::bind(HWND window) {
  // The id and the data are both this, so one binding can hook several windows and a window can
  // carry several bindings.
  if (!SetWindowSubclass(window, window_proc, reinterpret_cast<UINT_PTR>(this), reinterpret_cast<DWORD_PTR>(this))) {
    return std::unexpected(SplashError{"SetWindowSubclass", -1});
  }
  bound_.push_back(window);
  return {};
}

LRESULT CALLBACK EventBinding::window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                           DWORD_PTR data) {
  const auto& handler = reinterpret_cast<const EventBinding*>(data)->handler_;
  switch (message) {
    case WM_TIMER:
      // The tick is consumed here and not passed on to the next procedure.
      handler(ShellEvent::timer_tick);
      return 0;
    case WM_CLOSE:
      handler(ShellEvent::close_request);
      break;  // the window procedure then hides the window
    case WM_NCDESTROY:
      // The binding removes itself from a window that is going away, so the handler is never
      // called for it again.
      RemoveWindowSubclass(window, window_proc, id);
      break;
  }
  return DefSubclassProc(window, message, wparam, lparam);
}

}  // namespace vx
