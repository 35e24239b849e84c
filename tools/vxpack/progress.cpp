/*
 * Formats a pack's progress as one line of text and redraws it in place on a stream.
 * format_progress is a pure function of the counts and the elapsed seconds; ProgressLine feeds it
 * the seconds since construction, draws at most once per interval and keeps the last state, so
 * finish can draw it one final time and end the line. drawn_ records whether an unended line is on
 * screen, which the destructor relies on.
 */
#include "progress.h"

#include <cstdio>

#include "concat.h"

namespace vxpack {
namespace {

std::string mib(double bytes) {
  char text[32];
  // One decimal place of MiB: 1572864 bytes gives "1.5".
  std::snprintf(text, sizeof text, "%.1f", bytes / (1024.0 * 1024.0));
  return text;
}

std::string two_digits(std::uint64_t n) { return concat(n < 10 ? "0" : "", n); }

std::string duration(double seconds) {
  // Rounds to the nearest second, so 59.6 s gives "1:00" and 3725 s gives "1:02:05".
  const auto total = static_cast<std::uint64_t>(seconds + 0.5);
  if (total >= 3600) return concat(total / 3600, ':', two_digits(total / 60 % 60), ':', two_digits(total % 60));
  return concat(total / 60, ':', two_digits(total % 60));
}

}  // namespace

std::string format_progress(const PackProgress& p, double elapsed_seconds) {
  // With nothing to do the line shows 100%, which also avoids dividing by zero.
  const unsigned percent = p.bytes_total == 0 ? 100 : static_cast<unsigned>(p.bytes_done * 100 / p.bytes_total);
  std::string line = concat(p.entries_done, '/', p.entries_total, " files, ", mib(static_cast<double>(p.bytes_done)),
                            '/', mib(static_cast<double>(p.bytes_total)), " MiB (", percent, "%)");
  // Done is judged by entries alone, not by bytes.
  const bool done = p.entries_done >= p.entries_total;
  const double rate = elapsed_seconds > 0 ? static_cast<double>(p.bytes_done) / elapsed_seconds : 0;
  if (rate > 0) line += concat(", ", mib(rate), " MiB/s");
  if (done) return line + concat(", done in ", duration(elapsed_seconds));
  if (rate <= 0) return line + ", estimating the time left";
  // Left is clamped at zero. Example: 46.5 MiB left at 2.3 MiB/s is about 20.2 s, shown as "0:20
  // left".
  const std::uint64_t left = p.bytes_total > p.bytes_done ? p.bytes_total - p.bytes_done : 0;
  return line + concat(", ", duration(static_cast<double>(left) / rate), " left");
}

ProgressLine::ProgressLine(std::FILE* stream, bool enabled, std::chrono::milliseconds interval)
    : stream_(stream), enabled_(enabled), interval_(interval), start_(std::chrono::steady_clock::now()) {}

ProgressLine::~ProgressLine() {
  // A line left open (after a failure) is ended, so later messages start on
  // a line of their own.
  if (enabled_ && drawn_) std::fputc('\n', stream_);
}

void ProgressLine::update(const PackProgress& progress) {
  // The state is kept even when nothing is drawn, so finish shows the newest counts.
  last_ = progress;
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  // The first update always draws; later ones are skipped until the interval has passed.
  if (drawn_ && now - last_draw_ < interval_) return;
  last_draw_ = now;
  drawn_ = true;
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  // Carriage return and "erase to end of line": the line is redrawn in place.
  std::fprintf(stream_, "\rvxpack: %s\x1b[K", format_progress(progress, elapsed).c_str());
  std::fflush(stream_);
}

void ProgressLine::finish() {
  if (!enabled_) return;
  // finish ends the line itself, so drawn_ is cleared to stop the destructor from adding a second
  // newline.
  drawn_ = false;
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  std::fprintf(stream_, "\rvxpack: %s\x1b[K\n", format_progress(last_, elapsed).c_str());
  std::fflush(stream_);
}

}  // namespace vxpack
