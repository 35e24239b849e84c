// Unpacking of every entry of the run's package below the setup directory.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/setup_directory.h"
#include "package/package.h"

namespace vx {

// Writes every entry; single-entry problems are dropped.
void unpack_package(const Package& package, const SetupDirectory& setup_directory);

// What the unpacker needs of the file system. Paths are Windows paths.
class UnpackFileSystem {
 public:
  virtual ~UnpackFileSystem() = default;
  // Whether the path's metadata can be obtained (something is there).
  virtual bool exists(const std::u16string& path) = 0;
  // Creates the directory with every missing ancestor; true on success.
  virtual bool create_directories(const std::u16string& path) = 0;
  // The whole file, or nothing when it cannot be read.
  virtual std::optional<std::vector<std::uint8_t>> read_file(const std::u16string& path) = 0;
  // Creates the file or truncates it, writes the pieces in order and closes
  // it; true when every byte was written.
  virtual bool write_file(const std::u16string& path, std::span<const ByteView> pieces) = 0;
};

// Where the unpacker's lines go.
class UnpackLines {
 public:
  virtual ~UnpackLines() = default;
  virtual void out(std::string_view line) = 0;
  virtual void err(std::string_view line) = 0;
};

// The unpacking itself, apart from the operating system: every entry in
// order, decoded in memory and written in one piece unless a file with its
// digest is already there. Entries whose path would leave the setup directory
// are not written at all.
void unpack_entries(const Package& package, std::u16string_view setup_directory, UnpackFileSystem& fs,
                    UnpackLines& lines);

}  // namespace vx
