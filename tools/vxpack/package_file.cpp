/*
 * Reads a file into memory and finds where its package bytes are. A file that begins with the
 * container magic is itself the package. Otherwise it must be a Windows executable with the
 * package section, whose content starts with a length field giving the package's size, and it may
 * also carry an override resource. The returned views point into the caller's byte buffer, so that
 * buffer must outlive the PackageFile. A failure to read the override resource is stored in the
 * result instead of failing the whole open.
 */
#include "package_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "concat.h"
#include "package/container_format.h"

namespace fs = std::filesystem;

namespace vxpack {

// Only not_found and directory get their own messages. Any other status problem is left to fopen,
// which then reports its errno.
std::expected<std::vector<std::uint8_t>, std::string> read_file_bytes(const fs::path& path) {
  std::error_code ec;
  const auto status = fs::status(path, ec);
  if (status.type() == fs::file_type::not_found) return std::unexpected(concat(path.string(), ": no such file"));
  if (status.type() == fs::file_type::directory) {
    return std::unexpected(concat(path.string(), ": is a folder, not a file"));
  }
  const std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return std::unexpected(concat(path.string(), ": cannot open: ", std::strerror(errno)));
  std::vector<std::uint8_t> bytes;
  // Reads in 65536-byte chunks into a stack buffer.
  std::uint8_t buffer[1 << 16];
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
    bytes.insert(bytes.end(), buffer, buffer + n);
    // A short read means end of file or an error; ferror below tells the two apart.
    if (n < sizeof buffer) break;
  }
  if (std::ferror(file.get())) {
    return std::unexpected(concat(path.string(), ": cannot read: ", std::strerror(errno)));
  }
  return bytes;
}

std::expected<ByteView, std::string> package_in_section(ByteView section) {
  if (section.size() < PACKAGE_LENGTH_FIELD) {
    return std::unexpected(concat("the section \"", PACKAGE_SECTION, "\" is too small for its length field"));
  }
  const auto& magic = vx::CONTAINER_MAGIC;
  // A section that begins with the container magic has no length field in front of the package,
  // and is reported as such.
  if (std::equal(magic.begin(), magic.end(), section.begin())) {
    return std::unexpected(concat("the section \"", PACKAGE_SECTION,
                                  "\" has no length field (the launcher was made by an older make-launcher): "
                                  "make it again"));
  }
  std::uint64_t length = 0;
  // The field is little-endian: starting from its last byte, each step shifts in a less
  // significant byte. For example, bytes 10 02 followed by zeros give 0x0210 = 528.
  for (std::size_t i = PACKAGE_LENGTH_FIELD; i-- > 0;) length = (length << 8) | section[i];
  // Comparing with the space left after the field cannot overflow, since the section was checked
  // to hold the field. Bytes after the stated length are ignored.
  if (length > section.size() - PACKAGE_LENGTH_FIELD) {
    return std::unexpected(concat("the section \"", PACKAGE_SECTION, "\" holds ", section.size() - PACKAGE_LENGTH_FIELD,
                                  " bytes after its length field, which says ", length));
  }
  return section.subspan(PACKAGE_LENGTH_FIELD, static_cast<std::size_t>(length));
}

std::expected<PackageFile, std::string> open_package_file(ByteView file) {
  const auto& magic = vx::CONTAINER_MAGIC;
  // A container has no resources, so override_resource keeps its initial value.
  if (file.size() >= magic.size() && std::equal(magic.begin(), magic.end(), file.begin())) {
    return PackageFile{.is_launcher = false, .main = file};
  }
  if (!looks_like_pe(file)) {
    return std::unexpected(concat("neither a package container (it does not begin with \"", magic,
                                  "\") nor a launcher (not a Windows executable)"));
  }
  auto image = read_pe_image(file);
  if (!image) return std::unexpected(image.error());
  auto section = find_section(file, *image, PACKAGE_SECTION);
  if (!section) return std::unexpected(section.error());
  // The outer expected carries read errors, and the inner optional is empty when the section is
  // simply absent.
  if (!*section) {
    return std::unexpected(concat("a Windows executable without a \"", PACKAGE_SECTION, "\" section: not a launcher"));
  }
  auto main = package_in_section(**section);
  if (!main) return std::unexpected(main.error());

  PackageFile result{.is_launcher = true, .main = *main};
  // A lookup error is stored in override_resource. When the resource is absent, override_resource
  // is left unchanged, which main.cpp reads as no override.
  auto resource = find_resource(file, *image, RT_RCDATA, OVERRIDE_RESOURCE);
  if (!resource) {
    result.override_resource = std::unexpected(resource.error());
  } else if (*resource) {
    result.override_resource = OverrideResource{.bytes = (*resource)->bytes, .languages = (*resource)->languages};
  }
  return result;
}

}  // namespace vxpack
