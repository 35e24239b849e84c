/*
 * Unicode property lookups and full lowercase mapping, all done by binary search over the
 * generated tables. Text is first decoded into Character records that keep each byte offset. That
 * lets invalid bytes be copied back unchanged, and lets the final-sigma rule look at neighbours in
 * both directions. to_lower_full picks one route per character: ASCII, sigma context, the special
 * multi-code-point table, or the simple run table. trim_white_space decodes as it goes, without
 * building the vector.
 */
#include "text/unicode.h"

#include <algorithm>
#include <span>
#include <vector>

#include "text/ascii.h"
#include "text/unicode_tables.h"
#include "text/utf.h"

namespace vx {
namespace {

using unicode_tables::CodePointRange;

constexpr char32_t CAPITAL_SIGMA = 0x03A3;
constexpr char32_t SMALL_SIGMA = 0x03C3;
constexpr char32_t FINAL_SIGMA = 0x03C2;

// The last element of a table sorted by `first` whose first is <= cp, or null.
template <typename T>
const T* last_starting_at_or_before(std::span<const T> table, char32_t cp) {
  // upper_bound finds the first element whose first exceeds cp, so the element before it is the
  // only candidate. With ranges starting at 10 and 20, cp 15 gives the range at 10, while cp 5
  // yields begin and therefore null.
  const auto it = std::upper_bound(table.begin(), table.end(), cp, [](char32_t c, const T& r) { return c < r.first; });
  return it == table.begin() ? nullptr : &*std::prev(it);
}

bool in_ranges(std::span<const CodePointRange> ranges, char32_t cp) {
  const auto* range = last_starting_at_or_before(ranges, cp);
  return range != nullptr && cp <= range->last;
}

char32_t simple_lowercase(char32_t cp) {
  const auto* run = last_starting_at_or_before(unicode_tables::LOWERCASE_RUNS, cp);
  // The run must contain cp, and cp must sit on its stride. For a run starting at 0x100 with
  // stride 2, 0x101 is off the stride and comes back unchanged.
  if (run == nullptr || cp > run->last || (cp - run->first) % run->stride != 0) return cp;
  // The delta may be negative, so the sum is taken in signed 32 bits before converting back.
  return static_cast<char32_t>(static_cast<std::int32_t>(cp) + run->delta);
}

const unicode_tables::SpecialLowercase* special_lowercase(char32_t cp) {
  const auto table = unicode_tables::SPECIAL_LOWERCASE;
  // lower_bound lands on the first entry not below cp; only an exact code match counts, and
  // anything else gives null.
  const auto it = std::lower_bound(table.begin(), table.end(), cp,
                                   [](const unicode_tables::SpecialLowercase& s, char32_t c) { return s.code < c; });
  return it != table.end() && it->code == cp ? &*it : nullptr;
}

// One character of a text: a code point, or a byte that is not part of valid
// UTF-8 (kept as is and treated as having no property).
struct Character {
  char32_t cp;
  std::size_t offset;
  std::size_t length;
  bool valid;
};

Character decode_at(std::string_view text, std::size_t pos) {
  const unsigned lead = static_cast<unsigned char>(text[pos]);
  // The length is guessed from the lead byte alone. A byte that cannot start a sequence (a
  // continuation byte, or 0xF8 and above) still gets a guess, fails validation below and falls
  // back to a single byte.
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (pos + length <= text.size()) {
    const std::string_view sequence = text.substr(pos, length);
    if (is_valid_utf8(sequence)) {
      std::size_t at = 0;
      return {next_code_point(sequence, at), pos, length, true};
    }
  }
  // A bad byte becomes its own one-byte Character. Callers test valid before using cp, so the
  // U+FFFD placed here is never emitted.
  return {0xFFFD, pos, 1, false};
}

std::vector<Character> decode(std::string_view text) {
  std::vector<Character> chars;
  for (std::size_t pos = 0; pos < text.size();) {
    chars.push_back(decode_at(text, pos));
    pos += chars.back().length;
  }
  return chars;
}

// Whether, walking away from the sigma over case-ignorable characters, a cased
// character is met. A character that is both counts as cased, as in the
// Final_Sigma regular expressions "cased (case-ignorable)*" before and
// "(case-ignorable)* cased" after the sigma.
template <typename It>
bool cased_beyond_ignorables(It begin, It end) {
  for (It it = begin; it != end; ++it) {
    // An invalid byte stops the walk and counts as not cased.
    if (!it->valid) return false;
    if (is_cased(it->cp)) return true;
    if (!is_case_ignorable(it->cp)) return false;
  }
  return false;
}

bool is_final_sigma(const std::vector<Character>& chars, std::size_t index) {
  // A reverse iterator built from position index starts at index - 1, so this walks leftwards from
  // the sigma. For U+0391 U+03A3 at the end of a text, the left walk meets cased alpha and the
  // right walk finds nothing, so the sigma is final.
  const auto before = std::make_reverse_iterator(chars.begin() + static_cast<std::ptrdiff_t>(index));
  const auto after = chars.begin() + static_cast<std::ptrdiff_t>(index) + 1;
  return cased_beyond_ignorables(before, chars.rend()) && !cased_beyond_ignorables(after, chars.end());
}

}  // namespace

bool is_white_space(char32_t cp) { return in_ranges(unicode_tables::WHITE_SPACE, cp); }

bool is_cased(char32_t cp) { return in_ranges(unicode_tables::CASED, cp); }

bool is_case_ignorable(char32_t cp) { return in_ranges(unicode_tables::CASE_IGNORABLE, cp); }

std::string to_lower_full(std::string_view text) {
  const std::vector<Character> chars = decode(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const Character& c = chars[i];
    if (!c.valid) {
      out.append(text.substr(c.offset, c.length));
    } else if (c.cp < 0x80) {
      // ASCII is lowered without touching any table.
      out.push_back(ascii_lower(static_cast<char>(c.cp)));
    } else if (c.cp == CAPITAL_SIGMA) {
      // Sigma is handled before the special table is consulted, so its context rule decides alone.
      append_utf8(out, is_final_sigma(chars, i) ? FINAL_SIGMA : SMALL_SIGMA);
    } else if (const auto* special = special_lowercase(c.cp)) {
      // Only the first `length` slots of lower hold the mapping, at most three code points.
      for (std::uint32_t k = 0; k < special->length; ++k) append_utf8(out, special->lower[k]);
    } else {
      append_utf8(out, simple_lowercase(c.cp));
    }
  }
  return out;
}

std::string_view trim_white_space(std::string_view text) {
  // begin starts past the end and end starts at 0, so an empty or all-white-space text leaves
  // begin >= end and yields an empty view. For "  a " the result is begin 2, end 3, giving "a".
  std::size_t begin = text.size(), end = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const Character c = decode_at(text, pos);
    // Invalid bytes count as content and are never trimmed.
    if (!c.valid || !is_white_space(c.cp)) {
      begin = std::min(begin, pos);
      end = pos + c.length;
    }
    pos += c.length;
  }
  return begin < end ? text.substr(begin, end - begin) : text.substr(0, 0);
}

}  // namespace vx
