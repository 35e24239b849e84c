// Decoding one entry of a package and checking it against its stored digest,
// the way the launcher decodes it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "package/package.h"

namespace vxpack {

using vx::ByteView;

enum class EntryState {
  good,             // the stream decodes completely and the content has the stored digest
  damaged_stream,   // the decoder stopped with an error or the stream is cut short
  digest_mismatch,  // the content decodes but its MD5 is not the stored digest
};

struct EntryCheck {
  EntryState state = EntryState::good;
  std::uint64_t decoded_size = 0;  // bytes decoded (before the failure, for a damaged stream)
  std::string detail;              // for the user, when not good
};

// Decodes the entry's stream and compares the MD5 of its content with the
// stored digest, byte for byte, as the launcher does. `content` receives the
// decoded bytes in order, piece by piece, unless the stream is damaged.
EntryCheck check_entry(const vx::PackageEntry& entry, const std::function<void(ByteView)>& content = {});

struct PackageCheck {
  std::vector<std::pair<std::size_t, EntryCheck>> problems;  // entry index and what is wrong, in entry order
  std::uint64_t decoded_size = 0;                            // of all entries
};

// Checks every entry; `on_entry` (if given) sees each result as it comes.
PackageCheck check_package(const vx::Package& package,
                           const std::function<void(std::size_t, const EntryCheck&)>& on_entry = {});

// Text safe for a terminal line: control characters and bytes that are not
// UTF-8 are shown as \xNN escapes.
std::string printable(std::string_view text);

}  // namespace vxpack
