// Finding the packages in a file given to list, verify or extract: a package
// container itself, or a launcher with its compiled-in package and, perhaps,
// an override package.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pe_image.h"

namespace vxpack {

// The launcher's section that holds the compiled-in package. It begins with
// the package's length (8 bytes, little-endian), because the linker rounds
// the section's own size up and the container has no length field.
inline constexpr std::string_view PACKAGE_SECTION = ".vxpkg";
inline constexpr std::size_t PACKAGE_LENGTH_FIELD = 8;
// The RCDATA resource that holds the override package.
inline constexpr std::u16string_view OVERRIDE_RESOURCE = u"VXPKG";

// The whole file, or a message saying why it cannot be read.
std::expected<std::vector<std::uint8_t>, std::string> read_file_bytes(const std::filesystem::path& path);

// The compiled-in package inside the contents of the ".vxpkg" section.
std::expected<ByteView, std::string> package_in_section(ByteView section);

struct OverrideResource {
  ByteView bytes;  // may be empty: the launcher then uses no override
  std::size_t languages = 1;
};

struct PackageFile {
  bool is_launcher = false;
  ByteView main;  // the container itself, or the launcher's compiled-in package
  // Launchers only: the "VXPKG" resource, nothing when there is none, or why
  // the resource directory could not be read.
  std::expected<std::optional<OverrideResource>, std::string> override_resource = std::nullopt;
};

// Tells what the bytes are and where their packages lie. The views point into
// `file`.
std::expected<PackageFile, std::string> open_package_file(ByteView file);

}  // namespace vxpack
