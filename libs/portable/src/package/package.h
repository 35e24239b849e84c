// The package container: a flat list of Brotli-compressed files with their
// MD5 digests, followed by the stored path of the executable to launch.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vx {

using ByteView = std::span<const std::uint8_t>;

inline constexpr std::size_t DIGEST_LENGTH = 32;

struct PackageEntry {
  std::string path;  // exactly as stored (UTF-8)
  ByteView digest;   // 32 bytes, not validated
  ByteView data;     // one Brotli stream
};

struct Package {
  std::vector<PackageEntry> entries;  // container order
  std::string executable;             // exactly as stored; may be empty
};

// Reads a container. The result's views point into `bytes`, which must outlive
// it; every malformed input gives nothing.
std::optional<Package> parse_package(ByteView bytes);

}  // namespace vx
