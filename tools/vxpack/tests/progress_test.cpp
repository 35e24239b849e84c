/*
 * Tests format_progress on fixed counts and elapsed seconds, and ProgressLine drawing into an
 * in-memory stream, both when disabled and when redrawing.
 */
#include "progress.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace vxpack {
namespace {

constexpr std::uint64_t MiB = 1024 * 1024;

TEST(Progress, LineShowsCountsThroughputAndTimeLeft) {
  // Worked cases: 20 of 80 MiB in 10 s is 2.0 MiB/s, and the 60 MiB left takes 30 s. 1 MiB in 1 s
  // with 9999 MiB left gives 9999 s, shown as 2:46:39. 79 of 80 MiB shows 98%, so the percentage
  // is rounded down. Zero totals show 100%.
  const std::tuple<PackProgress, double, const char*> cases[] = {
      {{0, 91, 0, 81 * MiB}, 0.5, "0/91 files, 0.0/81.0 MiB (0%), estimating the time left"},
      {{12, 91, 20 * MiB, 80 * MiB}, 10, "12/91 files, 20.0/80.0 MiB (25%), 2.0 MiB/s, 0:30 left"},
      {{90, 91, 79 * MiB, 80 * MiB}, 4000, "90/91 files, 79.0/80.0 MiB (98%), 0.0 MiB/s, 0:51 left"},
      {{1, 2, 1 * MiB, 10000 * MiB}, 1, "1/2 files, 1.0/10000.0 MiB (0%), 1.0 MiB/s, 2:46:39 left"},
      {{91, 91, 80 * MiB, 80 * MiB}, 65, "91/91 files, 80.0/80.0 MiB (100%), 1.2 MiB/s, done in 1:05"},
      {{0, 0, 0, 0}, 0.01, "0/0 files, 0.0/0.0 MiB (100%), done in 0:00"},
  };
  for (const auto& [progress, elapsed, line] : cases) EXPECT_EQ(format_progress(progress, elapsed), line);
}

TEST(Progress, NothingIsWrittenWhenDisabled) {
  char* buffer = nullptr;
  std::size_t size = 0;
  // The buffer and size from open_memstream are only valid after fclose, and the buffer must be
  // freed.
  std::FILE* stream = open_memstream(&buffer, &size);
  {
    // The inner scope destroys the line before fclose, so anything its destructor writes is
    // counted too.
    ProgressLine line(stream, false);
    line.update({1, 2, 10, 20});
    line.finish();
  }
  std::fclose(stream);
  EXPECT_EQ(size, 0u);
  std::free(buffer);
}

TEST(Progress, RedrawsInPlaceAndEndsTheLine) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&buffer, &size);
  {
    // A zero interval makes every update draw instead of being throttled.
    ProgressLine line(stream, true, std::chrono::milliseconds(0));
    line.update({1, 2, 10, 20});
    line.update({2, 2, 20, 20});
    line.finish();
  }
  std::fclose(stream);
  const std::string out(buffer, size);
  std::free(buffer);
  // Each draw starts with a carriage return to overwrite the same line; only finish ends it, with
  // the single newline.
  EXPECT_EQ(out.find("\rvxpack: 1/2 files"), 0u) << out;
  EXPECT_NE(out.find("\rvxpack: 2/2 files"), std::string::npos) << out;
  EXPECT_EQ(out.back(), '\n');
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
}

}  // namespace
}  // namespace vxpack
