/*
 * Verifies the entries of a parsed package. check_entry decodes one entry's Brotli stream, feeds
 * the content through MD5 and an optional sink, and compares the hash with the stored digest text.
 * check_package runs check_entry over every entry, sums the decoded sizes and keeps only the
 * failing entries with their index. printable renders stored bytes for messages.
 */
#include "entry_check.h"

#include <string_view>

#include "concat.h"
#include "package/brotli_stream.h"
#include "package/md5.h"
#include "text/utf.h"

namespace vxpack {
namespace {

// The decoder's content is either one buffer or a list of pieces; both are
// handed on in order.
template <class Content, class Sink>
void for_each_piece(const Content& content, Sink&& sink) {
  // Chooses at compile time whether to walk pieces or take one buffer, so either content type
  // works without a runtime check.
  if constexpr (requires { content.pieces(); }) {
    for (ByteView piece : content.pieces()) sink(piece);
  } else {
    sink(ByteView(content.data(), content.size()));
  }
}

bool is_lower_hex(std::string_view text) {
  return text.size() == vx::DIGEST_LENGTH && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace

// A damaged or cut stream is reported before any hashing, so the sink receives nothing in that
// case. Otherwise the state stays good unless the digest differs.
EntryCheck check_entry(const vx::PackageEntry& entry, const std::function<void(ByteView)>& content) {
  const vx::DecodeResult decoded = vx::decode_brotli(entry.data);
  EntryCheck check;
  check.decoded_size = decoded.content.size();
  if (!decoded.complete) {
    check.state = EntryState::damaged_stream;
    check.detail =
        concat("the Brotli stream is damaged or cut short (decoding stopped after ", check.decoded_size, " bytes)");
    return check;
  }
  vx::Md5 md5;
  for_each_piece(decoded.content, [&](ByteView piece) {
    md5.add(piece);
    if (content) content(piece);
  });
  const std::string actual = vx::to_hex(md5.finish());
  // The stored digest is compared as raw bytes against lowercase hex, so an uppercase but
  // otherwise right digest still counts as a mismatch.
  const std::string_view stored(reinterpret_cast<const char*>(entry.digest.data()), entry.digest.size());
  if (stored != actual) {
    check.state = EntryState::digest_mismatch;
    check.detail = concat("the content's MD5 is ", actual, ", the stored digest is ", printable(stored),
                          is_lower_hex(stored) ? "" : " (not lowercase hexadecimal)");
  }
  return check;
}

PackageCheck check_package(const vx::Package& package,
                           const std::function<void(std::size_t, const EntryCheck&)>& on_entry) {
  PackageCheck result;
  for (std::size_t i = 0; i < package.entries.size(); ++i) {
    // Each entry is fully decoded even though no sink is passed, because the digest check needs
    // the content.
    EntryCheck check = check_entry(package.entries[i]);
    result.decoded_size += check.decoded_size;
    if (on_entry) on_entry(i, check);
    if (check.state != EntryState::good) result.problems.emplace_back(i, std::move(check));
  }
  return result;
}

// Copies valid, non-control UTF-8 characters as they are and writes every other byte as \xNN, one
// byte at a time. For example, "a", byte 0x01 and "é" give a\x01é.
std::string printable(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // The length comes from the lead byte alone and is clipped to the bytes left. A stray
    // continuation byte gets length 2 and then fails validation, so it is escaped alone.
    std::size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    length = std::min(length, text.size() - i);
    const std::string_view piece = text.substr(i, length);
    // Also treats C2 80 to C2 9F, the UTF-8 form of U+0080 to U+009F, as control characters.
    const bool control =
        byte < 0x20 || byte == 0x7F || (byte == 0xC2 && length == 2 && static_cast<unsigned char>(text[i + 1]) < 0xA0);
    if (!control && vx::is_valid_utf8(piece)) {
      out.append(piece);
      i += length;
    } else {
      static constexpr char DIGITS[] = "0123456789abcdef";
      out.append({'\\', 'x', DIGITS[byte >> 4], DIGITS[byte & 15]});
      i += 1;
    }
  }
  return out;
}

}  // namespace vxpack
