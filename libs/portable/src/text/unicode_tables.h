// Unicode character tables, generated at build time from the Unicode Character
// Database by gen_unicode_tables.py. Every array is sorted by code point and
// its ranges are disjoint, so lookups are binary searches.
#pragma once

#include <cstdint>
#include <span>

namespace vx::unicode_tables {

struct CodePointRange {
  char32_t first;
  char32_t last;  // inclusive
};

// Code points first, first + stride, ..., last (stride 1 or 2) whose simple
// lowercase is the code point plus delta.
struct LowercaseRun {
  char32_t first;
  char32_t last;  // inclusive
  std::int32_t delta;
  std::uint32_t stride;
};

// A full lowercase mapping that differs from the simple one, such as U+0130
// becoming U+0069 U+0307.
struct SpecialLowercase {
  char32_t code;
  std::uint32_t length;
  char32_t lower[3];
};

extern const std::span<const LowercaseRun> LOWERCASE_RUNS;
extern const std::span<const SpecialLowercase> SPECIAL_LOWERCASE;
extern const std::span<const CodePointRange> CASED;
extern const std::span<const CodePointRange> CASE_IGNORABLE;
extern const std::span<const CodePointRange> WHITE_SPACE;

}  // namespace vx::unicode_tables
