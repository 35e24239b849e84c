// Just enough of the PE image format to find a launcher's two packages: the
// section ".vxpkg" that holds the compiled-in container and the RCDATA
// resource "VXPKG" that holds the override. Every offset read from the file is
// checked against its size, so a damaged or hostile file gives a message, not
// a crash.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "package/package.h"

namespace vxpack {

using vx::ByteView;

struct PeSection {
  std::string name;  // up to 8 bytes, without the padding NULs
  std::uint32_t virtual_address = 0;
  std::uint32_t virtual_size = 0;
  std::uint32_t raw_offset = 0;  // in the file
  std::uint32_t raw_size = 0;
};

struct PeImage {
  std::vector<PeSection> sections;
  std::uint32_t resource_rva = 0;  // 0: the image has no resources
  std::uint32_t resource_size = 0;
};

// True when the bytes begin like a DOS/PE executable ("MZ").
bool looks_like_pe(ByteView file);

// Reads the headers and the section table (PE32 and PE32+).
std::expected<PeImage, std::string> read_pe_image(ByteView file);

// The file bytes of the named section's contents (its virtual size, which the
// file must hold), or nothing when the image has no such section.
std::expected<std::optional<ByteView>, std::string> find_section(ByteView file, const PeImage& image,
                                                                 std::string_view name);

struct ResourceData {
  ByteView bytes;
  std::uint16_t language = 0;
  std::size_t languages = 1;  // how many language versions the name has
};

// The data of the resource of the given numeric type and string name, in its
// first language, or nothing when the image has none. Names compare exactly,
// as Windows compares them against the upper-case name it is asked for.
std::expected<std::optional<ResourceData>, std::string> find_resource(ByteView file, const PeImage& image,
                                                                      std::uint16_t type, std::u16string_view name);

inline constexpr std::uint16_t RT_RCDATA = 10;

}  // namespace vxpack
