/*
 * Converts between UTF-8 and UTF-16, and validates UTF-8 against the standard's well-formedness
 * table. scan_sequence is the single place that decides where a sequence ends. Validation and
 * lossy repair both go through its two helpers, so they agree on where an invalid run stops.
 * next_code_point and append_utf8 only do bit arithmetic and trust their input, which is why
 * utf8_to_utf16 repairs text before it decodes.
 */
#include "text/utf.h"

namespace vx {
namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// Scans the UTF-8 sequence at `pos` (Unicode Table 3-7) and returns how many
// bytes belong to it: the whole sequence when `complete`, otherwise the
// maximal subpart that must be replaced by one U+FFFD (at least 1 byte).
std::size_t scan_sequence(std::string_view s, std::size_t pos, bool& complete) {
  auto byte = [&](std::size_t i) -> unsigned { return static_cast<unsigned char>(s[i]); };
  const unsigned b0 = byte(pos);
  complete = false;
  std::size_t need = 0;
  // lo and hi bound only the second byte. They tighten for E0, ED, F0 and F4 to shut out overlong
  // forms, encoded surrogates and values above U+10FFFF.
  unsigned lo = 0x80, hi = 0xBF;
  if (b0 < 0x80) {
    complete = true;
    return 1;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    // C0, C1, the continuation bytes and F5 to FF never begin a sequence, so exactly one byte is
    // consumed.
    return 1;
  }
  std::size_t i = 1;
  // The scan stops at the first out-of-range byte or at the end of text. For E2 82 41, 0x82 passes
  // and 0x41 fails at i = 2, so two bytes become one U+FFFD and 0x41 is then read on its own.
  for (; i < need && pos + i < s.size(); ++i) {
    const unsigned b = byte(pos + i);
    const unsigned min = i == 1 ? lo : 0x80, max = i == 1 ? hi : 0xBF;
    if (b < min || b > max) break;
  }
  complete = i == need;
  return i;
}

std::size_t valid_sequence_length(std::string_view s, std::size_t pos) {
  bool complete;
  const std::size_t n = scan_sequence(s, pos, complete);
  return complete ? n : 0;
}

std::size_t invalid_prefix_length(std::string_view s, std::size_t pos) {
  bool complete;
  return scan_sequence(s, pos, complete);
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    // ASCII bytes skip the full scan.
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const std::size_t len = valid_sequence_length(text, pos);
    if (len == 0) return false;
    pos += len;
  }
  return true;
}

char32_t next_code_point(std::string_view text, std::size_t& pos) {
  const unsigned b0 = static_cast<unsigned char>(text[pos]);
  // cont takes the six payload bits of continuation byte i without any bounds check. The sequence
  // at pos must therefore be complete.
  auto cont = [&](std::size_t i) -> char32_t { return static_cast<unsigned char>(text[pos + i]) & 0x3F; };
  char32_t cp;
  std::size_t len;
  if (b0 < 0x80) {
    cp = b0, len = 1;
  } else if (b0 < 0xE0) {
    // For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    cp = ((b0 & 0x1F) << 6) | cont(1), len = 2;
  } else if (b0 < 0xF0) {
    cp = ((b0 & 0x0F) << 12) | (cont(1) << 6) | cont(2), len = 3;
  } else {
    cp = ((b0 & 0x07) << 18) | (cont(1) << 12) | (cont(2) << 6) | cont(3), len = 4;
  }
  pos += len;
  return cp;
}

// The form is chosen by magnitude alone; 0xE9 is below 0x800 and is written as C3 A9.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t len = valid_sequence_length(bytes, pos);
    if (len > 0) {
      out.append(bytes.substr(pos, len));
      pos += len;
    } else {
      append_utf8(out, REPLACEMENT);
      // The whole maximal subpart is skipped under one U+FFFD. For F0 9F 41, two bytes are skipped
      // and 0x41 is kept.
      pos += invalid_prefix_length(bytes, pos);
    }
  }
  return out;
}

namespace {

// Lossy chooses between replacement and failure. The lossy instance never returns nullopt, which
// is why utf16_to_utf8_lossy can dereference its result.
template <bool Lossy>
std::optional<std::string> utf16_to_utf8_impl(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t unit = text[i];
    // A high surrogate followed by a low one is combined. D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      if constexpr (!Lossy) return std::nullopt;
      append_utf8(out, REPLACEMENT);
    } else {
      append_utf8(out, unit);
    }
  }
  return out;
}

}  // namespace

std::string utf16_to_utf8_lossy(std::u16string_view text) { return *utf16_to_utf8_impl<true>(text); }

std::optional<std::string> utf16_to_utf8(std::u16string_view text) { return utf16_to_utf8_impl<false>(text); }

std::u16string utf8_to_utf16(std::string_view text) {
  // Text is repaired first because next_code_point assumes valid input; text that is already valid
  // is copied as it is.
  const std::string valid = is_valid_utf8(text) ? std::string(text) : utf8_lossy(text);
  std::u16string out;
  out.reserve(valid.size());
  std::size_t pos = 0;
  while (pos < valid.size()) {
    const char32_t cp = next_code_point(valid, pos);
    if (cp >= 0x10000) {
      // For example, 0x1F600 - 0x10000 = 0xF600; shifting right by 10 gives 0x3D, hence D83D, and
      // the low ten bits 0x200 give DE00.
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

}  // namespace vx
