// The progress line the packer shows on a terminal while it compresses.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace vxpack {

struct PackProgress {
  std::size_t entries_done = 0;
  std::size_t entries_total = 0;
  std::uint64_t bytes_done = 0;  // of the files' own (uncompressed) sizes
  std::uint64_t bytes_total = 0;
};

// One line: entries and bytes done, throughput and the time left, estimated
// from the throughput so far, e.g.
// "12/91 files, 34.5/81.0 MiB (43%), 2.3 MiB/s, 0:21 left".
std::string format_progress(const PackProgress& progress, double elapsed_seconds);

// Redraws the line in place on a terminal, at most every `interval`; prints
// nothing at all when the stream is not a terminal.
class ProgressLine {
 public:
  explicit ProgressLine(std::FILE* stream, bool enabled,
                        std::chrono::milliseconds interval = std::chrono::milliseconds(100));
  ~ProgressLine();
  void update(const PackProgress& progress);
  // Draws the last state and ends the line.
  void finish();

 private:
  std::FILE* stream_;
  bool enabled_;
  bool drawn_ = false;
  std::chrono::milliseconds interval_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_draw_;
  PackProgress last_;
};

}  // namespace vxpack
