// The unpacker's file-system interface on POSIX, so the benchmark can run the
// launcher's own unpacking loop on the build machine. Windows paths from the
// unpacker become POSIX paths by turning every backslash into a slash.
#pragma once

#include <string>
#include <string_view>

#include "package/unpack.h"

namespace vxbench {

// The POSIX form of a path the unpacker builds.
std::string posix_path(std::u16string_view windows_path);

class PosixUnpackFileSystem final : public vx::UnpackFileSystem {
 public:
  bool exists(const std::u16string& path) override;
  bool create_directories(const std::u16string& path) override;
  std::optional<std::vector<std::uint8_t>> read_file(const std::u16string& path) override;
  bool write_file(const std::u16string& path, std::span<const vx::ByteView> pieces) override;
};

// Creates the directory and its missing ancestors; true when it exists afterwards.
bool make_directories(const std::string& path);

// Writes the bytes to a new or truncated file; true when all were written.
bool write_whole_file(const std::string& path, std::span<const vx::ByteView> pieces);

}  // namespace vxbench
