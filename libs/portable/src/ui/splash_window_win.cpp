/*
 * Runs the splash on the calling thread: start the shell, load the converter, build the nested
 * window and its controls, decode every spinner frame, start the timer, then pump messages until
 * WM_QUIT. The steps must run in that order, and the first failure is reported through the probe
 * and ends the run early. Events from the bound windows reach on_splash_event. At each tick it
 * reads SPLASH_CLOSE_REQUESTED and either ends the loop or shows the next frame from frames,
 * advancing frame_index. When run returns, the binding is discarded before the SplashWindow, which
 * then releases its parts in its own order.
 */
#include "ui/splash_window_win.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "launcher/std_streams.h"
#include "ui/shell_win.h"
#include "ui/splash.h"
#include "ui/splash_art.h"
#include "ui/splash_design.h"
#include "ui/splash_diagnostic.h"
#include "ui/splash_tick.h"
#include "ui/wic_win.h"

namespace vx {
namespace {

// Identifies the animation timer on the top-level window.
constexpr UINT_PTR ANIMATION_TIMER_ID = 1;
// WS_VISIBLE shows the window at creation; WS_CLIPCHILDREN keeps the window's own painting out of
// its child controls.
constexpr DWORD SPLASH_STYLE = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;

// The whole splash. Released in declaration order (see the destructor), the
// reverse of what C++ would do on its own.
struct SplashWindow {
  // Released first: destroying it hides and detaches its direct children, so each control below is
  // destroyed by its own ImageControl.
  OwnedWindow window;
  // The controls nest: border_frame is a child of window, panel_frame of border_frame, and
  // spinner_frame and wordmark_frame of panel_frame.
  std::unique_ptr<ImageControl> border_frame;
  std::unique_ptr<ImageControl> panel_frame;
  std::unique_ptr<ImageControl> spinner_frame;
  std::unique_ptr<ImageControl> wordmark_frame;
  // There is one layout per nesting level, and each layout re-places its children whenever its
  // parent is resized.
  std::unique_ptr<GridLayout> window_layout;
  std::unique_ptr<GridLayout> border_layout;
  std::unique_ptr<GridLayout> panel_layout;
  std::unique_ptr<RepeatingTimer> animation_timer;
  ComRef<IWICImagingFactory> image_factory;
  // The next frame to show; after the first frame is shown it stays below frames.size().
  std::size_t frame_index = 0;
  std::vector<OwnedBitmap> frames;  // 32x32 premultiplied BGRA, in file order

  SplashWindow() = default;
  SplashWindow(const SplashWindow&) = delete;
  SplashWindow& operator=(const SplashWindow&) = delete;
  ~SplashWindow() {
    window.reset();
    border_frame.reset();
    panel_frame.reset();
    spinner_frame.reset();
    wordmark_frame.reset();
    window_layout.reset();
    border_layout.reset();
    panel_layout.reset();
    animation_timer.reset();
    image_factory.reset();
    frames.clear();
  }
};

// The probe's diagnostic may be empty, and then the failure leaves no trace.
void report(const SplashProbe& probe, std::string_view stage, const SplashError& error) {
  if (probe.diagnostic) probe.diagnostic(splash_diagnostic(stage, error));
}

// Ends the message loop: WM_QUIT into the thread's own queue.
void end_splash(SplashWindow& splash) {
  // end_splash can run twice, once from a tick and once from a close request.
  splash.animation_timer->stop();
  // A null window posts a thread message; GetMessageW returns 0 for WM_QUIT, and that ends
  // run_message_loop.
  PostMessageW(nullptr, WM_QUIT, 0, 0);
}

void on_splash_event(SplashWindow& splash, const SplashProbe& probe, ShellEvent event) {
  switch (event) {
    case ShellEvent::timer_tick: {
      // The flag is read afresh at every tick, so the main flow's close_splash is seen at the next
      // tick.
      const TickAction action = decide_tick(SPLASH_CLOSE_REQUESTED.load(), splash.frames.size(), splash.frame_index);
      switch (action.kind) {
        case TickKind::end_splash:
          end_splash(splash);
          return;
        case TickKind::no_frames:
          // This repeats at every tick, so an empty GIF gives one line every ANIMATION_INTERVAL_MS
          // until a close is requested.
          report(probe, SPLASH_DECODING_STAGE, {std::string(NO_GIF_IMAGES), -1});
          return;
        case TickKind::show_frame:
          // The bitmap stays owned by frames, which ~SplashWindow clears only after spinner_frame
          // is gone, so the lent bitmap outlives its display.
          splash.spinner_frame->show_lent(splash.frames[action.frame].get());
          splash.frame_index = action.next_index;
          if (probe.frame_shown) probe.frame_shown(action.frame);
          return;
      }
      return;
    }
    case ShellEvent::close_request:
      end_splash(splash);  // the window procedure hides the window next
      return;
  }
}

using Built = std::expected<void, SplashError>;

// On failure the field keeps its old value and the error is passed up; on success the made value
// is moved in.
template <class T>
Built assign(T& field, std::expected<T, SplashError> made) {
  if (!made) return std::unexpected(made.error());
  field = std::move(*made);
  return {};
}

// Parents must exist before their children, so the order is: factory, window, centring, then
// controls from the outside in, then layouts over existing handles, then the binding. A failure
// leaves a partly filled splash, which its destructor still releases.
Built build_splash(SplashWindow& splash, std::unique_ptr<EventBinding>& binding, HINSTANCE instance,
                   const WicConverter& converter, const SplashProbe& probe) {
  if (auto r = assign(splash.image_factory, create_imaging_factory()); !r) return r;
  if (auto r = assign(splash.window,
                      create_shell_window(instance, L"New Window", SPLASH_STYLE, SPLASH_CREATE_POSITION, SPLASH_SIZE));
      !r) {
    return r;
  }
  const HWND window = splash.window.get();
  if (auto r = centre_on_nearest_monitor(window, SPLASH_SIZE); !r) return r;

  if (auto r = assign(splash.border_frame, ImageControl::create(window, instance, BORDER_COLOR)); !r) return r;
  const HWND border = splash.border_frame->hwnd();
  if (auto r = assign(splash.panel_frame, ImageControl::create(border, instance, PANEL_COLOR)); !r) return r;
  const HWND panel = splash.panel_frame->hwnd();
  if (auto r = assign(splash.spinner_frame, ImageControl::create(panel, instance, PANEL_COLOR)); !r) return r;

  // Decoded before its control exists, with its own factory, and shown once; it is never changed
  // afterwards.
  auto wordmark = decode_image(converter, WORDMARK_PNG);
  if (!wordmark) return std::unexpected(wordmark.error());
  if (auto r = assign(splash.wordmark_frame, ImageControl::create(panel, instance, PANEL_COLOR)); !r) return r;
  splash.wordmark_frame->show_owned(std::move(*wordmark));

  // The timer is only constructed here; run starts it after every frame has been decoded.
  splash.animation_timer = std::make_unique<RepeatingTimer>(window, ANIMATION_TIMER_ID, ANIMATION_INTERVAL_MS);

  // The 226x98 window is filled by border; the 1-pixel margins leave a 224x96 panel, which is
  // exactly 7x3 cells of 32. The spinner sits at (64, 32), and the wordmark takes 96x32, its own
  // size.
  if (auto r = assign(splash.window_layout, GridLayout::apply(window, WINDOW_GRID, {{border, BORDER_FRAME_CELL}}));
      !r) {
    return r;
  }
  if (auto r = assign(splash.border_layout, GridLayout::apply(border, BORDER_GRID, {{panel, PANEL_FRAME_CELL}})); !r) {
    return r;
  }
  if (auto r = assign(splash.panel_layout, GridLayout::apply(panel, PANEL_GRID,
                                                             {{splash.spinner_frame->hwnd(), SPINNER_CELL},
                                                              {splash.wordmark_frame->hwnd(), WORDMARK_CELL}}));
      !r) {
    return r;
  }

  // The handler keeps references to splash and probe, so both must outlive binding; run declares
  // binding after splash for that reason.
  binding =
      std::make_unique<EventBinding>([&splash, &probe](ShellEvent event) { on_splash_event(splash, probe, event); });
  // Binding all five windows sends WM_TIMER, which arrives on window, and WM_CLOSE to the same
  // handler wherever they arrive.
  for (const HWND bound : {window, border, panel, splash.spinner_frame->hwnd(), splash.wordmark_frame->hwnd()}) {
    if (auto r = binding->bind(bound); !r) return r;
  }
  return {};
}

// Every frame scaled and made into a bitmap before the animation starts; a
// failure at any frame leaves no animation at all.
Built decode_spinner(SplashWindow& splash, const WicConverter& converter, std::span<const std::uint8_t> gif) {
  // This uses the factory made in build_splash, so decode_spinner must run after it.
  auto decoder = open_image_decoder(*splash.image_factory.get(), gif);
  if (!decoder) return std::unexpected(decoder.error());
  UINT count = 0;
  // A count of 0 is not a failure here; the ticks then report no_frames.
  if (const HRESULT hr = (*decoder)->GetFrameCount(&count); FAILED(hr)) {
    return std::unexpected(SplashError{"IWICBitmapDecoder::GetFrameCount", hr});
  }
  for (UINT index = 0; index < count; ++index) {
    auto frame =
        decode_scaled_frame(*splash.image_factory.get(), converter, *decoder->get(), index, SPINNER_FRAME_SIZE);
    if (!frame) return std::unexpected(frame.error());
    // Frames are stored in file order, so frames[i] is the GIF's frame i.
    splash.frames.push_back(std::move(*frame));
  }
  return {};
}

void run_message_loop() {
  MSG message;
  // GetMessageW returns 0 for WM_QUIT and -1 on error; the > 0 test ends the loop on both.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    const HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    // Messages handled as dialog keyboard input for their top-level window are not dispatched
    // again.
    if (root != nullptr && IsDialogMessageW(root, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void run(std::span<const std::uint8_t> spinner_gif, const SplashProbe& probe) {
  const auto instance = start_window_shell();
  // report returns void, so each early return both reports and ends run.
  if (!instance) return report(probe, SPLASH_STARTUP_STAGE, instance.error());
  const auto converter = load_wic_converter();
  if (!converter) return report(probe, SPLASH_BUILD_STAGE, converter.error());

  SplashWindow splash;
  // Declared after the splash: the handler is unbound before anything of the
  // splash is released.
  std::unique_ptr<EventBinding> binding;
  if (auto built = build_splash(splash, binding, *instance, *converter, probe); !built) {
    return report(probe, SPLASH_BUILD_STAGE, built.error());
  }
  if (auto decoded = decode_spinner(splash, *converter, spinner_gif); !decoded) {
    return report(probe, SPLASH_DECODING_STAGE, decoded.error());
  }
  if (auto started = splash.animation_timer->start(); !started) {
    return report(probe, SPLASH_RUNNING_STAGE, started.error());
  }
  // This is called only once the window, the frames and the timer are all ready.
  if (probe.running) probe.running(splash.window.get(), splash.frames.size());
  // After WM_QUIT, leaving run discards binding and then splash.
  run_message_loop();
}

}  // namespace

void run_splash_with(std::span<const std::uint8_t> spinner_gif, const SplashProbe& probe) {
  // Every failure of the splash ends only the splash; the launcher has no
  // exceptions (running out of memory ends the process, as anywhere else).
  run(spinner_gif, probe);
}

// Only the diagnostic is set; running and frame_shown stay empty.
void run_splash() {
  SplashProbe probe;
  probe.diagnostic = write_stderr_line;
  run_splash_with(SPINNER_GIF, probe);
}

}  // namespace vx
